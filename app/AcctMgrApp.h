// The application object: the single-instance rule, the menu skin's
// images, and the main window run as a modal dialog.
#pragma once

#include "WinApp.h"

class CAcctMgrApp : public CWinApp {
public:
    CAcctMgrApp() : CWinApp(nullptr) {}
    // Always FALSE: the process ends when the main window has closed.
    BOOL InitInstance() override;
};
