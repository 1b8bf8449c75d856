// What the owner-drawn item tests share: 32-bit DIB canvases whose pixels
// are compared with what the item and glyph geometry says they must be,
// synthetic menu images, and a fixture that hands them to the manager.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SkinMenuMgr.h"
#include "DibPixels.h"

namespace skin_items_test {

using PixelFn = std::function<COLORREF(int x, int y)>;
// CBitmap offers no constructor from a handle; the template does.
using OwnedBitmap = CGdiObject<HBITMAP>;

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kPaper = RGB(250, 250, 240);

// A 32-bit top-down DIB section selected into a memory DC; its pixels are
// read and written straight in memory.
class Canvas {
public:
    Canvas(int width, int height, const PixelFn& pixel = [](int, int) { return kPaper; })
        : m_width(width), m_height(height), m_bitmap(CreateDib(width, height, &m_bits)), m_dc(nullptr),
          m_select(m_dc.GetSafeHdc(), m_bitmap.GetSafeHandle())
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, pixel(x, y));
    }
    HDC dc() const { return m_dc.GetSafeHdc(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    COLORREF At(int x, int y) const
    {
        GdiFlush();
        return FromDibPixel(m_bits[y * m_width + x]);
    }
    void Set(int x, int y, COLORREF c)
    {
        GdiFlush();
        m_bits[y * m_width + x] = ToDibPixel(c);
    }
    static HBITMAP CreateDib(int width, int height, uint32_t** bits)
    {
        BITMAPINFO bi = TopDown32Info(width, height);
        void* memory = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &memory, nullptr, 0);
        *bits = static_cast<uint32_t*>(memory);
        return bitmap;
    }

private:
    int m_width, m_height;
    uint32_t* m_bits = nullptr;
    OwnedBitmap m_bitmap;
    CMemoryDC m_dc;
    CSelectObject m_select;
};

// A synthetic image: a DIB section filled by `pixel`, owned by the caller.
inline HBITMAP MakeImage(int width, int height, const PixelFn& pixel)
{
    uint32_t* bits = nullptr;
    HBITMAP bitmap = Canvas::CreateDib(width, height, &bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = ToDibPixel(pixel(x, y));
    return bitmap;
}

inline std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(c));
    return text;
}

// Every pixel of the canvas against its expected colour; the first few
// differences are named.
inline void ExpectPixels(const Canvas& canvas, const PixelFn& expected)
{
    int wrong = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            COLORREF got = canvas.At(x, y), want = expected(x, y);
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << Hex(got) << ", expected " << Hex(want);
        }
    EXPECT_EQ(wrong, 0);
}

inline void ExpectSameCanvas(const Canvas& got, const Canvas& want)
{
    ExpectPixels(got, [&](int x, int y) { return want.At(x, y); });
}

// Menu images whose pixels name their own source column and row, so that
// every painted pixel shows where it was cut from. The two columns of the
// stretched strip share one colour; a few pixels carry the colour key.
constexpr int kCap = 5;
constexpr int kBackW = 60, kBackH = 40, kSelW = 40, kSelH = 24, kSepW = 40, kSepH = 7, kArrowW = 16, kArrowH = 15;
constexpr int kBackStrip = 3 + 26; // rcFrame.left + icon column
inline const std::set<std::pair<int, int>> kBackKeys = {{5, 9}, {kBackW - 3 - 6 + 1, 8}};
inline const std::set<std::pair<int, int>> kSelKeys = {{1, 1}, {kSelW - 2, 2}};
inline const std::set<std::pair<int, int>> kSepKeys = {{2, 3}, {kSepW - 3, 1}};

