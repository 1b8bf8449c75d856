// Owner-drawn menu items: converting a menu tree, measuring its items and
// painting them from the menu images. Everything is painted straight into
// the DC the system hands over, backdrop first, then icon column, text and
// submenu arrow.
#include <cwchar>
#include <memory>

#include "SkinMenuMgr.h"

namespace {

constexpr UINT kReadMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
// The identifier and the state are left as the menu has them.
constexpr UINT kWriteMask = MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
constexpr int kTextChars = 260;

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

// The three slices of an image that has end caps: both caps keep their
// size and the colour key, the middle is stretched from a two-column strip.
// h rows are taken for the caps at the left and in the middle, hRight for
// the right cap.
void DrawCappedImage(HDC hDC, const CSkinKeyedImage& image, const BITMAP& size, const RECT& rc, int cap, int h,
                     int hRight)
{
    image.Draw(hDC, rc.left, rc.top, cap, h, 0, 0);
    image.Stretch(hDC, rc.left + cap, rc.top, Width(rc) - 2 * cap, h, cap, 0, 2, h);
    image.Draw(hDC, rc.right - cap, rc.top, cap, hRight, size.bmWidth - cap, 0);
}

// An unselected item's backdrop: the icon column, a stretched middle and
// the right end, all cut from the background image's rows from rcContent.top
// on, inside its frame band.
void DrawItemBackground(const CSkinMenuMgr& mgr, HDC hDC, const RECT& rc)
{
    const SkinMenuStyle& st = mgr.m_style;
    const int k = st.rcContent.left, r = st.rcContent.right, y0 = st.rcContent.top;
    const int f = st.rcFrame.left, bw = mgr.m_bmBackground.bmWidth, h = Height(rc);
    const CSkinKeyedImage& image = mgr.m_keyedBackground;
    image.Draw(hDC, rc.left, rc.top, k, h, f, y0);
    image.Stretch(hDC, rc.left + k, rc.top, Width(rc) - k - r, h, f + k, y0, 2, h);
    image.Draw(hDC, rc.right - r, rc.top, r, h, bw - st.rcFrame.right - r, y0);
}

void DrawBackdrop(const CSkinMenuMgr& mgr, HDC hDC, const RECT& rc, UINT state)
{
    if (state & ODS_SELECTED) {
        int h = Height(rc) < mgr.m_bmSelected.bmHeight ? Height(rc) : mgr.m_bmSelected.bmHeight;
        DrawCappedImage(hDC, mgr.m_keyedSelected, mgr.m_bmSelected, rc, mgr.m_style.nCapWidth, h, h);
    } else if (mgr.m_bmpBackground) {
        DrawItemBackground(mgr, hDC, rc);
    }
}

// An item's own bitmap at its own size, with the colour key.
void DrawItemBitmap(HDC hDC, HBITMAP bitmap, int x, int y, COLORREF key)
{
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    CMemoryDC src(hDC);
    CSelectObject select(src.GetSafeHdc(), bitmap);
    TransparentBlt(hDC, x, y, bm.bmWidth, bm.bmHeight, src.GetSafeHdc(), 0, 0, bm.bmWidth, bm.bmHeight, key);
}

// A check-mark bitmap centred in the icon column.
void DrawCentredBitmap(const CSkinMenuMgr& mgr, HDC hDC, HBITMAP bitmap, const RECT& rc)
{
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    DrawItemBitmap(hDC, bitmap, rc.left + (mgr.m_style.rcContent.left - bm.bmWidth) / 2,
                   rc.top + (Height(rc) - bm.bmHeight) / 2, mgr.m_style.crTransparent);
}

// A window menu marks its commands by identifier and shows nothing else.
void DrawSystemGlyph(CSkinMenuMgr& mgr, HDC hDC, UINT id, const RECT& glyph, BOOL selected, BOOL grayed)
{
    switch (id) {
    case SC_MINIMIZE: mgr.DrawMinimizeGlyph(hDC, glyph, selected, grayed); break;
    case SC_MAXIMIZE: mgr.DrawMaximizeGlyph(hDC, glyph, selected, grayed); break;
    case SC_RESTORE: mgr.DrawRestoreGlyph(hDC, glyph, selected, grayed); break;
    case SC_CLOSE: mgr.DrawCloseGlyph(hDC, glyph, selected, grayed); break;
    default: break;
    }
}

void DrawIconColumn(CSkinMenuMgr& mgr, const SkinMenuItem& item, HDC hDC, HMENU menu, const RECT& rc, UINT state)
{
    const RECT glyph{rc.left, rc.top, rc.left + 10, rc.bottom};
    const BOOL selected = (state & ODS_SELECTED) && !(state & ODS_GRAYED);
    const BOOL grayed = (state & ODS_GRAYED) != 0;
    const COLORREF key = mgr.m_style.crTransparent;
    if (mgr.m_bSystemMenu) {
        DrawSystemGlyph(mgr, hDC, GetMenuItemID(menu, item.nPosition), glyph, selected, grayed);
    } else if ((item.fType & MFT_RADIOCHECK) && (state & ODS_CHECKED)) {
        mgr.DrawRadioGlyph(hDC, glyph, selected, grayed);
    } else if (state & ODS_CHECKED) {
        mgr.DrawCheckGlyph(hDC, glyph, selected, grayed);
    } else if (item.hbmpItem) {
        DrawItemBitmap(hDC, item.hbmpItem, rc.left + 3, rc.top, key);
    } else {
        if (item.hbmpChecked)
            DrawCentredBitmap(mgr, hDC, item.hbmpChecked, rc);
        if (item.hbmpUnchecked)
            DrawCentredBitmap(mgr, hDC, item.hbmpUnchecked, rc);
    }
}

// Items are as tall as the selected-item picture; without one, as tall as
// the system's own menu items, not 0 pixels (which no one could choose).
UINT ItemHeight(const BITMAP& selected)
{
    return selected.bmHeight > 0 ? static_cast<UINT>(selected.bmHeight) : static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
}

bool HasArrow(const CSkinMenuMgr& mgr, HMENU menu, int position)
{
    return GetSubMenu(menu, position) != nullptr && mgr.m_bmpArrow;
}

// The label left-aligned and the accelerator right-aligned in one rectangle.
void DrawItemText(const CSkinMenuMgr& mgr, const SkinMenuItem& item, HDC hDC, HMENU menu, const RECT& rc, UINT state)
{
    WCHAR text[kTextChars] = {};
    GetMenuStringW(menu, item.nPosition, text, kTextChars, MF_BYPOSITION);
    if (!text[0])
        return;
    WCHAR label[kTextChars], accel[kTextChars];
    CSkinMenuMgr::SplitMenuText(text, label, accel);
    const SkinMenuStyle& st = mgr.m_style;
    RECT rcText{rc.left + st.rcContent.left + 3, rc.top - 1, rc.right - 4, rc.bottom - 1};
    if (HasArrow(mgr, menu, item.nPosition))
        rcText.right -= mgr.m_bmArrow.bmWidth;
    CSelectObject font(hDC, mgr.m_hMenuFont);
    int oldMode = SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, (state & ODS_GRAYED) ? st.crDisabledText : (state & ODS_SELECTED) ? st.crSelectedText : st.crText);
    DrawTextW(hDC, label, -1, &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (accel[0])
        DrawTextW(hDC, accel, -1, &rcText, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(hDC, oldMode);
}

// Converts one item; false when the menu refused the owner-drawn form.
bool ConvertItem(CSkinMenuMgr& mgr, HMENU hMenu, int position, MENUITEMINFOW& mii)
{
    auto owned = std::make_unique<SkinMenuItem>();
    SkinMenuItem* item = owned.get();
    mgr.m_mapItems.emplace(item, std::move(owned));
    item->fType = mii.fType;
    item->nPosition = position;
    item->hbmpItem = mii.hbmpItem;
    item->hbmpChecked = mii.hbmpChecked;
    item->hbmpUnchecked = mii.hbmpUnchecked;
    GetMenuStringW(hMenu, position, item->szText, 200, MF_BYPOSITION);
    mii.fMask = kWriteMask;
    mii.fType |= MFT_OWNERDRAW;
    mii.dwItemData = reinterpret_cast<ULONG_PTR>(item);
    mii.dwTypeData = item->szText;
    mii.cch = static_cast<UINT>(wcslen(item->szText));
    if (SetMenuItemInfoW(hMenu, position, TRUE, &mii))
        return true;
    mgr.m_mapItems.erase(item);
    return false;
}

} // namespace

void CSkinMenuMgr::ConvertMenu(HMENU hMenu)
{
    const int count = GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = kReadMask;
        mii.cch = 200;
        GetMenuItemInfoW(hMenu, i, TRUE, &mii);
        // Someone else draws it, with data of its own: leave it and its submenu alone.
        if (mii.fType & MFT_OWNERDRAW)
            continue;
        HMENU submenu = GetSubMenu(hMenu, i);
        if (!ConvertItem(*this, hMenu, i, mii))
            return;
        if (submenu)
            ConvertMenu(submenu);
    }
}

