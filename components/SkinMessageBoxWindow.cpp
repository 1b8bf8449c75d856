#include "SkinMessageBoxWindow.h"

#include "Gdi.h"
#include "SkinMessageBox.h"

#include <algorithm>

const wchar_t kSkinMessageBoxClass[] = L"AcctMgrSkinMessageBox";

namespace {

const wchar_t kDefaultCaption[] = L"数据工坊";
constexpr int kMargin = 14;  // around the icon and the text
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 440;
constexpr int kMinClientWidth = 220;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 8;
// A box of several buttons numbers them from here: IDOK and IDCANCEL stay
// what the dialog manager makes of Enter and Escape.
constexpr UINT kFirstChoiceId = 100;
constexpr int kBandPadding = 9;  // above and below the button
constexpr UINT kTextId = 0xFFFF;
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kBoxExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

struct BoxLayout {
    SIZE client;
    RECT icon;
    RECT text;
    RECT buttons;  // all of them, side by side
    int bandTop;
};

// The one button of a plain box is IDOK, as it always was.
UINT ButtonId(size_t index, size_t count)
{
    return count == 1 ? IDOK : kFirstChoiceId + static_cast<UINT>(index);
}

// The button a command names: one of the buttons, Enter (IDOK: the focused
// one) or Escape (IDCANCEL: the last). False for any other command.
bool ChoiceOf(const MessageBoxState& state, UINT id, size_t& choice)
{
    const size_t count = state.buttons.size();
    for (size_t i = 0; i < count; ++i) {
        if (id == ButtonId(i, count)) {
            choice = i;
            return true;
        }
    }
    if (id == IDCANCEL) {
        choice = count - 1;
        return true;
    }
    if (id == IDOK) {
        choice = count - 1;
        for (size_t i = 0; i < count; ++i) {
            if (state.buttons[i] == GetFocus())
                choice = i;
        }
        return true;
    }
    return false;
}

const wchar_t* IconFor(MessageBoxStyle style)
{
    switch (style) {
    case MessageBoxStyle::Error:
        return IDI_ERROR;
    case MessageBoxStyle::Warning:
        return IDI_WARNING;
    case MessageBoxStyle::Information:
    case MessageBoxStyle::Notice:
        return IDI_INFORMATION;
    case MessageBoxStyle::Plain:
        break;
    }
    return nullptr;
}

// White behind the text, the dialog colour behind the button.
void PaintBackground(HWND box, HDC dc, int bandTop)
{
    RECT rc;
    GetClientRect(box, &rc);
    RECT upper{rc.left, rc.top, rc.right, bandTop};
    RECT band{rc.left, bandTop, rc.right, rc.bottom};
    FillRect(dc, &upper, GetSysColorBrush(COLOR_WINDOW));
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<MessageBoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_COMMAND:
        // A button (clicked, or Space), Enter or Escape.
        if (state && !state->buttons.empty() && ChoiceOf(*state, LOWORD(wParam), state->choice)) {
            state->dismissed = true;
            return 0;
        }
        break;
    case WM_CLOSE:
        if (state) {
            state->choice = state->buttons.empty() ? 0 : state->buttons.size() - 1;
            state->dismissed = true;
        }
        return 0;  // the loop's owner destroys the box
    case WM_DESTROY:
        if (state)
            state->dismissed = true;
        break;
    case WM_SETFOCUS:
        if (state && state->button)
            SetFocus(state->button);
        return 0;
    case WM_ERASEBKGND:
        PaintBackground(hwnd, reinterpret_cast<HDC>(wParam), state ? state->bandTop : 0);
        return TRUE;
    case WM_CTLCOLORSTATIC: {
        auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterBoxClass()
{
    // Runs once per process, and a failure is remembered too. A class that already exists counts
    // as success.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = BoxProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kSkinMessageBoxClass;
        return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// The size the text static needs, wrapped as the static wraps it.
SIZE MeasureText(HFONT font, const wchar_t* text)
{
    CWindowDC screen(nullptr);
    CSelectObject selected(screen.m_hDC, font);
    // Empty text is measured as one space, so it still takes up the height of a line.
    const wchar_t* shown = text && *text ? text : L" ";
    RECT rc{0, 0, kMaxTextWidth, 0};
    // The width is a wrapping limit, not a hard one: a single word longer than it widens the
    // rectangle. DT_NOPREFIX matches the static's SS_NOPREFIX, so '&' is measured as a visible
    // character.
    DrawTextW(screen.m_hDC, shown, -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return {rc.right + 1, rc.bottom};
}

BoxLayout Layout(HFONT font, const wchar_t* text, bool hasIcon, size_t buttonCount)
{
    const int buttonsWidth = static_cast<int>(buttonCount) * (kButtonWidth + kButtonGap) - kButtonGap;
    const SIZE textSize = MeasureText(font, text);
    const int iconWidth = hasIcon ? GetSystemMetrics(SM_CXICON) : 0;
    const int iconHeight = hasIcon ? GetSystemMetrics(SM_CYICON) : 0;
    const int textLeft = kMargin + (hasIcon ? iconWidth + kIconGap : 0);
    const int content = std::max<int>(textSize.cy, iconHeight);
    BoxLayout layout{};
    layout.client.cx = std::max(
        {textLeft + static_cast<int>(textSize.cx) + kMargin, buttonsWidth + 2 * kMargin, kMinClientWidth});
    const int iconTop = kMargin + (content - iconHeight) / 2;
    layout.icon = {kMargin, iconTop, kMargin + iconWidth, iconTop + iconHeight};
    const int textTop = kMargin + (content - static_cast<int>(textSize.cy)) / 2;
    layout.text = {textLeft, textTop, textLeft + textSize.cx, textTop + textSize.cy};
    layout.bandTop = kMargin + content + kMargin;
    const int buttonLeft = (layout.client.cx - buttonsWidth) / 2;
    const int buttonTop = layout.bandTop + kBandPadding;
    layout.buttons = {buttonLeft, buttonTop, buttonLeft + buttonsWidth, buttonTop + kButtonHeight};
    layout.client.cy = layout.buttons.bottom + kBandPadding;
    return layout;
}

// Centred on the owner (the work area without one), kept on its monitor.
POINT Placement(HWND owner, SIZE outer)
{
    HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const RECT work = info.rcWork;
    RECT around = work;
    // A minimised owner has no useful position on screen, so the box is centred on the work area
    // of its monitor.
    if (owner && !IsIconic(owner))
        GetWindowRect(owner, &around);
    LONG x = around.left + (around.right - around.left - outer.cx) / 2;
    LONG y = around.top + (around.bottom - around.top - outer.cy) / 2;
    // The left and top edges win when the box is larger than the work area, so the caption stays
    // reachable. With a work area from 0 to 1920 and a box 300 wide, a centred x of 1750 becomes
    // 1620.
    x = std::max(work.left, std::min(x, work.right - outer.cx));
    y = std::max(work.top, std::min(y, work.bottom - outer.cy));
    return {x, y};
}

HWND AddChild(HWND box, const wchar_t* cls, const wchar_t* text, DWORD style, const RECT& rc, UINT id,
              HFONT font)
{
    HWND child = CreateWindowExW(
        0, cls, text, WS_CHILD | WS_VISIBLE | style, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
        box, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // The control uses the font without owning it.
    if (child && font)
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

}  // namespace

HWND CreateMessageBoxWindow(HWND owner, const wchar_t* caption, const wchar_t* text, MessageBoxStyle style,
                            const std::vector<std::wstring>& buttonTexts, HFONT font, MessageBoxState& state)
{
    if (buttonTexts.empty() || !RegisterBoxClass())
        return nullptr;
    const wchar_t* icon = IconFor(style);
    const BoxLayout layout = Layout(font, text, icon != nullptr, buttonTexts.size());
    RECT outer{0, 0, layout.client.cx, layout.client.cy};
    AdjustWindowRectEx(&outer, kBoxStyle, FALSE, kBoxExStyle);
    const SIZE size{outer.right - outer.left, outer.bottom - outer.top};
    const POINT at = Placement(owner, size);
    state.bandTop = layout.bandTop;
    HWND box = CreateWindowExW(kBoxExStyle, kSkinMessageBoxClass,
                               caption && *caption ? caption : kDefaultCaption, kBoxStyle, at.x, at.y,
                               size.cx, size.cy, owner, nullptr, GetModuleHandleW(nullptr), &state);
    if (!box)
        return nullptr;
    if (icon) {
        if (HWND picture = AddChild(box, L"STATIC", nullptr, SS_ICON, layout.icon, 0, nullptr))
            SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
    }
    AddChild(box, L"STATIC", text ? text : L"", SS_LEFT | SS_NOPREFIX, layout.text, kTextId, font);
    const size_t count = buttonTexts.size();
    for (size_t i = 0; i < count; ++i) {
        const int left = layout.buttons.left + static_cast<int>(i) * (kButtonWidth + kButtonGap);
        const RECT rc{left, layout.buttons.top, left + kButtonWidth, layout.buttons.bottom};
        const DWORD kind = i + 1 == count ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        HWND button = AddChild(box, L"BUTTON", buttonTexts[i].c_str(), WS_TABSTOP | kind, rc, ButtonId(i, count), font);
        if (!button) {
            DestroyWindow(box);
            return nullptr;
        }
        state.buttons.push_back(button);
    }
    state.button = state.buttons.back();
    state.choice = count - 1;
    return box;
}
