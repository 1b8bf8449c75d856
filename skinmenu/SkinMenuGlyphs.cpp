// The marks of a skinned menu item: six line marks in the item's text
// colours, and the submenu arrow image recoloured with a system colour.
#include <initializer_list>

#include "SkinMenuMgr.h"

namespace {

// One polyline: a start point, then each point it runs on to.
using Stroke = std::initializer_list<POINT>;

COLORREF GlyphColour(const SkinMenuStyle& style, BOOL bSelected, BOOL bGrayed)
{
    if (bGrayed)
        return style.crDisabledText;
    return bSelected ? style.crSelectedText : style.crText;
}

// Draws the polylines with a pen of its own, selected only meanwhile.
void DrawStrokes(HDC hDC, COLORREF colour, int penWidth, std::initializer_list<Stroke> strokes)
{
    CPen pen(CreatePen(PS_SOLID, penWidth, colour));
    CSelectObject select(hDC, pen.GetSafeHandle());
    for (const Stroke& stroke : strokes) {
        const POINT* p = stroke.begin();
        MoveToEx(hDC, p->x, p->y, nullptr);
        for (++p; p != stroke.end(); ++p)
            LineTo(hDC, p->x, p->y);
    }
}

// The item's vertical middle.
int Middle(const RECT& rc) { return rc.top + (rc.bottom - rc.top) / 2; }

} // namespace

void CSkinMenuMgr::DrawCheckGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed)
{
    const LONG L = rcGlyph.left, C = Middle(rcGlyph);
    DrawStrokes(hDC, GlyphColour(m_style, bSelected, bGrayed), 0,
                {{{L + 5, C}, {L + 7, C + 2}, {L + 13, C - 4}}});
}

void CSkinMenuMgr::DrawRadioGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed)
{
    const LONG C = Middle(rcGlyph), X = rcGlyph.left + (rcGlyph.right - rcGlyph.left) / 2;
    // Six wide vertical strokes side by side make a filled dot.
    DrawStrokes(hDC, GlyphColour(m_style, bSelected, bGrayed), 2,
                {{{X, C - 2}, {X, C + 2}},
                 {{X + 1, C - 3}, {X + 1, C + 3}},
                 {{X + 2, C - 3}, {X + 2, C + 3}},
                 {{X + 3, C - 3}, {X + 3, C + 3}},
                 {{X + 4, C - 3}, {X + 4, C + 3}},
                 {{X + 5, C - 2}, {X + 5, C + 2}}});
}

void CSkinMenuMgr::DrawMinimizeGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed)
{
    const LONG L = rcGlyph.left, C = Middle(rcGlyph);
    DrawStrokes(hDC, GlyphColour(m_style, bSelected, bGrayed), 0,
                {{{L + 8, C}, {L + 15, C}}, {{L + 8, C + 1}, {L + 15, C + 1}}});
}

void CSkinMenuMgr::DrawMaximizeGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed)
{
    const LONG L = rcGlyph.left, C = Middle(rcGlyph);
    // A window outline whose top edge is two pixels thick.
    DrawStrokes(hDC, GlyphColour(m_style, bSelected, bGrayed), 0,
                {{{L + 7, C - 5}, {L + 16, C - 5}, {L + 16, C + 3}, {L + 7, C + 3}, {L + 7, C - 5}},
                 {{L + 7, C - 6}, {L + 17, C - 6}}});
}

void CSkinMenuMgr::DrawRestoreGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed)
{
    const LONG L = rcGlyph.left, C = Middle(rcGlyph);
    // The front window, then the parts of the back window it leaves uncovered.
    DrawStrokes(hDC, GlyphColour(m_style, bSelected, bGrayed), 0,
                {{{L + 7, C}, {L + 15, C}, {L + 15, C + 5}, {L + 7, C + 5}, {L + 7, C}},
                 {{L + 7, C - 1}, {L + 16, C - 1}},
                 {{L + 9, C - 1}, {L + 9, C - 4}, {L + 17, C - 4}, {L + 17, C + 2}, {L + 14, C + 2}}});
}

void CSkinMenuMgr::DrawCloseGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed)
{
    const LONG L = rcGlyph.left, C = Middle(rcGlyph);
    DrawStrokes(hDC, GlyphColour(m_style, bSelected, bGrayed), 2,
                {{{L + 7, C - 5}, {L + 15, C + 3}}, {{L + 7, C + 3}, {L + 15, C - 5}}});
}

void CSkinMenuMgr::DrawSubmenuArrow(HDC hDC, RECT rcItem, BOOL bEnabled)
{
    const int aw = m_bmArrow.bmWidth, ah = m_bmArrow.bmHeight;
    const int left = rcItem.right - aw;
    const int top = rcItem.top + ((rcItem.bottom - rcItem.top) - ah) / 2;
    CMemoryDC fillDC(hDC);
    CBitmap fill;
    fill.CreateCompatibleBitmap(hDC, aw, ah);
    CSelectObject selectFill(fillDC.GetSafeHdc(), fill.GetSafeHandle());
    const RECT rcFill{0, 0, aw, ah};
    FillRect(fillDC.GetSafeHdc(), &rcFill, GetSysColorBrush(bEnabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
    // Inverted twice where the arrow has the key colour, so the item shows
    // through there; elsewhere the arrow's pixel XOR the system colour.
    BitBlt(hDC, left, top, aw, ah, fillDC.GetSafeHdc(), 0, 0, SRCINVERT);
    m_keyedArrow.Draw(hDC, left, top, aw, ah, 0, 0);
    BitBlt(hDC, left, top, aw, ah, fillDC.GetSafeHdc(), 0, 0, SRCINVERT);
}
