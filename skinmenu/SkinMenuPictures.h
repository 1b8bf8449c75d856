// What a skinned popup menu window shows that follows from its size alone:
// the frame picture with the shape cut from it, and the client background.
// Every File menu opens at the same size; sharing what was made for the
// last window (a copy of the shape, which a window takes over) costs a
// fraction of making it again at each menu's show.
#pragma once

#include <windows.h>

#include <memory>

#include "Gdi.h"

// A picture several windows may hold at once: the last holder deletes it.
// Nobody draws into a held picture; a new one is made instead.
class CSharedBitmap {
public:
    HBITMAP GetSafeHandle() const { return m_bitmap ? m_bitmap->GetSafeHandle() : nullptr; }
    explicit operator bool() const { return GetSafeHandle() != nullptr; }
    // Takes the handle over (deleted at once if holding it fails: std::bad_alloc).
    void Attach(HBITMAP handle);
    void Share(const CSharedBitmap& other) { m_bitmap = other.m_bitmap; }
    // This holder lets go.
    void DeleteObject() { m_bitmap.reset(); }

private:
    std::shared_ptr<CBitmap> m_bitmap;
};

class CSkinMenuPictures {
public:
    // The menu images changed: nothing made from them holds.
    void Clear();
    // The frame picture made for a window of `size`, and a copy of its
    // shape for the caller to own; false when none was kept for that size.
    bool FindFrame(SIZE size, CSharedBitmap& frame, CRgn& shape) const;
    void KeepFrame(SIZE size, const CSharedBitmap& frame, HRGN shape);
    bool FindBackground(SIZE client, CSharedBitmap& background) const;
    void KeepBackground(SIZE client, const CSharedBitmap& background);

private:
    SIZE m_frameSize{};
    CSharedBitmap m_frame;
    CRgn m_shape;
    SIZE m_clientSize{};
    CSharedBitmap m_background;
};
