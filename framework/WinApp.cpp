/*
 * Registers the application object and pumps the thread's messages until WM_QUIT.
 */
#include "WinApp.h"

namespace {
CWinApp* g_pApp = nullptr;  // the program's one application object
}

CWinApp::CWinApp(const wchar_t* appName) : m_pszAppName(appName) { g_pApp = this; }

CWinApp::~CWinApp()
{
    // A later object may have taken the place; its registration stays.
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on error; a plain truth test would keep looping on
    // -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance() { return 0; }

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconW(m_hInstance, MAKEINTRESOURCEW(id)); }

CWinApp* AfxGetApp() { return g_pApp; }

HINSTANCE AfxGetInstanceHandle()
{
    return g_pApp && g_pApp->m_hInstance ? g_pApp->m_hInstance : GetModuleHandleW(nullptr);
}
