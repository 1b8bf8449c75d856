// The skin files beside the program load through Windows' own BMP reader,
// by the exact paths the program uses, to the pictures the drawing code made.
#include "ExeFolder.h"
#include "Canvas.h"
#include "SkinFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program's own path texts (letter case included) for each picture.
const struct {
    // Appended as it stands to the folder text, so the leading backslash is the separator between
    // the two.
    const wchar_t* programPath;
    const char* drawnPath;
} kPaths[] = {
    {L"\\skin2\\standard\\windowbk.bmp", "skin2/standard/windowbk.bmp"},
    {L"\\Skin2\\standard\\close_normal.bmp", "skin2/standard/close_normal.bmp"},
    {L"\\Skin2\\standard\\close_over.bmp", "skin2/standard/close_over.bmp"},
    {L"\\Skin2\\standard\\close_down.bmp", "skin2/standard/close_down.bmp"},
    {L"\\skin2\\mainMenu\\menu_item_background.bmp", "skin2/mainMenu/menu_item_background.bmp"},
    {L"\\skin2\\mainMenu\\menu_item_hot.bmp", "skin2/mainMenu/menu_item_hot.bmp"},
    {L"\\skin2\\mainMenu\\menu_sep.bmp", "skin2/mainMenu/menu_sep.bmp"},
    {L"\\skin2\\mainMenu\\menu_item_pup.bmp", "skin2/mainMenu/menu_item_pup.bmp"},
};

// The comparison is exact, letter case included, so a path must be spelled just as SkinPictures()
// spells it. An unknown path gives a default Canvas, which the test's width check is there to
// stop.
Canvas DrawnPicture(const std::string& path)
{
    for (const SkinPicture& p : SkinPictures())
        if (p.path == path)
            return p.picture;
    return Canvas();
}

// The bitmap's pixels read back as 32-bit top-down rows.
Canvas ReadBack(HBITMAP bitmap, int w, int h)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height asks GetDIBits for top-down rows, so row y starts at px[y * w]. A positive
    // one would deliver the picture upside down.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    // Rows of 32-bit pixels need no padding, so w * h entries hold the picture exactly, whatever
    // the row padding of the bitmap being read.
    std::vector<RGBQUAD> px(static_cast<std::size_t>(w) * h);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, h, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    Canvas c(w, h);
    if (rows != h)
        return Canvas();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const RGBQUAD q = px[static_cast<std::size_t>(y) * w + x];
            c.Set(x, y, Rgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
        }
    return c;
}

TEST(SkinLoad, EveryPictureLoadsFromTheProgramsFolderAsDrawn)
{
    const std::wstring folder = ExeFolder().wstring();
    for (const auto& path : kPaths) {
        SCOPED_TRACE(path.drawnPath);
        const Canvas drawn = DrawnPicture(path.drawnPath);
        // An empty picture would let the pixel loops below finish without comparing anything.
        ASSERT_GT(drawn.Width(), 0);
        // LR_CREATEDIBSECTION keeps the file's own colour depth instead of converting to the
        // display's, which is what gives the 24-bit check below its meaning.
        HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, (folder + path.programPath).c_str(), IMAGE_BITMAP,
                                                         0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr);
        BITMAP bm{};
        GetObjectW(bitmap, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, drawn.Width());
        EXPECT_EQ(bm.bmHeight, drawn.Height());
        EXPECT_EQ(bm.bmBitsPixel, 24);
        const Canvas loaded = ReadBack(bitmap, drawn.Width(), drawn.Height());
        // Deleted before the assertions that follow, since a failing ASSERT leaves the test at
        // once. The loaded canvas has its own copy of the pixels.
        DeleteObject(bitmap);
        ASSERT_EQ(loaded.Width(), drawn.Width());
        for (int y = 0; y < drawn.Height(); ++y)
            for (int x = 0; x < drawn.Width(); ++x)
                ASSERT_EQ(loaded.At(x, y), drawn.At(x, y)) << x << "," << y;
    }
}

}  // namespace
