// The one map from window handles to the objects that hold them.
//
// An object is entered when it subclasses its window and removed when the
// window is destroyed (WM_NCDESTROY) or the object is destroyed first, so a
// window never calls into a freed object. Objects are destroyed by their
// owners (members of the main window in reverse declaration order, after
// the dialog window itself has gone); the map never deletes anything.
#pragma once

#include <windows.h>

class CWnd;

void WndMapAdd(HWND hwnd, CWnd* wnd);
void WndMapRemove(HWND hwnd);
CWnd* WndMapFind(HWND hwnd);
