#include "PaneFeed.h"

namespace {

// Text of one EM_REPLACESEL: a few hundred lines, a few milliseconds.
constexpr size_t kStepChars = 8 * 1024;
// Small pieces (a success line per statement) are joined into one.
constexpr size_t kJoinChars = 16 * 1024;

}  // namespace

size_t PaneStepLength(std::u16string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    const size_t lineEnd = text.rfind(u'\n', limit - 1);
    if (lineEnd != std::u16string_view::npos)
        return lineEnd + 1;
    size_t n = limit;
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;  // keep the pair together
    return n;
}

void CPaneFeed::write(std::u16string_view text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pieces.empty() && m_pieces.back().size() + text.size() <= kJoinChars)
        m_pieces.back() += text;
    else
        m_pieces.emplace_back(text);
}

bool CPaneFeed::TakeStep(std::u16string& step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pieces.empty())
        return false;
    std::u16string& front = m_pieces.front();
    const size_t n = PaneStepLength(front, kStepChars);
    if (n == front.size()) {
        step = std::move(front);
        m_pieces.pop_front();
    } else {
        step.assign(front, 0, n);
        front.erase(0, n);
    }
    return true;
}

bool CPaneFeed::FeedPane(HWND pane, std::chrono::milliseconds budget)
{
    const auto end = std::chrono::steady_clock::now() + budget;
    std::u16string step;
    while (TakeStep(step)) {
        const LRESULT length = SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0);
        SendMessageW(pane, EM_SETSEL, static_cast<WPARAM>(length), length);
        SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(step.c_str()));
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
    m_nStatement.store(0);
}
