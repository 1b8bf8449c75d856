// What a skinned popup menu window shows besides its items, all cut from
// the manager's background image: the frame band in the non-client area,
// the window's shape (the frame's key-coloured pixels cut away) and the
// client background in nine parts.
#include "SkinMenuMgr.h"

#include "DibPixels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr UINT kDcxUseStyle = 0x10000;  // the window's own clipping style
constexpr UINT kMenuGetHmenu = 0x01E1;  // MN_GETHMENU: the menu a popup window shows

SIZE WindowSize(HWND hWnd)
{
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

SIZE BitmapSize(HBITMAP hBitmap)
{
    BITMAP bm{};
    GetObjectW(hBitmap, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

void FillSolid(HDC hDC, const RECT& rc, COLORREF colour)
{
    SetBkColor(hDC, colour);
    ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

// One frame edge: `across` is the band's position and thickness (same in
// image and window), `along` where the edge starts in the window and in
// the image, with the window's length L and the strip's length T.
struct EdgeCopy {
    bool vertical;
    int dstAcross, srcAcross, thickness;
    int dstStart, srcStart, length, tile;
};

void CopyEdge(HDC dst, HDC src, const EdgeCopy& e)
{
    for (const SkinTileCopy& c : TileEdge(e.length, e.tile)) {
        if (e.vertical)
            BitBlt(dst, e.dstAcross, e.dstStart + c.offset, e.thickness, c.length, src, e.srcAcross,
                   e.srcStart, SRCCOPY);
        else
            BitBlt(dst, e.dstStart + c.offset, e.dstAcross, c.length, e.thickness, src, e.srcStart,
                   e.srcAcross, SRCCOPY);
    }
}

// Edges first, then the corners over their ends.
void ComposeFrame(HDC dst, HDC src, const SkinMenuStyle& s, int w, int h, int iw, int ih)
{
    const RECT& f = s.rcFrame;
    const RECT& k = s.rcCorner;
    const int tv = ih - k.top - k.bottom, lv = h - k.top - k.bottom;
    const int th = iw - k.left - k.right, lh = w - k.left - k.right;
    CopyEdge(dst, src, {true, 0, 0, f.left, k.top, k.top, lv, tv});
    CopyEdge(dst, src, {true, w - f.right, iw - f.right, f.right, k.top, k.top, lv, tv});
    CopyEdge(dst, src, {false, 0, 0, f.top, k.left, k.left, lh, th});
    CopyEdge(dst, src, {false, h - f.bottom, ih - f.bottom, f.bottom, k.left, k.left, lh, th});
    BitBlt(dst, 0, 0, k.left, k.top, src, 0, 0, SRCCOPY);
    BitBlt(dst, 0, h - k.bottom, k.left, k.bottom, src, 0, ih - k.bottom, SRCCOPY);
    BitBlt(dst, w - k.right, 0, k.right, k.top, src, iw - k.right, 0, SRCCOPY);
    BitBlt(dst, w - k.right, h - k.bottom, k.right, k.bottom, src, iw - k.right, ih - k.bottom, SRCCOPY);
}

// Frame pixels read from the bitmap: the window may have grown past it.
struct FramePixels {
    std::vector<uint32_t> pixels;
    SIZE size;
    uint32_t key;
    bool IsKey(int x, int y) const
    {
        return x < size.cx && y < size.cy &&
               (pixels[static_cast<size_t>(y) * size.cx + x] & 0xFFFFFFu) == key;
    }
};

// Cuts each run of key pixels in columns [x0, x1) of row y out of rgn.
void CutKeyRuns(HRGN rgn, const FramePixels& frame, int y, int x0, int x1)
{
    for (int x = x0; x < x1;) {
        if (!frame.IsKey(x, y)) {
            ++x;
            continue;
        }
        int end = x + 1;
        while (end < x1 && frame.IsKey(end, y))
            ++end;
        CRgn run(CreateRectRgn(x, y, end, y + 1));
        CombineRgn(rgn, rgn, run.GetSafeHandle(), RGN_DIFF);
        x = end;
    }
}

// Only the band is visited: key pixels of the corners inside the client stay.
void CutKeyPixels(HRGN rgn, const FramePixels& frame, const RECT& f, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        const bool fullRow = y < f.top || y >= h - f.bottom;
        const int leftEnd = std::min<int>(f.left, w);
        const int rightStart = std::max<int>(w - f.right, 0);
        if (fullRow || rightStart <= leftEnd) {
            CutKeyRuns(rgn, frame, y, 0, w);
        } else {
            CutKeyRuns(rgn, frame, y, 0, leftEnd);
            CutKeyRuns(rgn, frame, y, rightStart, w);
        }
    }
}

bool HasRegion(HWND hWnd, HRGN rgn)
{
    CRgn current(CreateRectRgn(0, 0, 0, 0));
    return GetWindowRgn(hWnd, current.GetSafeHandle()) != ERROR && EqualRgn(current.GetSafeHandle(), rgn);
}

void SetRegion(HWND hWnd, CRgn& rgn, BOOL redraw)
{
    // A menu is moved and sized several times while it opens, mostly to the
    // same shape; setting a region costs milliseconds and makes the system
    // recompute the frame, so the same shape is not set again.
    if (HasRegion(hWnd, rgn.GetSafeHandle()))
        return;
    // The window owns a region it has taken; one it refused is still ours.
    if (SetWindowRgn(hWnd, rgn.GetSafeHandle(), redraw))
        rgn.Detach();
}

// A finished picture copied to (x, y) through the manager's work DC.
void CopyPicture(HDC target, int x, int y, HBITMAP picture)
{
    HDC work = CSkinMenuMgr::GetInstance()->WorkDC();
    if (!work)
        return;
    const SIZE size = BitmapSize(picture);
    CSelectObject sel(work, picture);
    BitBlt(target, x, y, size.cx, size.cy, work, 0, 0, SRCCOPY);
}

}  // namespace

std::vector<SkinTileCopy> TileEdge(int length, int tile)
{
    std::vector<SkinTileCopy> copies;
    if (length <= 0 || tile <= 0)
        return copies;
    const int whole = length / tile;
    for (int i = 0; i < whole; ++i)
        copies.push_back({i * tile, tile});
    if (length % tile)
        copies.push_back({whole * tile, length % tile});
    return copies;
}

void CSkinMenuWnd::BuildFrameBitmap() { BuildFrameBitmap(WindowSize(m_hWnd)); }

void CSkinMenuWnd::BuildFrameBitmap(SIZE size)
{
    m_hbmFrame.DeleteObject();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    HDC ref = GetDCEx(m_hWnd, nullptr, DCX_CACHE);
    if (!ref)
        return;
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    {
        CMemoryDC mem(ref);
        CBitmap frame;
        if (frame.CreateCompatibleBitmap(ref, size.cx, size.cy)) {
            CSelectObject selFrame(mem.GetSafeHdc(), frame.GetSafeHandle());
            FillSolid(mem.GetSafeHdc(), {0, 0, size.cx, size.cy}, m_crFill);
            if (mgr->m_bmpBackground) {
                CMemoryDC image(ref);
                CSelectObject selImage(image.GetSafeHdc(), mgr->m_bmpBackground.GetSafeHandle());
                ComposeFrame(mem.GetSafeHdc(), image.GetSafeHdc(), m_style, size.cx, size.cy,
                             mgr->m_bmBackground.bmWidth, mgr->m_bmBackground.bmHeight);
            }
        }
        m_hbmFrame.Attach(frame.Detach());
    }
    ReleaseDC(m_hWnd, ref);
}

bool CSkinMenuWnd::NeedsFrameBitmap() const
{
    const SIZE window = WindowSize(m_hWnd);
    if (window.cx <= 0 || window.cy <= 0)
        return false;
    if (!m_hbmFrame)
        return true;
    const SIZE frame = BitmapSize(m_hbmFrame.GetSafeHandle());
    return frame.cx != window.cx || frame.cy != window.cy;
}

void CSkinMenuWnd::FollowSize()
{
    // The picture made before the show already has this size, and a window
    // without area (laid out again while hidden) shows none.
    if (NeedsFrameBitmap())
        BuildFrameBitmap();
    UpdateRegion();
}

void CSkinMenuWnd::UpdateRegion()
{
    const SIZE size = WindowSize(m_hWnd);
    // The menu is moved and sized several times while it opens, mostly to
    // the size its shape was made for: that shape still holds.
    RECT box{};
    if (m_hbmFrame && m_hbmFrame.GetSafeHandle() == m_hShapeFrame && size.cx == m_sizeShape.cx &&
        size.cy == m_sizeShape.cy && GetWindowRgnBox(m_hWnd, &box) != ERROR)
        return;
    if (SetShape(size, TRUE))
        PaintFrame(nullptr);
}

void CSkinMenuWnd::ShapeBeforeShow(SIZE size)
{
    CSkinMenuPictures& pictures = CSkinMenuMgr::GetInstance()->m_pictures;
    CRgn shape;
    if (pictures.FindFrame(size, m_hbmFrame, shape)) {
        SetRegion(m_hWnd, shape, FALSE);
        m_hShapeFrame = m_hbmFrame.GetSafeHandle();
        m_sizeShape = size;
        return;
    }
    BuildFrameBitmap(size);
    if (!SetShape(size, FALSE))
        return;
    shape.Attach(CreateRectRgn(0, 0, 0, 0));
    if (shape && GetWindowRgn(m_hWnd, shape.GetSafeHandle()) != ERROR)
        pictures.KeepFrame(size, m_hbmFrame, shape.GetSafeHandle());
}

bool CSkinMenuWnd::SetShape(SIZE size, BOOL redraw)
{
    // A window without area has nothing to shape; a region set on it (the
    // menu window at its creation) only makes the system lay it out again.
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    m_hShapeFrame = nullptr;
    CRgn rgn(CreateRectRgn(0, 0, size.cx, size.cy));
    if (!CSkinMenuMgr::GetInstance()->m_bmpBackground) {
        SetRegion(m_hWnd, rgn, FALSE);
        return false;
    }
    if (!m_hbmFrame) {
        SetRegion(m_hWnd, rgn, redraw);  // moved before its first size
        return false;
    }
    FramePixels frame;
    frame.size = BitmapSize(m_hbmFrame.GetSafeHandle());
    frame.key = ToDibPixel(m_style.crTransparent);
    bool read;
    {
        HDC borrowed = GetDC(m_hWnd);
        CMemoryDC mem(borrowed);
        ReleaseDC(m_hWnd, borrowed);
        read = ReadBitmapPixels(mem.GetSafeHdc(), m_hbmFrame.GetSafeHandle(), frame.size.cx, frame.size.cy,
                                frame.pixels);
    }
    if (!read)
        frame.size = {0, 0};
    CutKeyPixels(rgn.GetSafeHandle(), frame, m_style.rcFrame, size.cx, size.cy);
    SetRegion(m_hWnd, rgn, redraw);
    m_hShapeFrame = m_hbmFrame.GetSafeHandle();
    m_sizeShape = size;
    return true;
}

void CSkinMenuWnd::PaintFrame(HDC hDC)
{
    RECT rcWindow{}, rcClient{};
    GetWindowRect(m_hWnd, &rcWindow);
    GetClientRect(m_hWnd, &rcClient);
    ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rcClient.left));
    ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rcClient.right));
    OffsetRect(&rcClient, -rcWindow.left, -rcWindow.top);

    HDC target = hDC ? hDC : GetDCEx(m_hWnd, nullptr, DCX_WINDOW | kDcxUseStyle);
    if (target && m_hbmFrame) {
        const int saved = SaveDC(target);
        // The client area keeps what the menu drew (or printed) there.
        ExcludeClipRect(target, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
        CopyPicture(target, 0, 0, m_hbmFrame.GetSafeHandle());
        RestoreDC(target, saved);
    }
    if (!hDC && target)
        ReleaseDC(m_hWnd, target);
}

