// 32 bpp top-down DIB pixels (0x00RRGGBB in memory, rows from the top):
// how the skin code reads a bitmap's pixels in one call, and how its tests
// compare what was painted.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

inline BITMAPINFO TopDown32Info(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

inline uint32_t ToDibPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

inline COLORREF FromDibPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// All rows of a bitmap that no DC holds selected; false when they cannot be read.
inline bool ReadBitmapPixels(HDC dc, HBITMAP bitmap, int width, int height, std::vector<uint32_t>& pixels)
{
    BITMAPINFO request = TopDown32Info(width, height);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    return !pixels.empty() &&
           GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &request, DIB_RGB_COLORS) == height;
}
