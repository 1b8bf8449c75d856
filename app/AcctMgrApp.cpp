#include "AcctMgrApp.h"

#include "AcctMgrDlg.h"
#include "CallbackExceptions.h"
#include "EngineSettings.h"
#include "MainWindowMarker.h"
#include "MenuImages.h"

namespace {

// True when another copy runs; that copy's main window, once it is up, is
// asked to come to the front. Only the foreground process may hand the
// foreground on, so this one allows the running copy first.
bool HandOverToRunningInstance()
{
    // Held for the life of the process; the system removes it after the
    // last holder ends.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"ZEP_TORAcctMgr");
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    if (HWND running = FindToolMainWindow()) {
        DWORD process = 0;
        GetWindowThreadProcessId(running, &process);
        AllowSetForegroundWindow(process);
        PostMessageW(running, BringForwardMessage(), 0, 0);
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