void CSkinMenuMgr::SplitMenuText(const WCHAR* pszText, WCHAR* pszLabel, WCHAR* pszAccel)
{
    const WCHAR* tab = wcschr(pszText, L'\t');
    const size_t labelLength = tab ? static_cast<size_t>(tab - pszText) : wcslen(pszText);
    wmemcpy(pszLabel, pszText, labelLength);
    pszLabel[labelLength] = L'\0';
    const WCHAR* accel = tab ? tab + 1 : L"";
    wmemcpy(pszAccel, accel, wcslen(accel) + 1);
}

void CSkinMenuMgr::MeasureItem(MEASUREITEMSTRUCT* pMis)
{
    const auto* item = reinterpret_cast<const SkinMenuItem*>(pMis->itemData);
    if (!item || item->nPosition > 200) {
        m_nMaxItemWidth = 300;
        pMis->itemWidth = 300;
        pMis->itemHeight = ItemHeight(m_bmSelected);
        return;
    }
    if (item->fType & MFT_SEPARATOR) {
        pMis->itemWidth = 0;
        pMis->itemHeight = m_bmSeparator.bmHeight;
        return;
    }
    if (item->szText[0]) {
        // A screen DC's own font (the system font, as the desktop DC has
        // it), as the system measured before the skin. The work DC has the
        // same and costs no trip to the window system.
        SIZE extent{};
        GetTextExtentPoint32W(WorkDC(), item->szText, static_cast<int>(wcslen(item->szText)), &extent);
        int w = m_style.rcContent.left + extent.cx + 11;
        if (HasArrow(*this, m_hCurMenu, item->nPosition))
            w += m_bmArrow.bmWidth;
        if (w > m_nMaxItemWidth)
            m_nMaxItemWidth = w;
    }
    pMis->itemWidth = m_nMaxItemWidth;
    pMis->itemHeight = ItemHeight(m_bmSelected);
}

void CSkinMenuMgr::DrawItem(DRAWITEMSTRUCT* pDis)
{
    const auto* item = reinterpret_cast<const SkinMenuItem*>(pDis->itemData);
    if (!item)
        return;
    HDC hDC = pDis->hDC;
    const RECT rc = pDis->rcItem;
    const UINT state = pDis->itemState;
    auto menu = reinterpret_cast<HMENU>(pDis->hwndItem);
    if (item->fType & MFT_SEPARATOR) {
        const int hs = m_bmSeparator.bmHeight;
        DrawCappedImage(hDC, m_keyedSeparator, m_bmSeparator, rc, m_style.nCapWidth, hs,
                        Height(rc) < hs ? Height(rc) : hs);
        return;
    }
    DrawBackdrop(*this, hDC, rc, state);
    DrawIconColumn(*this, *item, hDC, menu, rc, state);
    DrawItemText(*this, *item, hDC, menu, rc, state);
    if (HasArrow(*this, menu, item->nPosition)) {
        DrawSubmenuArrow(hDC, rc, !(state & ODS_GRAYED));
        // The system draws its own arrow after us; keep it off the item.
        ExcludeClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
    }
}
