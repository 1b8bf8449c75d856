/*
 * Keeps the window-to-object pairs in one hash map, without locking.
 */
#include "WndMap.h"

#include <unordered_map>

namespace {

// Only the user-interface thread touches it.
std::unordered_map<HWND, CWnd*>& Map()
{
    // Built on first use, so it does not depend on the initialisation order of globals.
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

}  // namespace

void WndMapAdd(HWND hwnd, CWnd* wnd) { Map()[hwnd] = wnd; }

void WndMapRemove(HWND hwnd) { Map().erase(hwnd); }

CWnd* WndMapFind(HWND hwnd)
{
    auto it = Map().find(hwnd);
    return it == Map().end() ? nullptr : it->second;
}
