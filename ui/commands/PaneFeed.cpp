#include "PaneFeed.h"

#include "PaneStep.h"

#include <algorithm>

namespace {

// While the work runs, a smaller step waits this long for more text, so that
// a slow trickle of lines does not cost the fixed price many times over.
constexpr std::chrono::milliseconds kTrickleInterval{500};
// Small pieces (a success line per statement) are joined into one.
constexpr size_t kJoinChars = 16 * 1024;

// The pane's last line is in view (or all of it is).
bool ViewShowsEnd(HWND pane)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(pane, SB_VERT, &info))
        return true;  // no scroll range: the whole text is in view
    return info.nPos + std::max<int>(static_cast<int>(info.nPage), 1) > info.nMax;
}

}  // namespace

// Adds the text at the end. Left alone, the pane follows it down as a
// console does, in one message: the caret is still at the end where the
// last step left it. A selection of the user's, or a view scrolled away
// from the end, is put back afterwards; that costs four messages more, each
// of them 10 ms or more under Wine (EM_SETSEL scrolls to the caret).

void AppendToPane(HWND pane, std::u16string_view text)
{
    const std::u16string step(text);  // the messages want it NUL-ended
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const auto length = static_cast<DWORD>(SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0));
    if (selStart == length && selEnd == length && ViewShowsEnd(pane)) {
        SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(step.c_str()));
        return;
    }
    const LRESULT first = SendMessageW(pane, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
    SendMessageW(pane, EM_SETSEL, length, length);
    SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(step.c_str()));
    SendMessageW(pane, EM_SETSEL, selStart, selEnd);
    const LRESULT moved = SendMessageW(pane, EM_GETFIRSTVISIBLELINE, 0, 0) - first;
    if (moved)
        SendMessageW(pane, EM_LINESCROLL, 0, -moved);
    SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(pane, nullptr, TRUE);
}

void CPaneFeed::Write(std::u16string_view text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nPendingChars += text.size();
    if (!m_pieces.empty() && m_pieces.back().size() + text.size() <= kJoinChars)
        m_pieces.back() += text;
    else
        m_pieces.emplace_back(text);
}

bool CPaneFeed::TakeStep(std::u16string& step, size_t limit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    step.clear();
    while (!m_pieces.empty() && step.size() < limit) {
        std::u16string& front = m_pieces.front();
        const size_t n = PaneStepLength(front, limit - step.size());
        m_nPendingChars -= n;
        if (n == front.size()) {
            step += front;
            m_pieces.pop_front();
        } else {
            step.append(front, 0, n);
            front.erase(0, n);
            break;
        }
    }
    return !step.empty();
}

bool CPaneFeed::FeedPane(HWND pane, std::chrono::milliseconds budget, bool bMoreToCome)
{
    const auto end = std::chrono::steady_clock::now() + budget;
    std::u16string step;
    const auto now = std::chrono::steady_clock::now();
    if (bMoreToCome && now - m_lastStep < kTrickleInterval && PendingChars() < kPaneStepChars)
        return false;
    for (;;) {
        const auto length = static_cast<size_t>(SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0));
        if (!TakeStep(step, PaneStepLimit(length)))
            break;
        m_lastStep = std::chrono::steady_clock::now();
        AppendToPane(pane, step);
        if (std::chrono::steady_clock::now() >= end)
            break;
    }
    return Empty();
}

size_t CPaneFeed::PendingChars() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPendingChars;
}

bool CPaneFeed::Empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pieces.empty();
}

void CPaneFeed::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pieces.clear();
    m_nPendingChars = 0;
}
