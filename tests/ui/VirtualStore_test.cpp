// The host product's account set as the window finds it where Windows'
// file virtualization keeps the host product's copy: Wine virtualizes no
// process, so this program stands for the tool run elevated on Windows.
#include "MainWindowFixture.h"

#include "CommandMenus.h"
#include "VirtualStoreCopy.h"
#include "resource.h"

namespace {

TEST_F(MainWindow, TheHostProductsVirtualStoreCopyOpensAndAPickedFileAsGiven)
{
    VirtualStoreCopy copy(defaultDb, "");
    MakeDatabase(copy.path(), "create table copied(a); insert into copied values(1);");
    Open();
    const CString copied = copy.path().wstring();
    EXPECT_EQ(dlg->m_tools.m_strDbPath, copied);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + copied);
    dlg->m_editScript.SetWindowText(L"select a from copied");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"select a from copied; 执行成功。\r\na \r\n1 \r\n");

    // The installed file, picked by the user, is opened as given.
    user.answers.push_back(CString(defaultDb.wstring()));
    Command(ID_OPEN_DATABASE);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + CString(defaultDb.wstring()));
}

}  // namespace
