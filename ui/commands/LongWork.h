// One piece of long work on a thread of its own, so that the window keeps
// taking its messages. The work gets the connection to itself while it runs;
// when it is over, the window hears it by a posted message.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <thread>

class CLongWork {
public:
    // Posted to the window given to Start when the work has returned.
    static constexpr UINT kMsgDone = WM_APP + 24;

    CLongWork() = default;
    CLongWork(const CLongWork&) = delete;
    CLongWork& operator=(const CLongWork&) = delete;
    ~CLongWork() { Wait(); }

    bool IsRunning() const { return m_thread.joinable(); }
    // Runs `work` on a new thread. Throws std::system_error when no thread
    // can be made (nothing runs then).
    void Start(HWND notify, std::function<void()> work);
    // Waits for the work's end; the exception it ended with, if any.
    std::exception_ptr Wait();

private:
    std::thread m_thread;
    std::exception_ptr m_error;
};

// Thrown into the work at its next step once a stop is asked, where the
// engine is not the one to stop it.
struct WorkStopped {};
