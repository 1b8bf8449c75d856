/*
 * Keeps one frame picture with its shape and one client background, each under the size it was
 * made for, and hands them out again while that size is asked for. The pictures are shared by
 * reference count, but the region is copied both when kept and when found, so each side owns its
 * own.
 */
#include "SkinMenuPictures.h"

#include <new>

namespace {

bool SameSize(SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; }

}  // namespace

void CSharedBitmap::Attach(HBITMAP handle)
{
    m_bitmap.reset();
    if (!handle)
        return;
    try {
        m_bitmap = std::make_shared<CBitmap>();
    } catch (const std::bad_alloc&) {
        ::DeleteObject(handle);
        throw;
    }
    m_bitmap->Attach(handle);
}

void CSkinMenuPictures::Clear()
{
    m_frameSize = m_clientSize = SIZE{};
    m_frame.DeleteObject();
    m_shape.DeleteObject();
    m_background.DeleteObject();
}

bool CSkinMenuPictures::FindFrame(SIZE size, CSharedBitmap& frame, CRgn& shape) const
{
    if (!m_frame || !m_shape || !SameSize(size, m_frameSize))
        return false;
    shape.Attach(CreateRectRgn(0, 0, 0, 0));
    if (!shape || CombineRgn(shape.GetSafeHandle(), m_shape.GetSafeHandle(), nullptr, RGN_COPY) == ERROR)
        return false;
    frame.Share(m_frame);
    return true;
}

void CSkinMenuPictures::KeepFrame(SIZE size, const CSharedBitmap& frame, HRGN shape)
{
    // The old picture goes first: if copying the shape then fails, no frame is left and FindFrame
    // misses, instead of pairing a picture with another shape.
    m_frame.DeleteObject();
    m_shape.Attach(CreateRectRgn(0, 0, 0, 0));
    if (!frame || !m_shape || CombineRgn(m_shape.GetSafeHandle(), shape, nullptr, RGN_COPY) == ERROR) {
        m_shape.DeleteObject();
        return;
    }
    m_frame.Share(frame);
    m_frameSize = size;
}

bool CSkinMenuPictures::FindBackground(SIZE client, CSharedBitmap& background) const
{
    if (!m_background || !SameSize(client, m_clientSize))
        return false;
    background.Share(m_background);
    return true;
}

void CSkinMenuPictures::KeepBackground(SIZE client, const CSharedBitmap& background)
{
    m_background.Share(background);
    m_clientSize = client;
}
