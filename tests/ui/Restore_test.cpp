// 还原… as the user meets it: the item chosen in the 操作 menu, the restore
// point picked in the dialog with the keys, the question answered; the set
// ends as the point or, stopped or refused, as it was.
#include "MainWindowFixture.h"

#include "CommandMenus.h"
#include "RealInput.h"
#include "RestorePoints.h"
#include "ShownMenu.h"
#include "Text.h"
#include "Utf8.h"
#include "resource.h"

#include "sqlite3.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Messages = std::vector<ShownMessage>;

constexpr std::time_t kNoon = 1704369600;  // 2024-01-04 12:00 UTC

// The dialog of 还原… while it shows, else null.
HWND ShownRestoreDialog()
{
    HWND window = FindWindowW(L"#32770", L"还原");
    return window && IsWindowVisible(window) ? window : nullptr;
}

std::vector<CString> ListLines(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_LIST_RESTORE_POINTS);
    std::vector<CString> lines;
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        CString line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), L'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
        lines.push_back(line);
    }
    return lines;
}

// Reads the restore dialog from a thread timer that the dialog's own modal
// loop dispatches, and types the keys then; as NextShownMenu does for a menu.
class NextRestoreDialog {
public:
    explicit NextRestoreDialog(std::vector<WORD> keys) : m_keys(std::move(keys))
    {
        current() = this;
        m_timer = SetTimer(nullptr, 0, 30, &NextRestoreDialog::onTimer);
    }
    ~NextRestoreDialog()
    {
        if (m_timer)
            KillTimer(nullptr, m_timer);
        current() = nullptr;
    }
    NextRestoreDialog(const NextRestoreDialog&) = delete;
    NextRestoreDialog& operator=(const NextRestoreDialog&) = delete;

    bool visited() const { return m_timer == 0; }
    std::vector<CString> lines;
    bool bListFocused = false;

private:
    static NextRestoreDialog*& current()
    {
        static NextRestoreDialog* visit = nullptr;
        return visit;
    }
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        NextRestoreDialog* self = current();
        HWND dialog = ShownRestoreDialog();
        if (!self || !dialog)
            return;
        if (GetForegroundWindow() != dialog) {
            // Keys typed now would reach another window: after a bound the
            // dialog is cancelled, so that the test fails instead of hanging.
            if (++self->m_nTicks < kTicksForTheFocus)
                return;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            self->m_keys.clear();
        }
        KillTimer(nullptr, id);
        self->m_timer = 0;
        self->lines = ListLines(dialog);
        self->bListFocused = GetFocus() == GetDlgItem(dialog, IDC_LIST_RESTORE_POINTS);
        for (WORD key : self->m_keys)
            TypeKey(key);
    }

    static constexpr int kTicksForTheFocus = 200;
    std::vector<WORD> m_keys;
    UINT_PTR m_timer = 0;
    int m_nTicks = 0;
};

class Restore : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        // The points go into the test's own folder, never beside the set.
        wchar_t kept[1024] = {};
        m_bHadLocalAppData = GetEnvironmentVariableW(L"LOCALAPPDATA", kept, 1024) > 0;
        m_strLocalAppData = kept;
        SetEnvironmentVariableW(L"LOCALAPPDATA", dir.file("LocalAppData").wstring().c_str());
    }
    void TearDown() override
    {
        MainWindow::TearDown();
        SetEnvironmentVariableW(L"LOCALAPPDATA", m_bHadLocalAppData ? m_strLocalAppData.c_str() : nullptr);
    }

    RestorePointStore Store() const { return RestorePointStore(RestorePointsRoot(), defaultDb.u16string()); }
    // A point of the set as it is now, saved on the window's connection.
    RestorePoint SavePoint(const std::u16string& command, const std::u16string& firstLine, std::time_t time)
    {
        return Store().save(dlg->m_tools.m_db, command, firstLine, time);
    }
    // 还原… chosen in the 操作 menu with typed keys; then the dialog gets
    // `keys`. Returns once the dialog has been read (and the restore, if
    // any, has started).
    void ChooseRestore(NextRestoreDialog& dialog)
    {
        ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
        NextShownMenu menu([](HWND, HMENU) {
            for (int i = 0; i < 5; ++i)
                TypeKey(VK_DOWN);
            TypeKey(VK_RETURN);
            return std::vector<WPARAM>{};
        });
        SendMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BTN_OPERATE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(IDC_BTN_OPERATE)));
        ASSERT_TRUE(menu.visited());
        ASSERT_TRUE(PumpUntil([&] { return dialog.visited() && !ShownRestoreDialog(); }));
        Drain();
    }
    CString Status() const { return ControlText(dlg->m_hWnd, IDC_BTN_STATUS); }
    // The set's rows as they are, saved as a point, then changed.
    struct PointAndChange {
        std::string atPoint;
        RestorePoint point;
        std::string changed;
    };
    PointAndChange SaveThenChange(const std::u16string& firstLine);

    bool m_bHadLocalAppData = false;
    std::wstring m_strLocalAppData;
};

