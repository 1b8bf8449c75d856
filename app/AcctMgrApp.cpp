#include "AcctMgrApp.h"

#include "AcctMgrDlg.h"
#include "CallbackExceptions.h"
#include "EngineSettings.h"
#include "MenuImages.h"

namespace {

// True when another copy runs; that copy's window, if it carries its
// title yet, is shown and brought to the front.
bool HandOverToRunningInstance()
{
    // Held for the life of the process; the system removes it after the
    // last holder ends.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"ZEP_TORAcctMgr");
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    if (HWND running = FindWindowW(nullptr, L"数据工坊")) {
        ShowWindow(running, SW_SHOW);  // a minimised window stays minimised
        SetForegroundWindow(running);
    }
    return true;
}

}  // namespace

BOOL CAcctMgrApp::InitInstance()
{
    // Where the system has it: an exception in a callback reaches the
    // fatal-error report instead of being swallowed.
    TurnOffCallbackFilter(SystemExceptionPolicy());
    // No control-container or 3D-control set-up: the window hosts no ActiveX
    // controls, and the system draws its controls in 3D by itself.
    if (HandOverToRunningInstance())
        return FALSE;

    HandMenuImagesToSkin();
    ApplyEngineSettings();

    CAcctMgrDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

// The program's one application object.
CAcctMgrApp theApp;
