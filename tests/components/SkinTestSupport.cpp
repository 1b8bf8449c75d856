/*
 * Draws into 32 bpp DIB sections and reads the pixels straight from their memory. Pictures come
 * from a function of x and y, either as a bitmap in memory or as a 24 bpp file. RenderClient joins
 * the parts: it has a window paint into a DibCanvas and returns the colours row by row from the
 * top. TestParent stands in for a dialog by logging the commands its children send. GDI may hold
 * drawing back, so the canvas flushes it before each read.
 */
#include "SkinTestSupport.h"

#include "DibPixels.h"

#include <fstream>

namespace {

const wchar_t kParentClass[] = L"SkinTestParent";

void RegisterParentClass()
{
    // The static initialiser runs once per process, so any number of parents can be created.
    // Registering the same class name a second time would fail.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kParentClass;
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
}

}  // namespace

DibCanvas::DibCanvas(int width, int height, COLORREF fill) : m_width(width), m_height(height)
{
    BITMAPINFO info = TopDown32Info(width, height);
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint32_t*>(bits);
    m_dc = CreateCompatibleDC(nullptr);
    // The bitmap first selected in the DC is kept, because the destructor has to put it back.
    m_old = SelectObject(m_dc, m_bitmap);
    for (int i = 0; i < width * height; ++i)
        m_bits[i] = ToDibPixel(fill);
}

DibCanvas::~DibCanvas()
{
    // The order matters: a bitmap cannot be deleted while it is selected into a DC, so it is
    // deselected first and deleted last.
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

// Rows follow each other without padding at 32 bpp, so in a canvas 10 wide the pixel (2, 1) is
// element 12. The coordinates are not checked and must lie inside the canvas.
COLORREF DibCanvas::At(int x, int y) const
{
    GdiFlush();
    return FromDibPixel(m_bits[y * m_width + x]);
}

std::vector<COLORREF> DibCanvas::Pixels() const
{
    GdiFlush();
    std::vector<COLORREF> out;
    for (int i = 0; i < m_width * m_height; ++i)
        out.push_back(FromDibPixel(m_bits[i]));
    return out;
}

HBITMAP MakeBitmap(int width, int height, const PixelFn& fn)
{
    BITMAPINFO info = TopDown32Info(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = ToDibPixel(fn(x, y));
    GdiFlush();
    return bitmap;
}

void WriteBmpFile(const std::filesystem::path& file, int width, int height, const PixelFn& fn)
{
    // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12, a
    // width of 5 needs 15 and takes 16. The padding stays zero.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // bottom-up
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(stride * height);
    fileHeader.bfType = 0x4D42;  // "BM"
    fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
    fileHeader.bfSize = fileHeader.bfOffBits + header.biSizeImage;
    std::vector<unsigned char> rows(static_cast<size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF c = fn(x, y);
            // The file is bottom-up, so y = 0 of the picture goes into the last row of the buffer.
            // Within a pixel the bytes run blue, green, red.
            unsigned char* p = &rows[static_cast<size_t>(height - 1 - y) * stride + x * 3];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
}

TestParent::TestParent(int width, int height, DWORD style)
{
    RegisterParentClass();
    hwnd = CreateWindowExW(0, kParentClass, L"", style, 0, 0, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    // Subclassed only after creation, so the messages sent during CreateWindowExW go to
    // DefWindowProcW and are not seen by WindowProc.
    SubclassWindow(hwnd);
}

TestParent::~TestParent()
{
    // The window may have been destroyed before the object, in which case nothing is left to do.
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
}

LRESULT TestParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The command is only noted. It still goes on to CWnd, so its normal handling takes place.
    if (message == WM_COMMAND)
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (message == WM_CTLCOLORBTN && buttonBrush)
        return reinterpret_cast<LRESULT>(buttonBrush);
    return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<COLORREF> RenderClient(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Pixels the window leaves unpainted keep this colour, so a gap in its painting shows in the
    // result. A client rectangle starts at 0, 0, which makes right and bottom its size.
    DibCanvas canvas(rc.right, rc.bottom, RGB(1, 2, 3));
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
    return canvas.Pixels();
}
