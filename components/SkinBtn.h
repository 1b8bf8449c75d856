// A push button that draws itself: from four state images when it has
// them (normal, mouse over, pressed, disabled), otherwise in a flat look
// of its own with its caption. Bind it to a plain dialog button with
// DDX_Control; it still sends BN_CLICKED like any button.
#pragma once

#include "Controls.h"
#include "Gdi.h"
#include "Geometry.h"
#include "Text.h"

#include <windows.h>

class CSkinBtn : public CButton {
public:
    CSkinBtn() = default;
    ~CSkinBtn() override;

    // Full paths of the state images; the button owns the bitmaps. A state
    // whose image does not load shows the normal one; without a normal
    // image the button keeps its flat look. The last argument is not used.
    void SetImage(CString normal, CString over, CString down, CString fourth, int);
    // Nonzero: the caption sits at the left with a small inset.
    void SetAlignLeft(int alignLeft);
    // True: the caption is drawn as it is, '&' included (a path, say),
    // instead of marking the next letter as a mnemonic.
    void SetNoPrefix(bool noPrefix);

    bool DrawItem(const DRAWITEMSTRUCT& item) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Turns the button owner-drawn.
    void PreSubclassWindow() override;

private:
    enum Look { kNormal, kOver, kDown, kDisabled, kLooks };

    Look LookOf(UINT itemState) const;
    HBITMAP ImageFor(Look look) const;
    void DrawImage(HDC dc, const CRect& rc, HBITMAP image) const;
    void DrawFlat(HDC dc, const CRect& rc, Look look) const;
    void DrawCaption(HDC dc, CRect rc, Look look) const;
    void OnMouseMove();
    void OnMouseLeave();

    CBitmap m_bmpLooks[kLooks];
    bool m_bAlignLeft = false;
    bool m_bNoPrefix = false;
    bool m_bHover = false;
};