inline COLORREF BackPixel(int x, int y)
{
    if (kBackKeys.count({x, y}))
        return kKey;
    return RGB(x == kBackStrip + 1 ? kBackStrip : x, y, 77);
}
inline COLORREF SelPixel(int x, int y)
{
    if (kSelKeys.count({x, y}))
        return kKey;
    return RGB(x == kCap + 1 ? kCap : x, y, 99);
}
inline COLORREF SepPixel(int x, int y)
{
    if (kSepKeys.count({x, y}))
        return kKey;
    return RGB(x == kCap + 1 ? kCap : x, y, 55);
}
// Mostly key colour: a black bar and one pixel of another colour.
constexpr COLORREF kArrowOther = RGB(0x12, 0x34, 0x56);
inline COLORREF ArrowPixel(int x, int y)
{
    if (x == 6 && y == 3)
        return kArrowOther;
    return (y == 7 && x >= 4 && x < 12) || (x == 11 && y >= 2 && y < 13) ? RGB(0, 0, 0) : kKey;
}

// Colours the tests can tell apart; the greyed one is the default.
constexpr COLORREF kText = RGB(0, 0, 160), kSelText = RGB(160, 0, 0), kGrayText = RGB(128, 128, 128);

class SkinItems : public testing::Test {
protected:
    void SetUp() override
    {
        mgr = CSkinMenuMgr::GetInstance();
        savedStyle = mgr->m_style;
        mgr->m_style.crText = kText;
        mgr->m_style.crSelectedText = kSelText;
        mgr->m_style.crDisabledText = kGrayText;
        background.Attach(MakeImage(kBackW, kBackH, BackPixel));
        selected.Attach(MakeImage(kSelW, kSelH, SelPixel));
        separator.Attach(MakeImage(kSepW, kSepH, SepPixel));
        arrow.Attach(MakeImage(kArrowW, kArrowH, ArrowPixel));
        SetImages(true, true);
        // The menu font's face and height without antialiasing, so that every
        // pixel of a letter is the text colour itself.
        savedFont = mgr->m_hMenuFont;
        font.Attach(CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FF_SWISS | DEFAULT_PITCH, L"宋体"));
        mgr->m_hMenuFont = font.GetSafeHandle();
        mgr->m_bSystemMenu = FALSE;
        mgr->m_nMaxItemWidth = 0;
        mgr->m_hCurMenu = nullptr;
    }
    void TearDown() override
    {
        for (HMENU menu : menus)
            DestroyMenu(menu);
        mgr->m_mapItems.clear();
        mgr->SetImages(nullptr, nullptr, nullptr, nullptr);
        mgr->m_style = savedStyle;
        mgr->m_hMenuFont = savedFont;
        mgr->m_bSystemMenu = FALSE;
        mgr->m_hCurMenu = nullptr;
    }
    void SetImages(bool withBackground, bool withArrow)
    {
        mgr->SetImages(withBackground ? background.GetSafeHandle() : nullptr, selected.GetSafeHandle(),
                       separator.GetSafeHandle(), withArrow ? arrow.GetSafeHandle() : nullptr);
    }
    // A popup menu destroyed at the end of the test (with its submenus).
    HMENU NewMenu()
    {
        HMENU menu = CreatePopupMenu();
        menus.push_back(menu);
        return menu;
    }
    HMENU SubMenu()
    {
        return CreatePopupMenu(); // destroyed with the menu it is attached to
    }
    void Draw(const Canvas& canvas, const SkinMenuItem* item, HMENU menu, RECT rc, UINT state)
    {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hwndItem = reinterpret_cast<HWND>(menu);
        dis.hDC = canvas.dc();
        dis.rcItem = rc;
        dis.itemData = reinterpret_cast<ULONG_PTR>(item);
        mgr->DrawItem(&dis);
    }
    // A record for position `pos` of a menu, as conversion makes it.
    static SkinMenuItem Record(int pos, UINT type = MFT_STRING, const wchar_t* text = L"")
    {
        SkinMenuItem item{};
        lstrcpynW(item.szText, text, 200);
        item.fType = type;
        item.nPosition = pos;
        return item;
    }

    CSkinMenuMgr* mgr = nullptr;
    SkinMenuStyle savedStyle;
    OwnedBitmap background, selected, separator, arrow;
    HFONT savedFont = nullptr;
    CFont font;
    std::vector<HMENU> menus;
};

} // namespace skin_items_test