void CSkinMenuWnd::PaintBackground(HDC hDC)
{
    HDC target = hDC ? hDC : GetDC(m_hWnd);
    if (!target)
        return;
    GetClientRect(m_hWnd, &m_rcClient);
    const SIZE client{m_rcClient.right - m_rcClient.left, m_rcClient.bottom - m_rcClient.top};
    CSkinMenuPictures& pictures = CSkinMenuMgr::GetInstance()->m_pictures;
    if (!pictures.FindBackground(client, m_hbmClient)) {
        ComposeBackground(target, client);
        if (m_hbmClient)
            pictures.KeepBackground(client, m_hbmClient);
    }
    // Composed off-screen and copied in one step: never half drawn.
    if (m_hbmClient)
        CopyPicture(target, m_rcClient.left, m_rcClient.top, m_hbmClient.GetSafeHandle());
    if (!hDC)
        ReleaseDC(m_hWnd, target);
}

void CSkinMenuWnd::ComposeBackground(HDC ref, SIZE client)
{
    m_hbmClient.DeleteObject();
    CBitmap picture;
    if (client.cx <= 0 || client.cy <= 0 || !picture.CreateCompatibleBitmap(ref, client.cx, client.cy))
        return;
    {
        CMemoryDC mem(ref);
        CSelectObject sel(mem.GetSafeHdc(), picture.GetSafeHandle());
        FillSolid(mem.GetSafeHdc(), m_rcClient, m_crFill);
        DrawBackgroundImage(mem.GetSafeHdc());
    }
    m_hbmClient.Attach(picture.Detach());
}

