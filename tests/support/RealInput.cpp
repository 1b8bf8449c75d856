/*
 * Builds lists of INPUT records and hands each list to SendInput in a single call, which keeps
 * other input from slipping in between its events. The helpers fill one record each; the public
 * functions put them in order and report whether the inserted count equals the list's size.
 * Success means queued, not handled: the caller still has to let the target's message loop run.
 */
#include "RealInput.h"

#include <vector>

namespace {

INPUT KeyEvent(WORD key, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

}  // namespace

bool TypeKey(WORD key, std::initializer_list<WORD> modifiers)
{
    std::vector<INPUT> events;
    for (WORD m : modifiers)
        events.push_back(KeyEvent(m, false));
    events.push_back(KeyEvent(key, false));
    events.push_back(KeyEvent(key, true));
    // Released in reverse, like nested brackets: Ctrl, Shift and a key go down in that order and
    // come up key, Shift, Ctrl. `m` starts one past the last modifier, so it is decremented before
    // it is read.
    for (auto m = modifiers.end(); m != modifiers.begin();)
        events.push_back(KeyEvent(*--m, true));
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    return sent == events.size();
}

bool HoldKey(WORD key, int downs)
{
    // `downs` must not be negative, as the cast would turn it into a huge count. 3 gives four
    // events, the key-up included.
    std::vector<INPUT> events(static_cast<size_t>(downs), KeyEvent(key, false));
    events.push_back(KeyEvent(key, true));
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    return sent == events.size();
}

namespace {

INPUT MouseEvent(DWORD flags, LONG dx = 0, LONG dy = 0, DWORD data = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = dx;
    in.mi.dy = dy;
    in.mi.mouseData = data;
    in.mi.dwFlags = flags;
    return in;
}

bool Send(std::vector<INPUT>& events)
{
    return SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT)) == events.size();
}

// Absolute positions are in 65536ths of the screen: rounded up, they map
// back to the same pixel.
LONG Absolute(LONG pixel, int screen) { return static_cast<LONG>((pixel * 65536LL + screen - 1) / screen); }

}  // namespace

bool MoveMouse(POINT screen)
{
    // Absolute coordinates span the primary screen here. At 1920 wide, pixel 100 becomes 3414,
    // which maps back to 100; rounding down to 3413 would give 99.
    std::vector<INPUT> events{MouseEvent(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
                                         Absolute(screen.x, GetSystemMetrics(SM_CXSCREEN)),
                                         Absolute(screen.y, GetSystemMetrics(SM_CYSCREEN)))};
    return Send(events);
}

bool MouseButton(bool bDown, bool bRight)
{
    const DWORD flag = bRight ? (bDown ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                              : (bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    std::vector<INPUT> events{MouseEvent(flag)};
    return Send(events);
}

bool ClickAt(POINT screen, int clicks, std::initializer_list<WORD> modifiers, bool bRight)
{
    if (!MoveMouse(screen))
        return false;
    std::vector<INPUT> events;
    for (WORD m : modifiers)
        events.push_back(KeyEvent(m, false));
    // Two clicks become down, up, down, up in one batch, close enough in time and place for the
    // system to see a double click.
    for (int i = 0; i < clicks; ++i) {
        events.push_back(MouseEvent(bRight ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN));
        events.push_back(MouseEvent(bRight ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP));
    }
    for (auto m = modifiers.end(); m != modifiers.begin();)
        events.push_back(KeyEvent(*--m, true));
    return Send(events);
}

bool TurnWheel(int delta)
{
    // The field is unsigned, so -120 travels as 0xFFFFFF88 and is read back as signed.
    std::vector<INPUT> events{MouseEvent(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(delta))};
    return Send(events);
}
