// Long work as the user meets it: the window keeps answering and says how
// far the work is, Escape stops it, closing stops it first, and nothing but
// closing acts while it runs.
#include "MainWindowFixture.h"

#include "CommandMenus.h"
#include "RealInput.h"
#include "ShownMenu.h"
#include "resource.h"

#include "sqlite3.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Messages = std::vector<ShownMessage>;

// A statement that keeps the engine busy for a while (tens of ms).
const CString kSlowQuery = L"select count(*) from (with recursive c(x) as (select 1 union all select x + 1"
                           L" from c where x < 300000) select x from c);";
const CString kSlowLines = kSlowQuery + L" 执行成功。\r\ncount(*) \r\n300000 \r\n";

CString Repeat(const CString& text, int n)
{
    CString out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

CString Inserts(int n)
{
    CString out = L"create table t(a integer);\r\n";
    for (int i = 1; i <= n; ++i)
        out += L"insert into t values(" + std::to_wstring(i) + L");\r\n";
    return out;
}

// While the status line says "（按 Esc 停止）", Escape stops the work.
const CString kStopHint = L"（按 Esc 停止）";

bool EndsWith(const CString& text, const CString& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Asks the window for an answer from another thread, as another program
// would, until stopped: how many asks it answered.
class Prober {
public:
    explicit Prober(HWND window)
        : m_thread([this, window] {
              while (!m_bStop.load()) {
                  // The bound only lets Stop join while the window's
                  // thread waits for it; no answer is timed.
                  DWORD_PTR result = 0;
                  if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result))
                      ++m_nAnswered;
                  Sleep(20);  // the prober's pace, not a wait for the window
              }
          })
    {
    }
    ~Prober() { Stop(); }
    void Stop()
    {
        m_bStop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    int Answered() const { return m_nAnswered.load(); }

private:
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nAnswered{0};
    std::thread m_thread;
};

TEST_F(MainWindow, DuringALongRunTheWindowAnswersAndCountsUp)
{
    Open();
    const int kStatements = 80;
    dlg->m_editScript.SetWindowText(Repeat(kSlowQuery, kStatements));
    const CString status = ControlText(dlg->m_hWnd, IDC_BTN_STATUS);
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    Prober prober(dlg->m_hWnd);
    ASSERT_TRUE(TypeKey(VK_F9));
    std::vector<long> shown;
    int answeredWhileBusy = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const CString now = ControlText(dlg->m_hWnd, IDC_BTN_STATUS);
            const long n = StatementShown(now);
            if (n && (shown.empty() || shown.back() != n)) {
                shown.push_back(n);
                EXPECT_TRUE(EndsWith(now, kStopHint)) << now;
            }
            if (!dlg->m_tools.IsBusy())
                return true;
            // The window's answers to another program, one after another,
            // while the work still runs.
            answeredWhileBusy = prober.Answered();
            return false;
        },
        120000));
    prober.Stop();
    EXPECT_GE(shown.size(), 2u);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i - 1], shown[i]);
    EXPECT_GE(answeredWhileBusy, 2);
    // Over: the status line as before, the result as it always was.
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), status);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), Repeat(kSlowLines, kStatements));
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(MainWindow, EscapeStopsARunAfterTheCurrentStatement)
{
    Open();
    const int kInserts = 20000;
    dlg->m_editScript.SetWindowText(Inserts(kInserts));
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    ASSERT_TRUE(TypeKey(VK_F9));
    ASSERT_TRUE(PumpUntil([&] { return StatementShown(ControlText(dlg->m_hWnd, IDC_BTN_STATUS)) > 3; }, 60000));
    ASSERT_TRUE(TypeKey(VK_ESCAPE));
    ASSERT_TRUE(WaitForWork());
    EXPECT_TRUE(user.messages.empty());

    // The pane: the success lines of the statements that ran, in order, then
    // the stop line with how many did not run.
    const CString out = ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT);
    CString expected = L"create table t(a integer); 执行成功。\r\n";
    int ran = 0;
    for (;;) {
        const CString line = L"insert into t values(" + std::to_wstring(ran + 1) + L"); 执行成功。\r\n";
        if (out.compare(expected.size(), line.size(), line) != 0)
            break;
        expected += line;
        ++ran;
    }
    ASSERT_GT(ran, 0);
    ASSERT_LT(ran, kInserts);
    // A statement still running when Escape came was interrupted: its
    // failure line, in the engine's words, comes before the stop line.
    int notRun = kInserts - ran;
    const CString interrupted = L"insert into t values(" + std::to_wstring(ran + 1) + L");执行失败。原因：interrupted \r\n";
    if (out.compare(expected.size(), interrupted.size(), interrupted) == 0) {
        expected += interrupted;
        --notRun;
    }
    EXPECT_EQ(out, expected + L"已停止执行：还有 " + std::to_wstring(notRun) + L" 条语句未执行。\r\n");
    // The file: exactly those rows.
    EXPECT_EQ(QueryRows(defaultDb, "select count(*), ifnull(max(a), 0), ifnull(sum(a), 0) from t"),
              std::to_string(ran) + "|" + std::to_string(ran) + "|" +
                  std::to_string(static_cast<long long>(ran) * (ran + 1) / 2) + "|");
    // And the window is as before the run: a new run works.
    dlg->m_editScript.SetWindowText(L"select count(*) from t");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT),
              L"select count(*) from t; 执行成功。\r\ncount(*) \r\n" + std::to_wstring(ran) + L" \r\n");
}

