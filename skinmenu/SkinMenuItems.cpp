// Placeholder: replaced by the owner-drawn item code.
#include "SkinMenuMgr.h"

void CSkinMenuMgr::ConvertMenu(HMENU) {}
void CSkinMenuMgr::MeasureItem(MEASUREITEMSTRUCT*) {}
void CSkinMenuMgr::DrawItem(DRAWITEMSTRUCT*) {}
void CSkinMenuMgr::SplitMenuText(const WCHAR*, WCHAR*, WCHAR*) {}
