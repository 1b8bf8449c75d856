#include "MessagePump.h"

#include <windows.h>

void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        PumpPending();
        if (done())
            return true;
        ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        // Wakes when a message arrives; the short cap re-checks conditions
        // that change without a message (another process, a file).
        ULONGLONG wait = deadline - now < 20 ? deadline - now : 20;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}
