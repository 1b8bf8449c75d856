// 试运行脚本: the script's result, what it changed and the closing line in
// the pane, the set's file untouched.
#include "MainWindowFixture.h"

#include "CommandMenus.h"
#include "RealInput.h"
#include "UserTexts.h"
#include "resource.h"

#include "sqlite3.h"

#include <fstream>

#include <filesystem>
#include <string>

namespace {

constexpr wchar_t kUnchangedLine[] = L"试运行：账套未更改。\r\n";

class DryRun : public MainWindow {
protected:
    void OpenOn(const char* sql)
    {
        MakeDatabase(defaultDb, sql);
        Open();
    }
    CString Pane() const { return ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT); }
    // The file as another program finds it.
    struct FileState {
        // Contents alone would miss a rewrite with identical bytes; the write time is there to
        // show it.
        std::string bytes;
        std::filesystem::file_time_type written;
        bool operator==(const FileState& o) const { return bytes == o.bytes && written == o.written; }
    };
    FileState File() const { return {ReadBytes(defaultDb), std::filesystem::last_write_time(defaultDb)}; }
};

TEST_F(DryRun, ShowsTheRunsTextAndWhatItChangedLeavingTheFile)
{
    OpenOn("create table T(id integer primary key, a); insert into T values(1, 1), (2, 2);");
    const FileState before = File();
    // One insert and one update, hence the 1 added, 0 deleted and 1 changed rows expected below.
    // The count is 3 in both runs only if the dry run left the two original rows alone.
    const CString script = L"insert into T values(3, 3);\r\nupdate T set a = 10 where id = 1;\r\nselect count(*) from T;";
    dlg->m_editScript.SetWindowText(script);
    Command(ID_DRY_RUN_SCRIPT);
    const CString dry = Pane();
    EXPECT_TRUE(File() == before);
    EXPECT_EQ(QueryRows(defaultDb, "select * from T"), "1|1|2|2|");
    EXPECT_TRUE(user.messages.empty());

    // The same script for real gives the text the dry run began with.
    Command(ID_RUN_SCRIPT);
    const CString real = Pane();
    ASSERT_EQ(QueryRows(defaultDb, "select count(*) from T"), "3|");
    EXPECT_EQ(dry, real + L"表 T：新增 1 行，删除 0 行，更改 1 行\r\n" + kUnchangedLine);
}

TEST_F(DryRun, LeavesTheSetInsideTheScriptsOpenTransaction)
{
    OpenOn("create table T(a); insert into T values(1);");
    const FileState before = File();
    // With no commit, the inserted 2 lives only in the window's own connection, and the file still
    // holds just 1.
    dlg->m_editScript.SetWindowText(L"begin;\r\ninsert into T values(2);");
    Command(ID_RUN_SCRIPT);
    ASSERT_TRUE(dlg->m_tools.m_db.inTransaction());

    // The commit is the trap: had it run on the window's connection, it would have ended the open
    // transaction and written the deletion to the file.
    dlg->m_editScript.SetWindowText(L"delete from T;\r\ncommit;");
    Command(ID_DRY_RUN_SCRIPT);
    const CString pane = Pane();
    EXPECT_EQ(pane.rfind(L"delete from T;", 0), 0u);
    // Guards the subtraction below: with a pane shorter than the closing line the unsigned start
    // would wrap and substr would throw.
    ASSERT_GE(pane.size(), std::wstring(kUnchangedLine).size());
    EXPECT_EQ(pane.substr(pane.size() - std::wstring(kUnchangedLine).size()), kUnchangedLine);
    EXPECT_TRUE(user.messages.empty());
    // The script's transaction is still its own to end; nothing reached the file.
    EXPECT_TRUE(dlg->m_tools.m_db.inTransaction());
    EXPECT_TRUE(File() == before);
    // Rolling back drops the 2 and leaves 1, which shows that the transaction was still whole
    // after the dry run.
    dlg->m_editScript.SetWindowText(L"rollback;");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(QueryRows(defaultDb, "select * from T"), "1|");
    EXPECT_TRUE(File() == before);
}

TEST_F(DryRun, EscapeDuringTheCopyLeavesTheSetAndSaysSo)
{
    OpenOn("create table T(a); insert into T values(1);");
    const FileState before = File();
    // The host product holds the set: the copy waits for it until stopped.
    sqlite3* host = nullptr;
    ASSERT_EQ(sqlite3_open16(defaultDb.wstring().c_str(), &host), SQLITE_OK);
    // An exclusive transaction keeps other connections from reading the database, so the copy
    // cannot get past its wait while `host` holds it.
    ASSERT_EQ(sqlite3_exec(host, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
    dlg->m_editScript.SetWindowText(L"delete from T;");
    // Typed keys go to whichever window has the focus, so it is set before Escape is sent.
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    // Posted rather than sent, so the test gets control back and can watch the status text. Escape
    // is typed only once that text shows the wait; earlier it might find no copy to stop.
    PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_DRY_RUN_SCRIPT, 0), 0);
    ASSERT_TRUE(PumpUntil([&] {
        return ControlText(dlg->m_hWnd, IDC_BTN_STATUS).find(L"正在等待主程序释放数据库") != CString::npos;
    }));
    ASSERT_TRUE(TypeKey(VK_ESCAPE));
    ASSERT_TRUE(WaitForWork());
    sqlite3_exec(host, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(host);
    // The closing line stands alone: the script's own text is missing because the copy it would
    // have run on was never finished.
    EXPECT_EQ(Pane(), kUnchangedLine);
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(File() == before);
}

TEST_F(DryRun, ACopyThatFailsIsSaidInABox)
{
    OpenOn("create table T(a); insert into T values(1);");
    // The file stops being a database under the open connection.
    {
        // Opening for both reading and writing keeps the rest of the file, where output alone
        // would truncate it. The 100 bytes cover SQLite's file header, and the inner scope closes
        // the stream, so they are written out before the command runs.
        std::fstream file(defaultDb, std::ios::in | std::ios::out | std::ios::binary);
        file.write(std::string(100, 'x').data(), 100);
    }
    dlg->m_editScript.SetWindowText(L"delete from T;");
    Command(ID_DRY_RUN_SCRIPT);
    ASSERT_EQ(user.messages.size(), 1u);
    const CString said = user.messages[0].text;
    const CString failed = FromU16(kDryRunCopyFailedText) + L"\r\n";
    EXPECT_EQ(said.rfind(failed, 0), 0u);
    // Strictly longer, because a reason has to follow the fixed text and its line break.
    EXPECT_GT(said.size(), failed.size());
    EXPECT_EQ(user.messages[0].style, 0x40u);
    EXPECT_EQ(Pane(), kUnchangedLine);
}

}  // namespace