TEST_F(MainWindow, LongWorkShowsItsFirstProgressTextAtOnce)
{
    Open();
    dlg->m_editScript.SetWindowText(Repeat(kSlowQuery, 30));
    const struct {
        const char* what;
        std::function<void()> start;
        CString status;
    } starts[] = {
        {"F9",
         [&] {
             ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
             ASSERT_TRUE(TypeKey(VK_F9));
         },
         L"正在执行第 1 条语句，共 30 条（按 Esc 停止）"},
        {"收缩数据库", [&] { PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_SHRINK_DATABASE, 0), 0); },
         L"正在收缩数据库…（按 Esc 停止）"},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.what);
        s.start();
        // One message at a time: the status line right after the one that
        // started the work, before the work's timer has fired.
        CString status;
        bool bTimerFired = false;
        ASSERT_TRUE(::PumpUntil([&] { return !status.empty(); }, 5000, [&](MSG& msg) {
            if (msg.message == WM_TIMER && msg.wParam == CAcctDbTools::kWorkTimerId)
                bTimerFired = true;
            dlg->ProcessMessage(msg);
            if (status.empty() && dlg->m_tools.IsBusy())
                status = ControlText(dlg->m_hWnd, IDC_BTN_STATUS);
        }));
        EXPECT_FALSE(bTimerFired);
        EXPECT_EQ(status, s.status);
        ASSERT_TRUE(TypeKey(VK_ESCAPE));
        ASSERT_TRUE(WaitForWork());
    }
}

// The pane's vertical view: where its first line is, and whether its last
// line is in view.
struct PaneView {
    int first = 0;
    bool showsEnd = false;
};

PaneView ViewOf(HWND pane)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(pane, SB_VERT, &info);
    return {static_cast<int>(SendMessageW(pane, EM_GETFIRSTVISIBLELINE, 0, 0)),
            info.nPos + std::max<int>(static_cast<int>(info.nPage), 1) > info.nMax};
}

