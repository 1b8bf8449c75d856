// 试运行脚本: the script's result, what it changed and the closing line in
// the pane, the set's file untouched.
#include "MainWindowFixture.h"

#include "CommandMenus.h"
#include "resource.h"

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
    dlg->m_editScript.SetWindowText(L"begin;\r\ninsert into T values(2);");
    Command(ID_RUN_SCRIPT);
    ASSERT_TRUE(dlg->m_tools.m_db.inTransaction());

    dlg->m_editScript.SetWindowText(L"delete from T;\r\ncommit;");
    Command(ID_DRY_RUN_SCRIPT);
    const CString pane = Pane();
    EXPECT_EQ(pane.rfind(L"delete from T;", 0), 0u);
    ASSERT_GE(pane.size(), std::wstring(kUnchangedLine).size());
    EXPECT_EQ(pane.substr(pane.size() - std::wstring(kUnchangedLine).size()), kUnchangedLine);
    EXPECT_TRUE(user.messages.empty());
    // The script's transaction is still its own to end; nothing reached the file.
    EXPECT_TRUE(dlg->m_tools.m_db.inTransaction());
    EXPECT_TRUE(File() == before);
    dlg->m_editScript.SetWindowText(L"rollback;");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(QueryRows(defaultDb, "select * from T"), "1|");
    EXPECT_TRUE(File() == before);
}

}  // namespace
