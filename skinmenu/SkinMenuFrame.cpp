// Placeholder: replaced by the frame painting.
#include "SkinMenuWnd.h"

void CSkinMenuWnd::BuildFrameBitmap() {}
void CSkinMenuWnd::UpdateRegion() {}
void CSkinMenuWnd::PaintFrame(HDC) {}
void CSkinMenuWnd::PaintBackground(HDC) {}
void CSkinMenuWnd::DrawBackgroundImage(HDC) {}