TEST_F(MainWindow, ThePaneFollowsTheResultDownUnlessTheUserLooksElsewhere)
{
    Open();
    HWND pane = Control(IDC_EDIT_OUTPUT);
    // Left alone, the view follows the lines as they come, as a console
    // does: at the end, the last lines are in view.
    dlg->m_editScript.SetWindowText(Inserts(300));
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    ASSERT_TRUE(TypeKey(VK_F9));
    ASSERT_TRUE(WaitForWork());
    EXPECT_GT(ViewOf(pane).first, 0);
    EXPECT_TRUE(ViewOf(pane).showsEnd);

    // Once the user goes back to the top of the pane during a run, the view
    // and the caret stay there while the rest goes in below.
    MakeDatabase(defaultDb, "drop table if exists t;");
    const int kInserts = 20000;
    dlg->m_editScript.SetWindowText(Inserts(kInserts));
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    ASSERT_TRUE(TypeKey(VK_F9));
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(pane, EM_GETLINECOUNT, 0, 0) > 40; }, 60000));
    ASSERT_TRUE(FocusOn(IDC_EDIT_OUTPUT));
    ASSERT_TRUE(TypeKey(VK_HOME, {VK_CONTROL}));
    ASSERT_TRUE(PumpUntil([&] { return ViewOf(pane).first == 0; }));
    const LRESULT lines = SendMessageW(pane, EM_GETLINECOUNT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(pane, EM_GETLINECOUNT, 0, 0) > lines + 40; }, 60000));
    ASSERT_TRUE(TypeKey(VK_ESCAPE));
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(ViewOf(pane).first, 0);
    DWORD from = 1, to = 1;
    SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 0u);
    const CString out = ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT);
    EXPECT_EQ(out.rfind(L"已停止执行：还有 "), out.rfind(L"\r\n", out.size() - 3) + 2);
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(MainWindow, ClosingDuringARunStopsItFirstAndLeavesTheFileWhole)
{
    const struct {
        const char* what;
        std::function<void(HWND)> close;
    } ways[] = {
        {"Alt+F4", [](HWND) { ASSERT_TRUE(TypeKey(VK_F4, {VK_MENU})); }},
        {"退出", [](HWND w) { PostMessageW(w, WM_COMMAND, MAKEWPARAM(ID_EXIT, 0), 0); }},
        {"the close button",
         [](HWND w) {
             PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDC_BTN_CLOSE, BN_CLICKED),
                          reinterpret_cast<LPARAM>(GetDlgItem(w, IDC_BTN_CLOSE)));
         }},
        {"the session ending",
         [](HWND w) {
             SendMessageW(w, WM_ENDSESSION, TRUE, 0);
             PostMessageW(w, WM_CLOSE, 0, 0);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        MakeDatabase(defaultDb, "drop table if exists t;");
        Open();
        dlg->m_editScript.SetWindowText(Inserts(20000));
        ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
        ASSERT_TRUE(TypeKey(VK_F9));
        ASSERT_TRUE(PumpUntil([&] { return StatementShown(ControlText(dlg->m_hWnd, IDC_BTN_STATUS)) > 3; }, 60000));
        way.close(dlg->m_hWnd);
        ASSERT_TRUE(PumpUntil([&] { return dlg->IsEnded(); }, 60000));
        EXPECT_FALSE(dlg->m_tools.IsBusy());
        EXPECT_TRUE(user.messages.empty());  // no fatal-error box, no other
        // The rows are a whole prefix of the script's, each committed.
        const std::string rows = QueryRows(defaultDb, "select count(*) = ifnull(max(a), 0), count(*) > 0,"
                                                  " count(*) < 20000 from t");
        EXPECT_EQ(rows, "1|1|1|");
        EXPECT_EQ(QueryRows(defaultDb, "pragma integrity_check"), "ok|");
        DestroyWindow(dlg->m_hWnd);
        dlg.reset();
    }
}

// Each item's id and whether it is grayed, separators left out.
std::vector<std::pair<UINT, bool>> GrayedItems(HMENU menu)
{
    std::vector<std::pair<UINT, bool>> items;
    for (int pos = 0; pos < GetMenuItemCount(menu); ++pos) {
        const UINT state = GetMenuState(menu, pos, MF_BYPOSITION);
        if (!(state & MF_SEPARATOR))
            items.push_back({GetMenuItemID(menu, pos), (state & MF_GRAYED) != 0});
    }
    return items;
}

TEST_F(MainWindow, WhileWorkRunsOnlyStoppingAndClosingAct)
{
    Open();
    // Each run leaves a row: a second run would leave two.
    MakeDatabase(defaultDb, "create table runs(n);");
    const CString script = L"insert into runs values(1);" + Repeat(kSlowQuery, 30);
    dlg->m_editScript.SetWindowText(script);
    dlg->m_editOutput.SetWindowText(L"the last result");
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    ASSERT_TRUE(TypeKey(VK_F9));
    ASSERT_TRUE(PumpUntil([&] { return StatementShown(ControlText(dlg->m_hWnd, IDC_BTN_STATUS)) > 1; }, 60000));

    // The editor: read-only, its text still selectable.
    EXPECT_TRUE(GetWindowLongW(Control(IDC_EDIT_SCRIPT), GWL_STYLE) & ES_READONLY);
    ASSERT_TRUE(TypeKey('A'));
    ASSERT_TRUE(TypeKey(VK_F9));  // refused: no second run
    SendMessageW(Control(IDC_EDIT_SCRIPT), EM_SETSEL, 0, 6);
    DWORD from = 0, to = 0;
    SendMessageW(Control(IDC_EDIT_SCRIPT), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(to - from, 6u);

    // Every menu item but 退出 grayed.
    for (int button : {IDC_BTN_FILE, IDC_BTN_OPERATE}) {
        SCOPED_TRACE(button);
        std::vector<std::pair<UINT, bool>> items;
        NextShownMenu reader([&](HWND, HMENU menu) {
            items = GrayedItems(menu);
            return std::vector<WPARAM>{VK_ESCAPE};
        });
        SendMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(button)));
        ASSERT_FALSE(items.empty());
        for (const auto& [id, grayed] : items)
            EXPECT_EQ(grayed, id != ID_EXIT) << id;
    }
    // The commands themselves, as a menu would send them: refused.
    for (UINT id : {ID_OPEN_DATABASE, ID_LOAD_SCRIPT, ID_SAVE_SCRIPT, ID_SAVE_SCRIPT_AS, ID_SHRINK_DATABASE,
                    ID_VERIFY_ACCOUNTS, ID_RUN_SCRIPT, ID_RESTORE})
        PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Drain();
    EXPECT_TRUE(dlg->m_tools.IsBusy());
    ASSERT_TRUE(WaitForWork(120000));

    EXPECT_TRUE(user.requests.empty());
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT), script);
    EXPECT_FALSE(GetWindowLongW(Control(IDC_EDIT_SCRIPT), GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT),
              L"insert into runs values(1); 执行成功。\r\n" + Repeat(kSlowLines, 30));
    EXPECT_EQ(QueryRows(defaultDb, "select count(*) from runs"), "1|");

    // Escape with no work does nothing; F9 runs again.
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    ASSERT_TRUE(TypeKey(VK_ESCAPE));
    dlg->m_editScript.SetWindowText(L"select count(*) from runs");
    ASSERT_TRUE(TypeKey(VK_F9));
    ASSERT_TRUE(PumpUntil([&] { return ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).find(L"count(*) \r\n1 \r\n") != CString::npos; }));
    EXPECT_FALSE(dlg->IsEnded());
}