const char kChange[] = "delete from Account; update SettleAcct set CurAmount = 42;"
                       "insert or replace into SaleBills values(2, '2024-03-01', 7.25, 0);";

Restore::PointAndChange Restore::SaveThenChange(const std::u16string& firstLine)
{
    PointAndChange c;
    c.atPoint = EveryTableRows(defaultDb);
    c.point = SavePoint(u"run", firstLine, kNoon);
    MakeDatabase(defaultDb, kChange);
    c.changed = EveryTableRows(defaultDb);
    EXPECT_NE(c.changed, c.atPoint);
    return c;
}

TEST_F(Restore, ARestoreGivesTheContentBackAndASecondRestoreUndoesIt)
{
    Open();
    const auto [atPoint, point, changed] = SaveThenChange(u"delete from Account;");

    NextRestoreDialog first({VK_RETURN});
    user.choices.push_back(0);  // 是
    ChooseRestore(first);
    ASSERT_TRUE(WaitForWork());
    EXPECT_TRUE(user.messages.empty());
    ASSERT_EQ(user.questions.size(), 1u);
    EXPECT_NE(user.questions[0].text.find(FromU16(RestorePointTime(point))), CString::npos);
    EXPECT_EQ(user.questionButtons, (std::vector<CString>{L"是", L"否"}));
    EXPECT_EQ(EveryTableRows(defaultDb), atPoint);
    // The set's state before it is now the newest point.
    const std::vector<RestorePoint> points = Store().list();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].command, u"restore");
    EXPECT_EQ(Status(), L"已保存还原点 " + FromU16(RestorePointClock(points[0])) + L"，账套已还原到 " +
                            FromU16(RestorePointTime(point)) + L" 的还原点。");

    NextRestoreDialog second({VK_RETURN});  // the newest: the point taken by the first restore
    user.choices.push_back(0);
    ChooseRestore(second);
    ASSERT_TRUE(WaitForWork());
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(EveryTableRows(defaultDb), changed);
    EXPECT_EQ(Store().list().size(), 3u);
}