void CSkinMenuWnd::DrawBackgroundImage(HDC hDC)
{
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    if (!mgr->m_bmpBackground)
        return;
    const int iw = mgr->m_bmBackground.bmWidth, ih = mgr->m_bmBackground.bmHeight;
    const int cw = m_rcClient.right - m_rcClient.left, ch = m_rcClient.bottom - m_rcClient.top;
    const RECT& f = m_style.rcFrame;
    const RECT& c = m_style.rcContent;
    const int top = f.top + m_style.nHeaderHeight;
    const int sx[4] = {f.left, f.left + c.left, iw - f.right - c.right, iw - f.right};
    const int sy[4] = {top, top + c.top, ih - f.bottom - c.bottom, ih - f.bottom};
    const int dx[4] = {0, c.left, cw - c.right, cw};
    const int dy[4] = {0, c.top, ch - c.bottom, ch};

    CMemoryDC image(hDC);
    CSelectObject sel(image.GetSafeHdc(), mgr->m_bmpBackground.GetSafeHandle());
    auto stretch = [&](int i, int j) {
        const int w = dx[i + 1] - dx[i], h = dy[j + 1] - dy[j];
        const int sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
        // A negative size would mirror the cell: a client smaller than its margins skips it.
        if (w > 0 && h > 0 && sw > 0 && sh > 0)
            StretchBlt(hDC, dx[i], dy[j], w, h, image.GetSafeHdc(), sx[i], sy[j], sw, sh, SRCCOPY);
    };
    auto corner = [&](int i, int j) {
        BitBlt(hDC, dx[i], dy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j], image.GetSafeHdc(), sx[i],
               sy[j], SRCCOPY);
    };
    stretch(1, 1);
    stretch(0, 1);
    stretch(1, 0);
    stretch(2, 1);
    stretch(1, 2);
    corner(0, 0);
    corner(2, 0);
    corner(0, 2);
    corner(2, 2);
}

