// A script that leaves its own transaction open: the window says so after
// the result and in the status line, and every command that would end it
// unasked (closing, another set) or cannot run inside it (verifying,
// shrinking) asks first: commit, roll back, or cancel.
#include "MainWindowFixture.h"

#include "CommandMenus.h"
#include "RealInput.h"
#include "resource.h"

#include "sqlite3.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Messages = std::vector<ShownMessage>;

constexpr size_t kCommit = 0, kRollBack = 1, kCancel = 2;

const CString kOpenScript = L"begin;\r\ninsert into T values(1);";
const CString kOpenResult = L"begin; 执行成功。\r\ninsert into T values(1); 执行成功。\r\n";

CString Wide(const std::filesystem::path& p) { return p.wstring(); }

class ScriptTransaction : public MainWindow {
protected:
    // A fresh window on a set with an empty T, after F9 on the script.
    void OpenAndRun(const CString& script)
    {
        MakeDatabase(defaultDb, "drop table if exists T; create table T(a);");
        Open();
        dlg->m_editScript.SetWindowText(script);
        ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
        ASSERT_TRUE(TypeKey(VK_F9));
        ASSERT_TRUE(PumpUntil(
            [&] { return !ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).empty() && !dlg->m_tools.IsBusy(); }));
    }
    // What another program sees in T: what was committed.
    std::string CommittedRows() const { return QueryRows(defaultDb, "select count(*) from T"); }
    CString Status() const { return ControlText(dlg->m_hWnd, IDC_BTN_STATUS); }
    void CloseWindow()
    {
        if (dlg && dlg->m_hWnd)
            DestroyWindow(dlg->m_hWnd);
        dlg.reset();
    }
};

TEST_F(ScriptTransaction, ARunEndingInsideItSaysSoInThePaneAndTheStatusLine)
{
    OpenAndRun(kOpenScript);
    const CString line = ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).substr(kOpenResult.size());
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), kOpenResult + kOpenTransactionLine);
    EXPECT_EQ(line.rfind(L"事务未提交：", 0), 0u);
    EXPECT_NE(line.find(L"既未提交也未回滚"), CString::npos);
    EXPECT_EQ(Status().rfind(L"事务未提交：", 0), 0u);
    EXPECT_EQ(Status(), kStatusOpenTransaction);
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(user.questions.empty());
    // The host product is locked out: its write waits in vain.
    sqlite3* host = nullptr;
    ASSERT_EQ(sqlite3_open16(defaultDb.wstring().c_str(), &host), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(host, "insert into T values(2);", nullptr, nullptr, nullptr), SQLITE_BUSY);
    sqlite3_close(host);
    EXPECT_EQ(CommittedRows(), "0|");

    // The script's own commit ends it: the note goes, and nothing is asked.
    dlg->m_editScript.SetWindowText(L"commit;");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"commit; 执行成功。\r\n");
    // Under the note was the restore point the first run saved.
    EXPECT_EQ(Status().rfind(L"已保存还原点 ", 0), 0u);
    EXPECT_EQ(CommittedRows(), "1|");
    Command(ID_EXIT);
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_TRUE(user.questions.empty());
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(ScriptTransaction, AScriptThatCommitsItselfAsksNothing)
{
    OpenAndRun(kOpenScript + L"\r\ncommit;");
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), kOpenResult + L"commit; 执行成功。\r\n");
    EXPECT_EQ(Status().rfind(L"已保存还原点 ", 0), 0u);
    Command(ID_VERIFY_ACCOUNTS);
    Command(ID_SHRINK_DATABASE);
    EXPECT_EQ(user.messages, (Messages{{L"", L"校验账户数据完成！", 0x10}, {L"", L"压缩数据库完成！", 0x60}}));
    Command(ID_EXIT);
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_TRUE(user.questions.empty());
    EXPECT_EQ(CommittedRows(), "1|");
}

// Each command that asks, how it is given, and whether it went on (the
// window closed, the other set open, its message shown).
struct Guarded {
    const char* what;
    std::function<void()> give;
    std::function<bool()> wentOn;
};

