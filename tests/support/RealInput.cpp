/*
 * Builds a whole key sequence as an INPUT array and hands it to SendInput in one call, so no other
 * input lands between its events.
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
    // Releases in reverse order of pressing: Alt, Shift gives Alt down, Shift down, key down, key
    // up, Shift up, Alt up.
    for (auto m = modifiers.end(); m != modifiers.begin();)
        events.push_back(KeyEvent(*--m, true));
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    return sent == events.size();
}

bool HoldKey(WORD key, int downs)
{
    // A count of 3 gives four events; a negative one would become a huge size in the cast.
    std::vector<INPUT> events(static_cast<size_t>(downs), KeyEvent(key, false));
    events.push_back(KeyEvent(key, true));
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    return sent == events.size();
}