void CSkinMenuWnd::RepaintAroundItems()
{
    // Some systems' menus fill their whole client and draw a border of
    // their own in it when they paint, over the background laid at erase
    // time. The items are kept; separators, whose picture lets the
    // background show through, are laid on it again.
    if (!m_hbmClient)
        return;
    auto menu = m_hMenu ? m_hMenu : reinterpret_cast<HMENU>(SendMessageW(m_hWnd, kMenuGetHmenu, 0, 0));
    HDC target = GetDC(m_hWnd);
    if (!target)
        return;
    std::vector<DRAWITEMSTRUCT> separators;
    const int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (!GetMenuItemRect(nullptr, menu, i, &item))
            continue;
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&item), 2);
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE | MIIM_DATA;
        GetMenuItemInfoW(menu, i, TRUE, &mii);
        // A separator another owner draws is that owner's, like any item.
        if ((mii.fType & MFT_SEPARATOR) && (mii.fType & MFT_OWNERDRAW) &&
            CSkinMenuMgr::GetInstance()->IsSkinItem(mii.dwItemData))
            separators.push_back({ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(menu), target, item,
                                  mii.dwItemData});
        else
            ExcludeClipRect(target, item.left, item.top, item.right, item.bottom);
    }
    CopyPicture(target, m_rcClient.left, m_rcClient.top, m_hbmClient.GetSafeHandle());
    for (DRAWITEMSTRUCT& dis : separators)
        CSkinMenuMgr::GetInstance()->DrawItem(&dis);
    ReleaseDC(m_hWnd, target);
}