TEST_F(ScriptTransaction, EachCommandThatWouldEndItAsksToCommitRollBackOrCancel)
{
    const std::filesystem::path other = dir.file("other.zep");
    MakeDatabase(other, "create table X(a);");
    auto ended = [this] { return dlg->IsEnded(); };
    const Guarded commands[] = {
        {"退出", [this] { Command(ID_EXIT); }, ended},
        {"the close button",
         [this] {
             PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BTN_CLOSE, BN_CLICKED),
                          reinterpret_cast<LPARAM>(Control(IDC_BTN_CLOSE)));
             Drain();
         },
         ended},
        {"Alt+F4",
         [this] {
             ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
             ASSERT_TRUE(TypeKey(VK_F4, {VK_MENU}));
             ASSERT_TRUE(PumpUntil([&] { return !user.questions.empty(); }));
             Drain();
         },
         ended},
        {"打开数据库",
         [&] {
             user.answers.push_back(Wide(other));
             Command(ID_OPEN_DATABASE);
         },
         [&] { return Status() == L"当前数据库:" + Wide(other); }},
        {"校对账户数据", [this] { Command(ID_VERIFY_ACCOUNTS); },
         [this] { return user.messages == Messages{{L"", L"校验账户数据完成！", 0x10}}; }},
        {"收缩数据库", [this] { Command(ID_SHRINK_DATABASE); },
         [this] { return user.messages == Messages{{L"", L"压缩数据库完成！", 0x60}}; }},
    };
    const struct {
        const char* what;
        size_t choice;
        const char* committed;  // the rows another program sees afterwards
    } answers[] = {{"commit", kCommit, "1|"}, {"roll back", kRollBack, "0|"}, {"cancel", kCancel, "0|"}};

    for (const Guarded& command : commands) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(command.what) + ", " + answer.what);
            OpenAndRun(kOpenScript);
            ASSERT_EQ(Status(), kStatusOpenTransaction);
            user.choices.push_back(answer.choice);
            command.give();

            EXPECT_EQ(user.questions, (Messages{{L"", kAskOpenTransaction, 0x30}}));
            EXPECT_EQ(user.questionButtons, (std::vector<CString>{L"提交", L"回滚", L"取消"}));
            if (answer.choice == kCancel) {
                // Everything as it was: the window, the set, the transaction.
                EXPECT_FALSE(command.wentOn());
                EXPECT_FALSE(dlg->IsEnded());
                EXPECT_TRUE(dlg->m_tools.m_db.inTransaction());
                EXPECT_EQ(Status(), kStatusOpenTransaction);
                EXPECT_TRUE(user.messages.empty());
                EXPECT_TRUE(user.requests.empty());  // 打开数据库 asked for no file
            } else {
                EXPECT_TRUE(command.wentOn());
                if (!dlg->IsEnded()) {
                    EXPECT_FALSE(dlg->m_tools.m_db.inTransaction());
                    EXPECT_EQ(Status().find(L"事务未提交"), CString::npos);
                }
            }
            CloseWindow();  // the connection closes: what was not committed is undone
            EXPECT_EQ(CommittedRows(), answer.committed);
            user.messages.clear();
            user.questions.clear();
            user.requests.clear();
            user.answers.clear();
            user.choices.clear();
        }
    }
}

TEST_F(ScriptTransaction, ACommitTheHostsLockRefusesIsReportedAndRollingBackStaysPossible)
{
    OpenAndRun(kOpenScript);
    // The host product reads: the commit cannot take the lock it needs.
    sqlite3* host = nullptr;
    ASSERT_EQ(sqlite3_open16(defaultDb.wstring().c_str(), &host), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(host, "begin; select count(*) from T;", nullptr, nullptr, nullptr), SQLITE_OK);
    dlg->m_tools.m_db.setBusyTimeout(100);

    // Commit refused, asked again with the reason; then cancelled.
    user.choices = {kCommit, kCancel};
    Command(ID_EXIT);
    EXPECT_FALSE(dlg->IsEnded());
    const CString again = L"提交失败：database is locked\r\n" + CString(kAskOpenTransaction);
    EXPECT_EQ(user.questions, (Messages{{L"", kAskOpenTransaction, 0x30}, {L"", again, 0x30}}));
    EXPECT_TRUE(dlg->m_tools.m_db.inTransaction());
    EXPECT_EQ(Status(), kStatusOpenTransaction);

    // Still refused, then rolled back: the window closes.
    user.questions.clear();
    user.choices = {kCommit, kRollBack};
    Command(ID_EXIT);
    EXPECT_EQ(user.questions, (Messages{{L"", kAskOpenTransaction, 0x30}, {L"", again, 0x30}}));
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_TRUE(user.messages.empty());
    sqlite3_exec(host, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(host);
    EXPECT_EQ(CommittedRows(), "0|");
}

}  // namespace
