// Placeholder: replaced by the glyph painters.
#include "SkinMenuMgr.h"

void CSkinMenuMgr::DrawCheckGlyph(HDC, RECT, BOOL, BOOL) {}
void CSkinMenuMgr::DrawRadioGlyph(HDC, RECT, BOOL, BOOL) {}
void CSkinMenuMgr::DrawMinimizeGlyph(HDC, RECT, BOOL, BOOL) {}
void CSkinMenuMgr::DrawMaximizeGlyph(HDC, RECT, BOOL, BOOL) {}
void CSkinMenuMgr::DrawRestoreGlyph(HDC, RECT, BOOL, BOOL) {}
void CSkinMenuMgr::DrawCloseGlyph(HDC, RECT, BOOL, BOOL) {}
void CSkinMenuMgr::DrawSubmenuArrow(HDC, RECT, BOOL) {}
