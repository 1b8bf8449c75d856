/*
 * Runs a template dialog as a C++ object. Create makes the window, whose WM_INITDIALOG reaches
 * DialogProc, which attaches the object and calls OnInitDialog; later messages are left to the
 * object's WindowProc. DoModal pumps messages through ProcessMessage until EndDialog sets the
 * shared end flag and result, then destroys the window.
 */
#include "Dialog.h"

#include "FatalReport.h"
#include "WinApp.h"

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    // Each UpdateData runs the exchange again, so a control already bound must not be subclassed a
    // second time.
    if (!control.m_hWnd)
        control.SubclassWindow(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParent) : m_nIDTemplate(nIDTemplate), m_pParent(pParent) {}

bool CDialog::Create()
{
    HINSTANCE instance = AfxGetInstanceHandle();
    HRSRC res = FindResourceW(instance, MAKEINTRESOURCEW(m_nIDTemplate), MAKEINTRESOURCEW(5));
    HGLOBAL loaded = res ? LoadResource(instance, res) : nullptr;
    const void* tpl = loaded ? LockResource(loaded) : nullptr;
    if (!tpl)
        return false;
    // Reset before the window exists: OnInitDialog runs inside the create call and may already
    // call EndDialog, whose result must survive.
    m_bEnded = false;
    m_nResult = -1;
    HWND parent = m_pParent ? m_pParent->m_hWnd : nullptr;
    HWND hwnd = CreateDialogIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(tpl), parent,
                                           &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    return hwnd != nullptr;
}

void CDialog::ProcessMessage(MSG& msg)
{
    if (!PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

INT_PTR CDialog::DoModal()
{
    HWND parent = m_pParent ? m_pParent->m_hWnd : nullptr;
    if (!Create())
        return -1;
    if (parent)
        EnableWindow(parent, FALSE);
    MSG msg;
    while (!m_bEnded) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
            break;
        }
        ProcessMessage(msg);
    }
    // The owner is enabled before the dialog is destroyed: in the other order the system would
    // find it disabled and could activate another program's window.
    if (parent)
        EnableWindow(parent, TRUE);
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    return m_nResult;
}

void CDialog::EndDialog(INT_PTR result)
{
    m_nResult = result;
    m_bEnded = true;
    // Wake the loop should it be waiting.
    if (m_hWnd)
        PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(false);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // IsDialogMessageW translates and dispatches what it handles itself, so TRUE must keep
    // ProcessMessage from dispatching the key again.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd)
        return IsDialogMessageW(m_hWnd, pMsg);
    return FALSE;
}

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx{this, bSaveAndValidate};
    DoDataExchange(&dx);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // IDOK and IDCANCEL: from the dialog manager (Enter, Escape, WM_CLOSE)
    // or from buttons with those ids.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // BN_CLICKED is 0, so the test above also lets through the commands the dialog manager
        // sends for Enter and Escape.
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDialog::CenterOnScreen()
{
    CRect rc = GetWindowRect();
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // For a work area from 0 to 1920 and a dialog 400 wide, x is 0 + 1520 / 2 = 760.
    int x = work.left + ((work.right - work.left) - rc.Width()) / 2;
    int y = work.top + ((work.bottom - work.top) - rc.Height()) / 2;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;  // everything else is the subclassed object's
    auto* dlg = reinterpret_cast<CDialog*>(lParam);
    dlg->SubclassWindow(hwnd);
    CRect before = dlg->GetWindowRect();
    BOOL focusDefault = FALSE;
    // An exception must not travel through the system code that calls this procedure; after one,
    // focusDefault stays FALSE.
    try {
        focusDefault = dlg->OnInitDialog();
    } catch (...) {
        ReportUncaughtException();
    }
    // An unowned dialog that did not place itself is centred on the screen.
    if (!dlg->m_pParent && dlg->m_hWnd && dlg->GetWindowRect() == before)
        dlg->CenterOnScreen();
    return focusDefault;
}
