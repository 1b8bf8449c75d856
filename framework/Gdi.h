// Device contexts and GDI objects. A CDC does not own its handle; the
// derived types that acquire one release it in their destructors. Owned
// GDI objects are deleted by their holder; CSelectObject puts the previous
// object back on every path.
#pragma once

#include <windows.h>

class CWnd;

class CDC {
public:
    explicit CDC(HDC dc = nullptr) : m_hDC(dc) {}
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    HDC GetSafeHdc() const { return m_hDC; }
    HDC m_hDC;
};

// BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(HWND hwnd);
    ~CPaintDC();
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWndPaint;
};

// The DC of a whole window; of the whole screen for a null window.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(HWND hwnd);
    ~CWindowDC();

private:
    HWND m_hWndDC;
};

// A memory DC compatible with another DC.
class CMemoryDC : public CDC {
public:
    explicit CMemoryDC(HDC compatibleWith) : CDC(CreateCompatibleDC(compatibleWith)) {}
    ~CMemoryDC();
};

// An owned GDI object of handle type H.
template <class H>
class CGdiObject {
public:
    CGdiObject() = default;
    explicit CGdiObject(H handle) : m_hObject(handle) {}
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() { DeleteObject(); }

    H GetSafeHandle() const { return m_hObject; }
    explicit operator bool() const { return m_hObject != nullptr; }
    void Attach(H handle)
    {
        DeleteObject();
        m_hObject = handle;
    }
    H Detach()
    {
        H handle = m_hObject;
        m_hObject = nullptr;
        return handle;
    }
    void DeleteObject()
    {
        if (m_hObject)
            ::DeleteObject(m_hObject);
        m_hObject = nullptr;
    }

protected:
    H m_hObject = nullptr;
};

class CFont : public CGdiObject<HFONT> {
public:
    // A font of nPointSize tenths of a point for the DC (the screen's when null).
    bool CreatePointFont(int nPointSize, const wchar_t* face, HDC dc = nullptr);
};

class CBitmap : public CGdiObject<HBITMAP> {
public:
    bool CreateCompatibleBitmap(HDC dc, int width, int height)
    {
        Attach(::CreateCompatibleBitmap(dc, width, height));
        return m_hObject != nullptr;
    }
};

// A bitmap owned by someone else (an image cache, the caller): never deleted here.
class CBitmapHandle {
public:
    CBitmapHandle() = default;
    void Attach(HBITMAP handle) { m_hObject = handle; }
    HBITMAP GetSafeHandle() const { return m_hObject; }
    explicit operator bool() const { return m_hObject != nullptr; }

private:
    HBITMAP m_hObject = nullptr;
};

using CPen = CGdiObject<HPEN>;
using CBrush = CGdiObject<HBRUSH>;
using CRgn = CGdiObject<HRGN>;

// Selects an object into a DC for the life of the holder.
class CSelectObject {
public:
    CSelectObject(HDC dc, HGDIOBJ object) : m_hDC(dc), m_hOld(object ? SelectObject(dc, object) : nullptr) {}
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;
    ~CSelectObject()
    {
        if (m_hOld)
            SelectObject(m_hDC, m_hOld);
    }

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};
