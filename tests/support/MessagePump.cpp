/*
 * Drains the calling thread's message queue; PumpUntil alternates that with a condition check and
 * a short wait until the condition holds or the deadline passes.
 */
#include "MessagePump.h"

#include <windows.h>

namespace {

void Dispatch(MSG& msg)
{
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void PumpPendingVia(const std::function<void(MSG&)>& process)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        process(msg);
}

}  // namespace

void PumpPending() { PumpPendingVia(Dispatch); }

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs)
{
    return PumpUntil(done, timeoutMs, Dispatch);
}

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs,
               const std::function<void(MSG&)>& process)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        // Draining comes before the check, so even a timeout of 0 handles queued messages and
        // tests done() once.
        PumpPendingVia(process);
        if (done())
            return true;
        ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        // Wakes when a message arrives; the short cap re-checks conditions
        // that change without a message (another process, a file).
        ULONGLONG wait = deadline - now < 20 ? deadline - now : 20;
        // With 300 ms left the wait is 20, with 7 left it is 7. MWMO_INPUTAVAILABLE also wakes for
        // input already seen but still queued.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}
