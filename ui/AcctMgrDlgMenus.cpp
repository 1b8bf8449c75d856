// The menu buttons, the command dispatch and the keyboard filter.
#include "AcctMgrDlg.h"

#include "Menu.h"
#include "SkinMenuMgr.h"
#include "resource.h"

template <size_t N>
void CAcctMgrDlg::TrackCommandMenu(int buttonId, const CommandMenuItem (&items)[N])
{
    // Built anew on every click; no handle outlives the handler.
    CMenu menu;
    menu.CreatePopupMenu();
    for (const CommandMenuItem& item : items) {
        UINT flags = item.nID ? MF_STRING : MF_SEPARATOR;
        if (item.nID && !CommandAllowed(item.nID))
            flags |= MF_GRAYED;
        menu.AppendMenu(flags, item.nID, item.pszText);
    }
    CRect button;
    ::GetWindowRect(::GetDlgItem(m_hWnd, buttonId), &button);
    CSkinMenuMgr::GetInstance()->EnableSkin(TRUE, menu.GetSafeHmenu(), m_hWnd);
    m_tools.SetMenuOpen(true);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, button.left, button.bottom + 2, m_hWnd);
    m_tools.SetMenuOpen(false);
    menu.DestroyMenu();
    CSkinMenuMgr::GetInstance()->EnableSkin(FALSE, menu.GetSafeHmenu(), m_hWnd);
}

void CAcctMgrDlg::OnBtnFile() { TrackCommandMenu(IDC_BTN_FILE, kFileMenu); }

void CAcctMgrDlg::OnBtnOperate() { TrackCommandMenu(IDC_BTN_OPERATE, kOperateMenu); }

bool CAcctMgrDlg::CommandAllowed(UINT nID) const
{
    // While work runs only closing acts; it stops the work first.
    return !m_tools.IsBusy() || nID == ID_EXIT;
}

void CAcctMgrDlg::OnMenuCommand(UINT nID)
{
    if (!CommandAllowed(nID))
        return;
    switch (nID) {
    case ID_OPEN_DATABASE: m_tools.OnOpenDatabase(); break;
    case ID_LOAD_SCRIPT: m_tools.OnLoadScript(); break;
    case ID_SAVE_SCRIPT: m_tools.OnSaveScript(); break;
    case ID_SAVE_SCRIPT_AS: m_tools.SaveScript(CString()); break;
    case ID_EXIT: OnBtnClose(); break;
    case ID_SHRINK_DATABASE: m_tools.OnShrinkDatabase(); break;
    case ID_VERIFY_ACCOUNTS: m_tools.OnVerifyAccounts(); break;
    case ID_RUN_SCRIPT: m_tools.OnRunScript(); break;
    case ID_DRY_RUN_SCRIPT: m_tools.OnDryRunScript(); break;
    case ID_RESTORE: m_tools.OnRestore(); break;
    default: break;  // inside the range but no item
    }
}

BOOL CAcctMgrDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        m_tools.StopWork();  // nothing when no work runs
        return TRUE;         // Escape never ends the dialog
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F9) {
        // Only a fresh press runs: the auto-repeats of a held key carry the
        // previous-state bit and would run the script again (INSERTs twice).
        if (!IsRepeatedKeyDown(pMsg->lParam))
            m_tools.OnRunScript();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
