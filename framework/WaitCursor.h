// The system's wait cursor while a command works. The cursor shown before
// comes back when the scope ends, however it ends, or earlier by End(), so
// that a message box reporting the outcome shows the usual pointer.
#pragma once

#include <windows.h>

class CWaitCursor {
public:
    CWaitCursor() : m_hPrevious(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~CWaitCursor() { End(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    void End()
    {
        if (m_bShown) {
            SetCursor(m_hPrevious);
            m_bShown = false;
        }
    }

private:
    HCURSOR m_hPrevious;
    bool m_bShown = true;
};
