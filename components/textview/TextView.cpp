/*
 * Runs a window class in which one C++ object serves each window: the procedure makes it at
 * WM_NCCREATE, finds it through the window's extra bytes and deletes it at WM_NCDESTROY. Messages
 * become calls that change the text, the selection or the scroll position. A text change goes
 * through the line index, then the width measuring, then the scroll bars, the caret and the
 * invalidated lines. That order matters, because scrolling clamps against the line count and the
 * widest line measured so far. Line height and average width come from the font, so a font is set
 * before any text is measured.
 */
#include "TextView.h"

#include "Menu.h"
#include "TextViewWindow.h"
#include "WinApp.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// The context menu's items.
constexpr UINT kMenuCopy = 1;
constexpr UINT kMenuSelectAll = 2;
constexpr UINT kAutoScrollMs = 50;

// Null before WM_NCCREATE has stored the pointer and again from WM_NCDESTROY on, since the system
// zeroes a new window's extra bytes.
TextViewWindow* ViewOf(HWND hwnd) { return reinterpret_cast<TextViewWindow*>(GetWindowLongPtrW(hwnd, 0)); }

LRESULT CALLBACK TextViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* view = new (std::nothrow) TextViewWindow(hwnd);
        // FALSE here makes the window's creation fail, so no window goes on living without its
        // object.
        if (!view)
            return FALSE;
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(view));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    TextViewWindow* view = ViewOf(hwnd);
    if (message == WM_NCDESTROY) {
        // Cleared before the delete, so that a message arriving while the object is being
        // destroyed finds null and takes the default path.
        SetWindowLongPtrW(hwnd, 0, 0);
        delete view;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (!view)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Nothing may unwind through the system's code; a text that does not
    // fit in memory is not taken.
    try {
        return view->Message(message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        // WM_SETTEXT and the append message answer TRUE when they succeed, so this 0 tells their
        // sender that memory ran out.
        return 0;
    }
}

// On Windows wchar_t is a 16-bit UTF-16 unit like char16_t, so the text is viewed in place and
// nothing is converted or copied.
const char16_t* FromWide(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

std::u16string_view ViewOfText(const wchar_t* text, size_t n) { return {FromWide(text), n}; }

// Null counts as empty text: WM_SETTEXT with a null pointer clears the view, and EM_REPLACESEL
// with one deletes the selection.
std::u16string_view ViewOfText(const wchar_t* text) { return text ? ViewOfText(text, wcslen(text)) : std::u16string_view(); }

// GetKeyState sets the high bit of a SHORT for a key that is down, which makes it negative. It
// tells the state as of the message being handled, not of this instant.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

bool RegisterTextViewClass()
{
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A second registration of the same name would fail, so a class already there counts as
    // success and callers may call this repeatedly.
    if (GetClassInfoExW(instance, kTextViewClass, &existing))
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and word selection would not
    // work. The two redraw styles repaint the whole client area when its size changes.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &TextViewProc;
    // Room for the one pointer that ViewOf reads at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.lpszClassName = kTextViewClass;
    return RegisterClassExW(&wc) != 0;
}

// The width cache gets two callbacks that ask GDI: one for a run of single units, one for a pair.
// They run long after construction and use the font of that moment, which is why SetFont must make
// the cache forget its widths. Both capture this, so the object has to stay at its address.
TextViewWindow::TextViewWindow(HWND hwnd)
    : m_hWnd(hwnd),
      m_widths(
          [this](char16_t first, size_t count, int* widths) {
              HDC dc = GetDC(m_hWnd);
              HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
              std::vector<INT> got(count, 0);
              // The last argument is inclusive: first 0x100 with count 256 asks for 0x100 to
              // 0x1FF, so count must be at least 1. If GDI refuses the range, each unit gets the
              // average width.
              if (!GetCharWidth32W(dc, first, static_cast<UINT>(first + count - 1), got.data()))
                  std::fill(got.begin(), got.end(), m_avgWidth);
              std::copy(got.begin(), got.end(), widths);
              if (old)
                  SelectObject(dc, old);
              ReleaseDC(m_hWnd, dc);
          },
          [this](char16_t high, char16_t low) {
              HDC dc = GetDC(m_hWnd);
              HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
              // Both units are measured as one string, because a character written as a surrogate
              // pair has a width only as a whole.
              const wchar_t pair[2] = {static_cast<wchar_t>(high), static_cast<wchar_t>(low)};
              SIZE size{};
              GetTextExtentPoint32W(dc, pair, 2, &size);
              if (old)
                  SelectObject(dc, old);
              ReleaseDC(m_hWnd, dc);
              return static_cast<int>(size.cx);
          })
{
}

// A case that breaks instead of returning ends in DefWindowProcW. That function knows nothing of
// the EM_ messages, so an edit message without a case here has no effect.
LRESULT TextViewWindow::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Must come before SetText, which measures lines and counts the page with the line height,
        // average width and tab stops set here.
        SetFont(nullptr, false);  // the system's until the parent gives one
        // The creation name may be a resource number packed into the pointer instead of an
        // address; reading it as a string would fault, so it counts as no text.
        SetText(ViewOfText(create->lpszName && !IS_INTRESOURCE(create->lpszName) ? create->lpszName : nullptr));
        return 0;
    }
    case WM_SETFONT: SetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_font);
    case WM_SETTEXT: SetText(ViewOfText(reinterpret_cast<const wchar_t*>(lParam))); return TRUE;
    case WM_GETTEXT: return GetText(wParam, reinterpret_cast<wchar_t*>(lParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(m_text.Length());
    // The length travels in wParam, so the text needs no terminating null.
    case kTextViewAppend: Append(ViewOfText(reinterpret_cast<const wchar_t*>(lParam), wParam)); return TRUE;
    case EM_REPLACESEL: Replace(ViewOfText(reinterpret_cast<const wchar_t*>(lParam))); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        if (dc)
            Paint(dc, ps.rcPaint);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // the paint fills every pixel
    case WM_SIZE:
        // A larger window can leave the old position beyond the furthest one allowed, so the same
        // values are clamped anew. ScrollTo returns early when nothing moves, hence the separate
        // call for the bars, whose page size may have changed.
        ScrollTo(m_firstLine, m_xScroll);
        UpdateScrollBars();
        return 0;
    case WM_VSCROLL: OnScroll(SB_VERT, wParam); return 0;
    case WM_HSCROLL: OnScroll(SB_HORZ, wParam); return 0;
    case WM_MOUSEWHEEL: OnWheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    // Claiming the arrows keeps the dialog from using them to move the focus; Tab is not claimed
    // and still does. DLGC_HASSETSEL lets the dialog manager select the text with EM_SETSEL when
    // the focus arrives by Tab.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    case WM_KEYDOWN:
        if (OnKey(wParam))
            return 0;
        break;
    case WM_CHAR: return 0;  // read-only: typing changes nothing, and makes no sound
    case WM_SETFOCUS:
        m_bFocused = true;
        // A thread's windows share one caret, so it is made on gaining the focus and destroyed on
        // losing it. m_bCaretMade keeps PlaceCaret from moving a caret that belongs to another
        // window.
        CreateCaret(m_hWnd, nullptr, 1, m_lineHeight);
        m_bCaretMade = true;
        PlaceCaret();
        ShowCaret(m_hWnd);
        InvalidateRect(m_hWnd, nullptr, FALSE);  // the selection shows while focused
        return 0;
    case WM_KILLFOCUS:
        m_bFocused = false;
        if (m_bCaretMade) {
            DestroyCaret();
            m_bCaretMade = false;
        }
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        OnMouse(message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != m_hWnd) {  // another window took the mouse
            m_bDragging = false;
            KillTimer(m_hWnd, kAutoScrollTimer);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kAutoScrollTimer)
            OnAutoScroll();
        return 0;
    case WM_CONTEXTMENU: OnContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_COPY: Copy(); return 0;
    case EM_GETSEL: {
        // The pointers receive the full 32-bit offsets, while the result has 16 bits for each. A
        // selection starting at 70000 therefore returns -1, yet still writes 70000 through wParam.
        const auto start = static_cast<DWORD>(m_sel.Start()), end = static_cast<DWORD>(m_sel.End());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        return (start > 0xFFFF || end > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(start, end));
    }
    case EM_SETSEL: {
        // Going through int restores the sign of a -1 passed as an unsigned value. A negative
        // start drops the selection and leaves the caret; a negative or too large end means the
        // text's end. With length 10, (0, -1) selects 0 to 10 and (3, 50) selects 3 to 10. The
        // second offset becomes the caret, even when it is the smaller.
        const auto start = static_cast<long long>(static_cast<int>(wParam));
        const auto end = static_cast<long long>(static_cast<int>(lParam));
        const auto length = static_cast<long long>(m_text.Length());
        if (start < 0) {
            Select(m_sel.caret, m_sel.caret);
            return 0;
        }
        const auto clamp = [&](long long at) { return static_cast<size_t>(at < 0 || at > length ? length : at); };
        Select(clamp(start), clamp(end));
        return 0;
    }
    case EM_GETLINECOUNT: return static_cast<LRESULT>(m_text.LineCount());
    case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(m_firstLine);
    case EM_LINESCROLL: {
        // Both amounts are signed and relative. The line is held at 0 before the conversion to
        // size_t, where a negative value would wrap to a huge one and scroll to the end.
        const long long line = std::max(0LL, static_cast<long long>(m_firstLine) + static_cast<int>(lParam));
        ScrollTo(static_cast<size_t>(line), m_xScroll + static_cast<int>(wParam) * m_avgWidth);
        return TRUE;
    }
    case EM_SCROLLCARET: ShowCaretInView(); return TRUE;
    case EM_POSFROMCHAR: {
        const POINT pt = PointOf(std::min<size_t>(wParam, m_text.Length()));
        return MAKELONG(static_cast<short>(pt.x), static_cast<short>(pt.y));
    }
    case EM_CHARFROMPOS: {
        const size_t at = OffsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return MAKELONG(static_cast<WORD>(at), static_cast<WORD>(m_text.LineOf(at)));
    }
    case EM_LINEINDEX: {
        // A negative line asks for the one with the caret, and a line past the last gives -1.
        const int line = static_cast<int>(wParam);
        if (line < 0)
            return static_cast<LRESULT>(m_text.LineStart(m_text.LineOf(m_sel.caret)));
        return static_cast<size_t>(line) < m_text.LineCount() ? static_cast<LRESULT>(m_text.LineStart(static_cast<size_t>(line))) : -1;
    }
    case EM_LINEFROMCHAR: {
        const int at = static_cast<int>(wParam);
        return static_cast<LRESULT>(m_text.LineOf(at < 0 ? m_sel.caret : std::min<size_t>(static_cast<size_t>(at), m_text.Length())));
    }
    case EM_LINELENGTH: {
        // wParam is an offset inside the wanted line, not a line number. The line break is not
        // counted.
        const size_t line = m_text.LineOf(std::min<size_t>(wParam, m_text.Length()));
        return static_cast<LRESULT>(m_text.LineEnd(line) - m_text.LineStart(line));
    }
    // Stored so that EM_GETLIMITTEXT can report it; setting, appending and replacing text do not
    // check it.
    case EM_SETLIMITTEXT: m_limit = wParam ? static_cast<UINT>(wParam) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(m_limit);
    case EM_SETREADONLY: return TRUE;  // read-only always
    case EM_CANUNDO:
    case EM_GETMODIFY: return 0;
    default: break;
    }
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// The handle is kept, not copied, so the font must outlive its use here. Null means the font a
// fresh device context already has. All that depends on character widths is computed anew: the
// cache, the tab stops, the widest line, the caret's height and the scroll position.
void TextViewWindow::SetFont(HFONT font, bool bRedraw)
{
    m_font = font;
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The average width as the dialog manager takes it for its units.
    SIZE size{};
    static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(dc, kAlphabet, 52, &size);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    m_lineHeight = std::max<int>(tm.tmHeight, 1);
    // The 52 letters divided by 26 give twice the average, and adding 1 before halving rounds it:
    // a width of 340 gives 13, then 14 / 2 = 7. The lower bound of 1 keeps it usable as a scroll
    // step.
    m_avgWidth = std::max<int>((size.cx / 26 + 1) / 2, 1);
    m_tabPixels = TabStopPixels(m_avgWidth);
    m_widths.Forget();
    m_maxWidth = 0;
    m_measuredLine = 0;
    MeasureFrom(0);
    if (m_bCaretMade) {
        // A caret's height is fixed when it is made, so a new line height needs a new caret.
        DestroyCaret();
        CreateCaret(m_hWnd, nullptr, 1, m_lineHeight);
        PlaceCaret();
        ShowCaret(m_hWnd);
    }
    ScrollTo(m_firstLine, m_xScroll);
    UpdateScrollBars();
    if (bRedraw)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void TextViewWindow::SetText(std::u16string_view text)
{
    m_text.Assign(text);
    // Offsets into the old text may lie past the end of the new one, so the selection, the
    // vertical goal and both scroll positions are reset before anything uses them.
    m_sel = TextSelection{};
    m_goalX = -1;
    m_firstLine = 0;
    m_xScroll = 0;
    m_maxWidth = 0;
    m_measuredLine = 0;
    MeasureFrom(0);
    UpdateScrollBars();
    PlaceCaret();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The view follows the end as a console does: where the caret was at the
// end with nothing selected, and the last line was in view.
void TextViewWindow::Append(std::u16string_view text)
{
    if (text.empty())
        return;
    const size_t length = m_text.Length();
    const size_t lines = m_text.LineCount();
    const bool bFollow = m_sel.Empty() && m_sel.caret == length && m_firstLine + PageLines() >= lines;
    m_text.Append(text);
    // Earlier lines cannot change by appending, so measuring resumes at the old last line, which
    // may have become longer.
    MeasureFrom(m_measuredLine);
    const size_t firstNew = lines - 1;  // the old last line may have grown
    if (bFollow) {
        m_sel = TextSelection{m_text.Length(), m_text.Length()};
        m_goalX = -1;
        InvalidateLines(firstNew, m_text.LineCount());
        ShowCaretInView();
    } else {
        InvalidateLines(firstNew, m_text.LineCount());
    }
    UpdateScrollBars();
    PlaceCaret();
}

void TextViewWindow::Replace(std::u16string_view text)
{
    const size_t start = m_sel.Start();
    // A selection that starts at the end can only be an empty one there, so this is a plain
    // append, which spares measuring the whole text again.
    if (start == m_text.Length()) {
        const bool bAtEnd = m_sel.Empty();
        Append(text);
        // Append leaves the caret alone when the last line was out of view, but a replacement has
        // to end with the caret behind the inserted text.
        if (!bAtEnd || m_sel.caret != m_text.Length())
            Select(m_text.Length(), m_text.Length());
        ShowCaretInView();
        return;
    }
    m_text.Replace(start, m_sel.End(), text);
    // The replaced part may have held the widest line, and measuring can only raise the maximum,
    // so it starts from zero over all lines.
    m_maxWidth = 0;
    m_measuredLine = 0;
    MeasureFrom(0);
    m_sel = TextSelection{start + text.size(), start + text.size()};
    UpdateScrollBars();
    ShowCaretInView();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT TextViewWindow::GetText(WPARAM size, wchar_t* buffer) const
{
    if (!buffer || size == 0)
        return 0;
    // The size counts the terminating null: with a size of 5 and 10 units of text, 4 are copied,
    // the null goes to buffer[4] and 4 is returned.
    const size_t n = std::min<size_t>(m_text.Length(), size - 1);
    m_text.CopyOut(0, n, reinterpret_cast<char16_t*>(buffer));
    buffer[n] = L'\0';
    return static_cast<LRESULT>(n);
}

// Counts whole lines between the top margin and an equal one at the bottom: 100 pixels with lines
// of 16 make 6. It is at least 1, so a page step still moves in a very low window.
size_t TextViewWindow::PageLines() const
{
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    const int height = rc.bottom - 2 * kTop;
    return static_cast<size_t>(std::max(height / m_lineHeight, 1));
}

int TextViewWindow::TextWidth() const
{
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    return std::max<int>(rc.right - kLeft - kRight, 1);
}

// Gives pixels from the line's start, before margin and scrolling. A column inside the line break
// counts as the line's end. m_xs is a buffer shared with ColumnAt, so its contents last only until
// the next call of either.
int TextViewWindow::XOf(size_t line, size_t column)
{
    const std::u16string_view text = m_text.Line(line);
    LineBoundaries(text.substr(0, std::min(column, text.size())), m_widths, m_tabPixels, m_xs);
    return m_xs.back();
}

size_t TextViewWindow::ColumnAt(size_t line, int x)
{
    const std::u16string_view text = m_text.Line(line);
    LineBoundaries(text, m_widths, m_tabPixels, m_xs);
    return ColumnAtX(text, m_xs, x);
}

size_t TextViewWindow::OffsetAt(POINT pt)
{
    // Integer division rounds toward zero, which would put points just above the text into row 0.
    // The second form rounds away from it: with lines of 16, 1 to 16 pixels above give row -1 and
    // 17 give -2. A drag above the view thus reaches earlier lines.
    const int row = pt.y >= kTop ? (pt.y - kTop) / m_lineHeight : -1 - (kTop - pt.y - 1) / m_lineHeight;
    const long long line = std::clamp(static_cast<long long>(m_firstLine) + row, 0LL,
                                      static_cast<long long>(m_text.LineCount()) - 1);
    const auto l = static_cast<size_t>(line);
    return m_text.LineStart(l) + ColumnAt(l, pt.x - kLeft + m_xScroll);
}

POINT TextViewWindow::PointOf(size_t offset)
{
    const size_t line = m_text.LineOf(offset);
    const int x = XOf(line, offset - m_text.LineStart(line));
    // Signed, because the line may lie above the view; the point can then fall outside the client
    // area.
    const long long row = static_cast<long long>(line) - static_cast<long long>(m_firstLine);
    return POINT{kLeft + x - m_xScroll, static_cast<LONG>(kTop + row * m_lineHeight)};
}

// Raises m_maxWidth but never lowers it, so a caller that removes text or changes the font sets it
// to 0 first. The last line is remembered as the place where an append resumes.
void TextViewWindow::MeasureFrom(size_t line)
{
    const size_t count = m_text.LineCount();
    for (size_t l = line; l < count; ++l)
        m_maxWidth = std::max(m_maxWidth, LineWidth(m_text.Line(l), m_widths, m_tabPixels));
    m_measuredLine = count - 1;
}

LineGeometry TextViewWindow::Geometry()
{
    return LineGeometry{[this](size_t line, size_t column) { return m_goalX >= 0 ? m_goalX : XOf(line, column); },
                        [this](size_t line, int x) { return ColumnAt(line, x); }};
}

void TextViewWindow::Select(size_t anchor, size_t caret)
{
    const TextSelection before = m_sel;
    m_sel = TextSelection{anchor, caret};
    // Needs the old and the new selection, as lines leaving the highlight must be redrawn as well
    // as those entering it. Unlike MoveCaret, Select does not scroll to the caret.
    InvalidateSelection(before);
    PlaceCaret();
}

void TextViewWindow::MoveCaret(size_t caret, bool bExtend)
{
    const TextSelection before = m_sel;
    m_sel.MoveTo(caret, bExtend);
    InvalidateSelection(before);
    ShowCaretInView();
}

void TextViewWindow::InvalidateLines(size_t from, size_t to)
{
    const size_t page = PageLines() + 1;
    from = std::max(from, m_firstLine);
    to = std::min(to, m_firstLine + page);
    if (from >= to)
        return;
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    rc.top = static_cast<LONG>(kTop + static_cast<long long>(from - m_firstLine) * m_lineHeight);
    rc.bottom = static_cast<LONG>(std::min<long long>(rc.bottom, kTop + static_cast<long long>(to - m_firstLine) * m_lineHeight));
    InvalidateRect(m_hWnd, &rc, FALSE);
}

void TextViewWindow::InvalidateSelection(const TextSelection& before)
{
    // With nothing highlighted before or after, just the caret moves, and the system draws that
    // itself.
    if (before.Empty() && m_sel.Empty())
        return;
    const size_t from = m_text.LineOf(std::min(before.Start(), m_sel.Start()));
    const size_t to = m_text.LineOf(std::max(before.End(), m_sel.End())) + 1;
    InvalidateLines(from, to);
}

void TextViewWindow::ScrollTo(size_t firstLine, int xScroll)
{
    firstLine = std::min(firstLine, LastFirstLine(m_text.LineCount(), PageLines()));
    const int widest = m_maxWidth + 1;  // room for the caret after the widest line
    // With a widest line of 500 and a text width of 300, the furthest position is 201. When all
    // fits, the upper bound is 0 and the view returns to the left edge.
    xScroll = std::clamp(xScroll, 0, std::max(widest - TextWidth(), 0));
    if (firstLine == m_firstLine && xScroll == m_xScroll)
        return;
    const long long dy = (static_cast<long long>(m_firstLine) - static_cast<long long>(firstLine)) * m_lineHeight;
    const int dx = m_xScroll - xScroll;
    m_firstLine = firstLine;
    m_xScroll = xScroll;
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    // Existing pixels can be reused when the move is purely vertical and shorter than the window;
    // otherwise nothing useful stays and all is redrawn. The new position is stored beforehand,
    // because the paint that follows must use it.
    if (dx == 0 && dy > -rc.bottom && dy < rc.bottom) {
        // What stays in view moves; only the lines that come in are drawn.
        ScrollWindowEx(m_hWnd, 0, static_cast<int>(dy), &rc, &rc, nullptr, nullptr, SW_INVALIDATE);
    } else {
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    UpdateScrollBars();
    PlaceCaret();
}

void TextViewWindow::ShowCaretInView()
{
    const size_t line = m_text.LineOf(m_sel.caret);
    const size_t first = FirstLineShowing(line, m_firstLine, PageLines());
    const int x = XOf(line, m_sel.caret - m_text.LineStart(line));
    int xScroll = m_xScroll;
    const int width = TextWidth();
    if (x < xScroll)
        xScroll = std::max(x - width / 3, 0);
    else if (x >= xScroll + width)
        xScroll = x - width + width / 3;
    ScrollTo(first, xScroll);
    // ScrollTo places the caret only if the view moved, so it is placed here for the other case.
    PlaceCaret();
}

// Under Wine a scroll bar redrawn by SetScrollInfo itself costs several
// milliseconds, and a large result changes the range with every step: the
// bars take their values at once and are drawn with the next paint, once
// for any number of changes.
void TextViewWindow::UpdateScrollBars()
{
    // Ranges start at 0 and include their last value, hence the line count less one. The
    // horizontal bar takes m_maxWidth as its last value, which makes the m_maxWidth + 1 pixels
    // that ScrollTo allows.
    const ScrollBarState state{static_cast<int>(std::min<size_t>(m_text.LineCount() - 1, 0x7FFFFFFE)),
                               static_cast<UINT>(PageLines()), static_cast<int>(m_firstLine), m_maxWidth,
                               static_cast<UINT>(TextWidth()), m_xScroll};
    const ScrollBarState before = std::exchange(m_bars, state);
    if (state.lastLine != before.lastLine || state.pageLines != before.pageLines || state.firstLine != before.firstLine)
        SetScrollBar(SB_VERT, state.lastLine, state.pageLines, state.firstLine);
    if (state.width != before.width || state.pageWidth != before.pageWidth || state.xScroll != before.xScroll)
        SetScrollBar(SB_HORZ, state.width, state.pageWidth, state.xScroll);
}

void TextViewWindow::SetScrollBar(int bar, int last, UINT page, int pos)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // A bar with nothing to scroll is disabled, not hidden. Hiding it would change the client
    // area, and with it the page size just computed.
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    info.nMax = last;
    info.nPage = page;
    info.nPos = pos;
    SetScrollInfo(m_hWnd, bar, &info, FALSE);
    // The bar's own rectangle, drawn with the next paint.
    SCROLLBARINFO shown{};
    shown.cbSize = sizeof(shown);
    if (!GetScrollBarInfo(m_hWnd, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &shown))
        return;
    RECT rc = shown.rcScrollBar;
    // The rectangle comes in screen coordinates, while RedrawWindow expects the window's client
    // coordinates; RDW_FRAME makes it reach the bar outside the client area.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    RedrawWindow(m_hWnd, &rc, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void TextViewWindow::PlaceCaret()
{
    if (!m_bCaretMade)
        return;
    const POINT pt = PointOf(m_sel.caret);
    SetCaretPos(pt.x, pt.y);
}

void TextViewWindow::OnScroll(int bar, WPARAM wParam)
{
    ScrollRequest request = ScrollRequest::None;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: request = ScrollRequest::LineBack; break;
    case SB_LINEDOWN: request = ScrollRequest::LineOn; break;
    case SB_PAGEUP: request = ScrollRequest::PageBack; break;
    case SB_PAGEDOWN: request = ScrollRequest::PageOn; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: request = ScrollRequest::Thumb; break;
    case SB_TOP: request = ScrollRequest::ToStart; break;
    case SB_BOTTOM: request = ScrollRequest::ToEnd; break;
    default: return;
    }
    // The track position in full: the message's own is 16 bits.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(m_hWnd, bar, &info);
    // The vertical bar counts lines and steps by 1; the horizontal one counts pixels and steps by
    // an average character.
    if (bar == SB_VERT) {
        const auto page = static_cast<long long>(PageLines());
        const auto to = ScrolledPosition(request, static_cast<long long>(m_firstLine), page,
                                         static_cast<long long>(m_text.LineCount()), 1, info.nTrackPos);
        ScrollTo(static_cast<size_t>(to), m_xScroll);
    } else {
        const auto to = ScrolledPosition(request, m_xScroll, TextWidth(), m_maxWidth + 1, m_avgWidth, info.nTrackPos);
        ScrollTo(m_firstLine, static_cast<int>(to));
    }
}

void TextViewWindow::OnWheel(int delta)
{
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    // The page setting becomes -1, the mark for scrolling by pages. What a delta leaves over is
    // kept in m_wheelRest and handed to the next call, so small turns of a fine wheel add up.
    const int lines = perNotch == WHEEL_PAGESCROLL ? -1 : static_cast<int>(perNotch);
    const WheelScroll scroll = WheelLines(delta, m_wheelRest, lines, PageLines());
    m_wheelRest = scroll.rest;
    const long long to = std::max(0LL, static_cast<long long>(m_firstLine) + scroll.lines);
    ScrollTo(static_cast<size_t>(to), m_xScroll);
}

bool TextViewWindow::OnKey(WPARAM key)
{
    const bool bShift = ShiftDown(), bControl = ControlDown();
    if (bControl && (key == 'A')) {
        Select(0, m_text.Length());
        return true;
    }
    if (bControl && (key == 'C' || key == VK_INSERT)) {
        Copy();
        return true;
    }
    CaretMove move;
    switch (key) {
    case VK_LEFT: move = bControl ? CaretMove::WordLeft : CaretMove::Left; break;
    case VK_RIGHT: move = bControl ? CaretMove::WordRight : CaretMove::Right; break;
    case VK_UP: move = CaretMove::Up; break;
    case VK_DOWN: move = CaretMove::Down; break;
    case VK_PRIOR: move = CaretMove::PageUp; break;
    case VK_NEXT: move = CaretMove::PageDown; break;
    case VK_HOME: move = bControl ? CaretMove::TextStart : CaretMove::Home; break;
    case VK_END: move = bControl ? CaretMove::TextEnd : CaretMove::End; break;
    default: return false;
    }
    const bool bVertical = move == CaretMove::Up || move == CaretMove::Down || move == CaretMove::PageUp ||
                           move == CaretMove::PageDown;
    if (!bVertical)
        m_goalX = -1;
    const size_t page = PageLines();
    const size_t caretLine = m_text.LineOf(m_sel.caret);
    // Taken before the move and stored afterwards as the goal if none is set, so a run of vertical
    // moves keeps the x where it began. Any horizontal move has cleared it above.
    const int x = XOf(caretLine, m_sel.caret - m_text.LineStart(caretLine));
    const size_t to = MovedCaret(m_text, m_sel.caret, move, page, Geometry());
    if (bVertical && m_goalX < 0)
        m_goalX = x;
    // A page key moves the view by the caret's lines too, as the edit does.
    if (move == CaretMove::PageUp || move == CaretMove::PageDown) {
        const long long lines = static_cast<long long>(m_text.LineOf(to)) - static_cast<long long>(caretLine);
        ScrollTo(static_cast<size_t>(std::max(0LL, static_cast<long long>(m_firstLine) + lines)), m_xScroll);
    }
    MoveCaret(to, bShift);
    return true;
}

void TextViewWindow::OnMouse(UINT message, WPARAM wParam, POINT pt)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // Taking the focus makes the caret, so it comes before MoveCaret, which has to place it.
        SetFocus(m_hWnd);
        m_goalX = -1;
        MoveCaret(OffsetAt(pt), (wParam & MK_SHIFT) != 0);
        SetCapture(m_hWnd);
        m_bDragging = true;
        break;
    case WM_LBUTTONDBLCLK: {
        SetFocus(m_hWnd);
        const size_t at = OffsetAt(pt);
        const size_t line = m_text.LineOf(at);
        const size_t start = m_text.LineStart(line);
        const auto word = WordAt(m_text.Line(line), at - start);
        m_goalX = -1;
        // The word's bounds count from the line's start. Its start becomes the anchor, from which
        // a following drag extends.
        Select(start + word.first, start + word.second);
        ShowCaretInView();
        SetCapture(m_hWnd);
        m_bDragging = true;  // a drag from here extends the selection
        break;
    }
    case WM_MOUSEMOVE: {
        if (!m_bDragging)
            break;
        RECT rc;
        GetClientRect(m_hWnd, &rc);
        const bool bOutside = pt.y < kTop || pt.y >= kTop + static_cast<LONG>(PageLines()) * m_lineHeight ||
                              pt.x < 0 || pt.x >= rc.right;
        if (bOutside)
            SetTimer(m_hWnd, kAutoScrollTimer, kAutoScrollMs, nullptr);
        else
            KillTimer(m_hWnd, kAutoScrollTimer);
        MoveCaret(OffsetAt(pt), true);
        break;
    }
    case WM_LBUTTONUP:
        if (m_bDragging) {
            // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED before it returns.
            m_bDragging = false;
            KillTimer(m_hWnd, kAutoScrollTimer);
            ReleaseCapture();
        }
        break;
    default: break;
    }
}

// While a drag is held outside the text, the view moves toward the pointer
// a line (or a few characters) a tick, and the selection follows.
void TextViewWindow::OnAutoScroll()
{
    // A timer message already queued can still arrive after the drag has ended.
    if (!m_bDragging) {
        KillTimer(m_hWnd, kAutoScrollTimer);
        return;
    }
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    long long first = static_cast<long long>(m_firstLine);
    int x = m_xScroll;
    if (pt.y < kTop)
        --first;
    else if (pt.y >= kTop + static_cast<LONG>(PageLines()) * m_lineHeight)
        ++first;
    if (pt.x < 0)
        x -= 4 * m_avgWidth;
    else if (pt.x >= rc.right)
        x += 4 * m_avgWidth;
    ScrollTo(static_cast<size_t>(std::max(first, 0LL)), x);
    MoveCaret(OffsetAt(pt), true);
}

void TextViewWindow::OnContextMenu(POINT screen)
{
    if (GetFocus() != m_hWnd)
        SetFocus(m_hWnd);
    if (screen.x == -1 && screen.y == -1) {  // from the keyboard: at the caret
        screen = PointOf(m_sel.caret);
        // One line down, so that the menu does not cover the caret's line.
        screen.y += m_lineHeight;
        ClientToScreen(m_hWnd, &screen);
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING | (m_sel.Empty() ? MF_GRAYED : 0u), kMenuCopy, L"复制");
    menu.AppendMenu(MF_STRING | (m_text.Length() == 0 ? MF_GRAYED : 0u), kMenuSelectAll, L"全选");
    // TPM_RETURNCMD gives the chosen item as the result, with 0 for none, so both items are
    // handled right here.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu.GetSafeHmenu(), TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                           screen.x, screen.y, 0, m_hWnd, nullptr));
    if (chosen == kMenuCopy)
        Copy();
    else if (chosen == kMenuSelectAll)
        Select(0, m_text.Length());
}

void TextViewWindow::Copy()
{
    if (m_sel.Empty())
        return;
    const size_t n = m_sel.End() - m_sel.Start();
    // The clipboard requires movable memory. It is filled before the clipboard is opened, so other
    // programs are not kept waiting during the copy. One more unit holds the terminating null.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (n + 1) * sizeof(wchar_t));
    if (!memory)
        return;
    auto* to = static_cast<wchar_t*>(GlobalLock(memory));
    if (!to) {
        GlobalFree(memory);
        return;
    }
    m_text.CopyOut(m_sel.Start(), m_sel.End(), reinterpret_cast<char16_t*>(to));
    to[n] = L'\0';
    GlobalUnlock(memory);
    if (!OpenClipboard(m_hWnd)) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    // Once the clipboard accepts the memory, the system owns it and it must not be freed here; on
    // each failing path it is still ours to free.
    if (!SetClipboardData(CF_UNICODETEXT, memory))
        GlobalFree(memory);  // the clipboard did not take it
    CloseClipboard();
}