// A verification slowed by a trigger on every month's update: Escape while
// it recomputes stops it, and the account set is as it was.
TEST_F(MainWindow, AVerificationStoppedHalfWayChangesNothing)
{
    MakeDatabase(defaultDb,
                 "insert into SaleBills values(2, '2019-01-10', 9, 0);"
                 "create trigger Slow before update on AccountMonth begin"
                 " select count(*) from (with recursive c(x) as (select 1 union all select x + 1 from c"
                 " where x < 100000) select x from c);"
                 " end;");
    const std::string before = EveryTableRows(defaultDb);
    Open();
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_VERIFY_ACCOUNTS, 0), 0);
    ASSERT_TRUE(PumpUntil(
        [&] { return ControlText(dlg->m_hWnd, IDC_BTN_STATUS).compare(0, 5, L"重算月份 ") == 0; }, 60000));
    ASSERT_TRUE(TypeKey(VK_ESCAPE));
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(user.messages, (Messages{{L"", L"已停止校对账户数据，未更改任何数据。", 0x60}}));
    EXPECT_EQ(EveryTableRows(defaultDb), before);
}

}  // namespace

namespace {

TEST_F(MainWindow, ShrinkingStoppedLeavesTheFileAsItWas)
{
    // Enough pages that VACUUM takes a while, half of them free.
    MakeDatabase(defaultDb,
                 "create table big(a); insert into big select randomblob(1000) from"
                 " (with recursive c(x) as (select 1 union all select x + 1 from c where x < 60000) select x from c);"
                 "delete from big where rowid % 2 = 0;");
    const std::string before = ReadBytes(defaultDb);
    Open();
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_SHRINK_DATABASE, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return ControlText(dlg->m_hWnd, IDC_BTN_STATUS) == L"正在收缩数据库…（按 Esc 停止）"; }, 60000));
    ASSERT_TRUE(TypeKey(VK_ESCAPE));
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(user.messages, (Messages{{L"", L"已停止收缩数据库，文件未更改。", 0x60}}));
    dlg->m_tools.m_db.close();
    EXPECT_TRUE(ReadBytes(defaultDb) == before);
}

TEST_F(MainWindow, TheStatusLineSaysWhenTheHostProductHoldsTheLock)
{
    Open();
    sqlite3* host = nullptr;
    ASSERT_EQ(sqlite3_open16(defaultDb.wstring().c_str(), &host), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(host, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
    dlg->m_editScript.SetWindowText(L"insert into SettleAcct values(2, 5)");
    PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RUN_SCRIPT, 0), 0);
    EXPECT_TRUE(PumpUntil(
        [&] { return ControlText(dlg->m_hWnd, IDC_BTN_STATUS).find(L"正在等待主程序释放数据库") != CString::npos; }));
    // The host product commits: the statement goes through.
    ASSERT_EQ(sqlite3_exec(host, "commit;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(host);
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"insert into SettleAcct values(2, 5); 执行成功。\r\n");
    // The wait was the restore point's, saved before the insert.
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS).rfind(L"已保存还原点 ", 0), 0u);
}

}  // namespace
