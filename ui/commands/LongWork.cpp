/*
 * Hands the worker's exception to the caller of Wait; the join makes m_error readable without a
 * lock.
 */
#include "LongWork.h"

#include <utility>

void CLongWork::Start(HWND notify, std::function<void()> work)
{
    m_error = nullptr;
    m_thread = std::thread([this, notify, work = std::move(work)] {
        // Nothing may leave the thread: the window reports it.
        try {
            work();
        } catch (...) {
            m_error = std::current_exception();
        }
        PostMessageW(notify, kMsgDone, 0, 0);
    });
}

std::exception_ptr CLongWork::Wait()
{
    // Not joinable before Start or after an earlier Wait, so the destructor can repeat the call.
    if (m_thread.joinable())
        m_thread.join();
    return std::exchange(m_error, nullptr);
}