TEST_F(Restore, TheListIsNewestFirstAndCancellingChangesNothing)
{
    Open();
    const RestorePoint run = SavePoint(u"run", u"update SettleAcct set CurAmount = 1;", kNoon);
    const RestorePoint verify = SavePoint(u"verify", u"", kNoon + 60);
    const RestorePoint restore = SavePoint(u"restore", u"", kNoon + 3600);
    MakeDatabase(defaultDb, kChange);
    const std::string before = EveryTableRows(defaultDb);
    const std::vector<CString> expected = {
        FromU16(RestorePointTime(restore)) + L"  还原",
        FromU16(RestorePointTime(verify)) + L"  校对账户数据",
        FromU16(RestorePointTime(run)) + L"  执行脚本  update SettleAcct set CurAmount = 1;",
    };
    const struct {
        const char* what;
        std::vector<WORD> keys;
        bool asked;
    } cases[] = {
        {"Escape in the dialog", {VK_DOWN, VK_ESCAPE}, false},
        {"否 to the question", {VK_DOWN, VK_DOWN, VK_RETURN}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user.questions.clear();
        user.choices.push_back(1);  // 否, where asked
        NextRestoreDialog dialog(c.keys);
        ChooseRestore(dialog);
        user.choices.clear();
        EXPECT_EQ(dialog.lines, expected);
        EXPECT_TRUE(dialog.bListFocused);
        ASSERT_EQ(user.questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {  // the point picked with the keys: the oldest
            EXPECT_NE(user.questions[0].text.find(FromU16(RestorePointTime(run))), CString::npos);
        }
        EXPECT_FALSE(dlg->m_tools.IsBusy());
        EXPECT_TRUE(user.messages.empty());
        EXPECT_EQ(EveryTableRows(defaultDb), before);
        EXPECT_EQ(Store().list().size(), 3u);
    }
}

TEST_F(Restore, ASetWithoutPointsSaysSo)
{
    Open();
    Command(ID_RESTORE);
    EXPECT_EQ(user.messages, (Messages{{L"", L"该账套没有还原点。", 0x60}}));
    EXPECT_FALSE(ShownRestoreDialog());
    EXPECT_FALSE(std::filesystem::exists(dir.file("LocalAppData") / "AcctMgr"));
}

// The host product writing: the restore waits for its lock and says so;
// Escape then stops it, and closing the window ends it; the set is as it was.
TEST_F(Restore, TheHostsLockIsWaitedForAndEscapeOrClosingEndsTheRestore)
{
    const struct {
        const char* what;
        bool bClose;
    } cases[] = {{"Escape", false}, {"退出", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user.messages.clear();
        Open();
        SavePoint(u"run", u"", kNoon);
        MakeDatabase(defaultDb, kChange);
        const std::string before = EveryTableRows(defaultDb);
        sqlite3* host = nullptr;
        ASSERT_EQ(sqlite3_open16(defaultDb.wstring().c_str(), &host), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(host, "begin immediate; update SettleAcct set CurAmount = 7;", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        NextRestoreDialog dialog({VK_RETURN});
        user.choices.push_back(0);
        ChooseRestore(dialog);
        ASSERT_TRUE(dlg->m_tools.IsBusy());
        EXPECT_TRUE(PumpUntil([&] { return Status() == L"正在还原…（正在等待主程序释放数据库…）（按 Esc 停止）"; }));
        if (c.bClose) {
            PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_EXIT, 0), 0);
            ASSERT_TRUE(PumpUntil([&] { return dlg->IsEnded(); }));
            EXPECT_TRUE(user.messages.empty());
            DestroyWindow(dlg->m_hWnd);
            dlg.reset();
        } else {
            ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
            ASSERT_TRUE(TypeKey(VK_ESCAPE));
            ASSERT_TRUE(WaitForWork());
            EXPECT_EQ(user.messages, (Messages{{L"", L"已停止还原，账套未更改。", 0x60}}));
            DestroyWindow(dlg->m_hWnd);
            dlg.reset();
        }
        ASSERT_EQ(sqlite3_exec(host, "rollback;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(host);
        EXPECT_EQ(EveryTableRows(defaultDb), before);
    }
}

// Its own point cannot be saved: nothing is restored, and the user is asked
// whether to restore without it.
TEST_F(Restore, WithoutItsOwnPointItRestoresOnlyWhenTheUserSaysSo)
{
    Open();
    const auto [atPoint, point, changed] = SaveThenChange(u"");
    // Where the next point's copy would be made, a folder that is not empty.
    const std::filesystem::path blocker =
        std::filesystem::path(Store().folder()) / ("point-" + std::to_string(point.id + 1) + ".zep.part");
    std::filesystem::create_directories(blocker);
    WriteBytes(blocker / "in-the-way", "x");
    const struct {
        const char* what;
        size_t answer;
        const std::string& after;
    } cases[] = {
        {"否", 1, changed},
        {"是", 0, atPoint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user.questions.clear();
        user.choices = {0, c.answer};  // restore it; then without a point?
        NextRestoreDialog dialog({VK_RETURN});
        ChooseRestore(dialog);
        ASSERT_TRUE(WaitForWork());
        ASSERT_EQ(user.questions.size(), 2u);
        EXPECT_EQ(user.questions[1].text.find(L"无法保存还原点，未更改任何数据：无法创建文件："), 0u)
            << ToUtf8(ToU16(user.questions[1].text));
        EXPECT_NE(user.questions[1].text.find(L"不保存还原点而直接还原吗？"), CString::npos);
        EXPECT_TRUE(user.messages.empty());
        EXPECT_EQ(EveryTableRows(defaultDb), c.after);
        EXPECT_EQ(Store().list().size(), 1u);
    }
}

}  // namespace
