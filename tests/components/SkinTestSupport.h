// Pictures and windows for the skin component tests: 32 bpp top-down
// canvases whose pixels a test reads directly, small BMP files, and a plain
// parent window that reflects owner drawing and records its commands.
#pragma once

#include "Wnd.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

using PixelFn = std::function<COLORREF(int x, int y)>;

// A memory DC holding a 32 bpp top-down DIB section.
class DibCanvas {
public:
    DibCanvas(int width, int height, COLORREF fill);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    COLORREF At(int x, int y) const;
    std::vector<COLORREF> Pixels() const;

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

// A 32 bpp DIB section drawn by fn, selected nowhere; the caller deletes it.
HBITMAP MakeBitmap(int width, int height, const PixelFn& fn);

// A 24 bpp bottom-up BMP file drawn by fn.
void WriteBmpFile(const std::filesystem::path& file, int width, int height, const PixelFn& fn);

// A hidden top-level window of a plain class, destroyed with the object.
class TestParent : public CWnd {
public:
    TestParent(int width, int height, DWORD style = WS_POPUP);
    ~TestParent() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND hwnd = nullptr;
    std::vector<std::pair<UINT, UINT>> commands;  // control id, notification code
    HBRUSH buttonBrush = nullptr;                 // answer to WM_CTLCOLORBTN when set
};

// The client area of a window as it paints itself into a canvas (WM_PRINTCLIENT).
std::vector<COLORREF> RenderClient(HWND hwnd);
