/*
 * Queues text from a writing thread and hands it to a window in bounded steps. Write adds at the
 * back of the deque and TakeStep takes from the front, both under the mutex; FeedPane sends each
 * step with the mutex released, so that the writer is not held up while the pane takes text in.
 */
#include "PaneFeed.h"

#include "PaneStep.h"
#include "TextView.h"

namespace {

// Small pieces (a success line per statement) are joined into one.
constexpr size_t kJoinChars = 16 * 1024;

}  // namespace

void AppendToPane(HWND pane, std::u16string_view text)
{
    SendMessageW(pane, kTextViewAppend, text.size(), reinterpret_cast<LPARAM>(text.data()));
}

void CPaneFeed::Write(std::u16string_view text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Joined while it fits: a last piece of 16,000 characters takes 384 more, not 385. That piece
    // may be the front one, partly taken; m_nFrontTaken still holds, since text is only added
    // behind it.
    if (!m_pieces.empty() && m_pieces.back().size() + text.size() <= kJoinChars)
        m_pieces.back() += text;
    else
        m_pieces.emplace_back(text);
}

// One piece, or the next part of a large one: never the whole result in
// one allocation.
bool CPaneFeed::TakeStep(std::u16string& step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pieces.empty())
        return false;
    std::u16string& front = m_pieces.front();
    const std::u16string_view rest = std::u16string_view(front).substr(m_nFrontTaken);
    const size_t n = PaneStepLength(rest, kPaneStepChars);
    if (m_nFrontTaken == 0 && n == front.size()) {
        step = std::move(front);
    } else {
        step.assign(rest.substr(0, n));
        m_nFrontTaken += n;
        if (m_nFrontTaken < front.size())
            return true;
    }
    m_pieces.pop_front();
    m_nFrontTaken = 0;
    return true;
}

bool CPaneFeed::FeedPane(HWND pane, std::chrono::milliseconds budget)
{
    const auto end = std::chrono::steady_clock::now() + budget;
    std::u16string step;
    while (TakeStep(step)) {
        AppendToPane(pane, step);
        // Looked at after the append, so that even a zero budget moves one step.
        if (std::chrono::steady_clock::now() >= end)
            break;
    }
    return Empty();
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
    m_nFrontTaken = 0;
}
