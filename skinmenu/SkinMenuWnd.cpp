// Placeholder: replaced by the popup menu window skin.
#include "SkinMenuMgr.h"

CSkinMenuWnd::CSkinMenuWnd(HWND hWnd) : m_hWnd(hWnd), m_pfnOldProc(DefWindowProcW), m_crFill(RGB(255, 255, 255)) {}
CSkinMenuWnd::~CSkinMenuWnd() = default;
LRESULT CSkinMenuWnd::CallOldProc(UINT m, WPARAM w, LPARAM l) { return CallWindowProcW(m_pfnOldProc, m_hWnd, m, w, l); }
void CSkinMenuWnd::InitLayered() {}
LRESULT CSkinMenuWnd::OnNcCalcSize(WPARAM, LPARAM) { return 0; }
void CSkinMenuMgr::AttachMenuWnd(HWND, WNDPROC) {}
LRESULT CALLBACK SkinMenuWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
