// The skin object of one popup menu window (class "#32768"): layered, its
// border replaced by a frame band painted from the background image, its
// shape cut by the colour key, its background painted behind the items.
// The manager's window map owns it; the window finds it through the
// property kSkinMenuProp (inside one of its own messages, through the map).
#pragma once

#include <windows.h>

#include "Gdi.h"
#include "SkinMenuPictures.h"
#include "SkinMenuStyle.h"

#include <vector>

inline constexpr wchar_t kSkinMenuProp[] = L"CSkinMenuSB";

class CSkinMenuWnd {
public:
    // Sets the window property to this object.
    explicit CSkinMenuWnd(HWND hWnd);
    ~CSkinMenuWnd();
    CSkinMenuWnd(const CSkinMenuWnd&) = delete;
    CSkinMenuWnd& operator=(const CSkinMenuWnd&) = delete;

    LRESULT CallOldProc(UINT message, WPARAM wParam, LPARAM lParam);
    void InitLayered();                          // at WM_CREATE
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    void OnWindowPosChanging(WINDOWPOS* pPos);

    // Frame painting.
    void BuildFrameBitmap();                     // for the window's size
    void BuildFrameBitmap(SIZE size);
    void UpdateRegion();
    // The frame picture and the shape for the size the window is about to
    // be shown at, while it is still hidden: no repaint, no second layout.
    void ShapeBeforeShow(SIZE size);
    // The window has an area and no frame picture of its size.
    bool NeedsFrameBitmap() const;
    // A frame picture and a shape for the window's size, where it has none.
    void FollowSize();
    void PaintFrame(HDC hDC);                    // null: the window's own DC
    void PaintBackground(HDC hDC);               // null: the client DC
    // A new client background picture of `client` size into m_hbmClient.
    void ComposeBackground(HDC ref, SIZE client);
    void DrawBackgroundImage(HDC hDC);
    // After the menu's own WM_PAINT: the background again where no item is.
    void RepaintAroundItems();

    // The region for `size`; true when it came from the frame picture.
    bool SetShape(SIZE size, BOOL redraw);

    HWND m_hWnd;
    WNDPROC m_pfnOldProc;
    SkinMenuStyle m_style;
    RECT m_rcClient{};
    CSharedBitmap m_hbmClient;                   // last painted client background
    CSharedBitmap m_hbmFrame;                    // window-sized frame picture
    COLORREF m_crFill;
    // The menu the window shows, as it was created with it; null: ask the window.
    HMENU m_hMenu = nullptr;
    // The frame picture and window size the window's shape was last made from.
    HBITMAP m_hShapeFrame = nullptr;
    SIZE m_sizeShape{};
    // Inside a WM_WINDOWPOSCHANGED that may change the window's size.
    bool m_bResizing = false;
    // Messages of the window being handled, nested ones included.
    int m_nBusy = 0;
};

// One copy of an edge strip: at `offset` from the edge's start, the
// strip's first `length` pixels.
struct SkinTileCopy {
    int offset;
    int length;
    bool operator==(const SkinTileCopy& o) const { return offset == o.offset && length == o.length; }
};

// How an edge of `length` pixels is tiled with a strip of `tile` pixels:
// whole copies from the start, then the strip's head for the remainder.
// Nothing for a non-positive length or tile.
std::vector<SkinTileCopy> TileEdge(int length, int tile);

// The procedure attached menu windows run while they carry their object.
LRESULT CALLBACK SkinMenuWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
