// The skin button on a real button window: owner drawing, the looks of its
// states with and without images, its caption, and its clicks.
#include "MessagePump.h"
#include "SkinBtn.h"
#include "SkinTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// RenderClient's pixels are read row by row with this width, so (x, y) is at y * kW + x.
constexpr int kW = 60, kH = 24;
constexpr UINT kId = 1002;

class SkinButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(parent.hwnd, nullptr);
        ASSERT_TRUE(font.CreatePointFont(90, L"宋体"));
    }

    // A plain push button, as a dialog template makes it, bound to button.
    HWND Bind(CSkinBtn& button, const wchar_t* text, DWORD kind = BS_PUSHBUTTON)
    {
        // For a child window the menu argument carries the control id, which comes back in the
        // parent's WM_COMMAND.
        HWND hwnd = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0, 0, kW,
                                    kH, parent.hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kId)),
                                    GetModuleHandleW(nullptr), nullptr);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
        // The window exists before the button object is attached, so the object cannot rely on
        // seeing its creation messages. A fatal ASSERT is not possible in a function that returns
        // a value, hence EXPECT.
        EXPECT_TRUE(button.SubclassWindow(hwnd));
        return hwnd;
    }

    CFont font;  // outlives the buttons that use it
    // Declared after font and so destroyed before it.
    TestParent parent{200, 100};
};

// The horizontal extent of the pixels that differ from the fill at (1, 1).
struct Ink {
    // The start values lie outside the button on the opposite sides, so the first differing pixel
    // sets both. With no ink, count stays 0 and left (60) is greater than right (-1).
    int left = kW, right = -1, count = 0;
};

Ink InkOf(const std::vector<COLORREF>& pixels)
{
    Ink ink;
    // One pixel in from the corner, so a one-pixel border is not taken for the fill. The caption
    // must not reach this pixel, or the count would be turned round.
    const COLORREF fill = pixels[kW + 1];
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (pixels[y * kW + x] != fill) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ++ink.count;
            }
    return ink;
}

TEST_F(SkinButton, BoundButtonBecomesOwnerDrawn)
{
    for (DWORD kind : {BS_PUSHBUTTON, BS_DEFPUSHBUTTON}) {
        CSkinBtn button;
        HWND hwnd = Bind(button, L"文件(&F)", kind);
        LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        // The button type is a value within the mask, not a set of flags, so owner drawing
        // replaces the push button type. Other style bits, such as the tab stop, must survive the
        // change.
        EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW) << "kind " << kind;
        EXPECT_TRUE(style & WS_TABSTOP);
        // The dialog manager's default-button styling keeps it owner-drawn.
        SendMessageW(hwnd, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
        DestroyWindow(hwnd);
    }
}

TEST_F(SkinButton, NormalHoverPressedAndDisabledLookDifferent)
{
    CSkinBtn button;
    HWND hwnd = Bind(button, L"操作(&O)");
    std::vector<COLORREF> normal = RenderClient(hwnd);
    // The message alone brings on the hover look; the real pointer does not have to be there.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    std::vector<COLORREF> hover = RenderClient(hwnd);
    // The hover is still in force, so this is the look of a button pressed under the mouse.
    SendMessageW(hwnd, BM_SETSTATE, TRUE, 0);
    std::vector<COLORREF> pressed = RenderClient(hwnd);
    SendMessageW(hwnd, BM_SETSTATE, FALSE, 0);
    // Both states are undone before the next picture, which must equal the first one: neither
    // hovering nor pressing may leave a trace.
    SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    std::vector<COLORREF> back = RenderClient(hwnd);
    EnableWindow(hwnd, FALSE);
    std::vector<COLORREF> disabled = RenderClient(hwnd);

    EXPECT_NE(normal, hover);
    EXPECT_NE(normal, pressed);
    EXPECT_NE(hover, pressed);
    EXPECT_NE(normal, disabled);
    EXPECT_EQ(back, normal);
    // A quiet face: no border until the mouse is over it.
    EXPECT_EQ(normal[0], normal[kW + 1]);
    // Compares the corner pixel with the one diagonally inside it. They differ when a border is
    // drawn round the face.
    EXPECT_NE(hover[0], hover[kW + 1]);
    EXPECT_NE(pressed[0], pressed[kW + 1]);
}

TEST_F(SkinButton, CaptionCentredOrAtTheLeft)
{
    const struct {
        int alignLeft;
        bool atLeft;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignLeft);
        CSkinBtn button;
        HWND hwnd = Bind(button, L"数据库");
        button.SetAlignLeft(c.alignLeft);
        Ink ink = InkOf(RenderClient(hwnd));
        ASSERT_GT(ink.count, 0);
        if (c.atLeft) {
            // A range and not an exact column, since the first inked column depends on the blank
            // space in the glyph itself.
            EXPECT_GE(ink.left, 3);
            EXPECT_LE(ink.left, 10);
        } else {
            // Compares the blank columns on both sides. Ink from 12 to 47 leaves 12 on the left
            // and 59 - 47 = 12 on the right; the tolerance of 2 allows for rounding and uneven
            // glyph edges.
            EXPECT_LE(std::abs(ink.left - (kW - 1 - ink.right)), 2);
        }
        DestroyWindow(hwnd);
    }
}

TEST_F(SkinButton, MnemonicIsUnderlinedNotShown)
{
    CSkinBtn plain, marked;
    std::vector<COLORREF> f = RenderClient(Bind(plain, L"F"));
    std::vector<COLORREF> withMark = RenderClient(Bind(marked, L"&F"));
    Ink a = InkOf(f), b = InkOf(withMark);
    EXPECT_GT(b.count, a.count);  // the underline
    // Each inked pixel of the plain letter must be inked in the marked one as well. A visible '&'
    // would widen the centred caption and move the letter.
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != f[kW + 1]) {
            ASSERT_NE(withMark[i], withMark[kW + 1]) << "the letter is where it was, pixel " << i;
        }
    }
}

TEST_F(SkinButton, WithoutPrefixTheAmpersandIsDrawnAsItIs)
{
    // "A&B" drawn as it is looks exactly like "A&&B" with prefixes, and
    // not like "A&B" with prefixes (an underlined B, no '&').
    CSkinBtn plain, escaped, prefixed;
    // Set before the window is bound, so the button has to keep the setting until it draws.
    plain.SetNoPrefix(true);
    HWND hwnd = Bind(plain, L"A&B");
    // All three captions start at the left. Centred ones would shift with their width and blur the
    // comparison.
    plain.SetAlignLeft(1);
    escaped.SetAlignLeft(1);
    prefixed.SetAlignLeft(1);
    std::vector<COLORREF> drawn = RenderClient(hwnd);
    EXPECT_EQ(drawn, RenderClient(Bind(escaped, L"A&&B")));
    EXPECT_NE(drawn, RenderClient(Bind(prefixed, L"A&B")));
}

TEST_F(SkinButton, ALongPathLosesItsMiddleSoThatTheFileNameShows)
{
    // Two status lines far too long for the button that differ only in
    // the file name: a cut at the end would draw both alike.
    const wchar_t* texts[] = {L"当前数据库:C:\\账套资料\\二〇二四年度\\a.zep",
                              L"当前数据库:C:\\账套资料\\二〇二四年度\\b.zep"};
    CSkinBtn first, second;
    CSkinBtn* buttons[] = {&first, &second};
    std::vector<COLORREF> drawn[2];
    for (int i = 0; i < 2; ++i) {
        HWND hwnd = Bind(*buttons[i], texts[i]);
        buttons[i]->SetAlignLeft(1);
        buttons[i]->SetNoPrefix(true);
        drawn[i] = RenderClient(hwnd);
        // The window text stays whole.
        wchar_t text[64] = {};
        SendMessageW(hwnd, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, texts[i]);
    }
    EXPECT_NE(drawn[0], drawn[1]);
}

TEST_F(SkinButton, ImageButtonShowsTheImageOfEachState)
{
    TempDir dir;
    // In the order in which SetImage gets the files: normal, over, down, disabled.
    const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(90, 90, 90)};
    const char* names[] = {"normal.bmp", "over.bmp", "down.bmp", "fourth.bmp"};
    for (int i = 0; i < 4; ++i) {
        COLORREF colour = colours[i];
        // The left fifth in the key colour.
        WriteBmpFile(dir.file(names[i]), 10, 8,
                     [colour](int x, int) { return x < 2 ? RGB(255, 0, 255) : colour; });
    }
    // A colour that none of the images contains, so it can show up just where the key colour lets
    // the parent through.
    CBrush background(CreateSolidBrush(RGB(10, 120, 130)));
    parent.buttonBrush = background.GetSafeHandle();
    CSkinBtn button;
    HWND hwnd = Bind(button, L"");
    button.SetImage(dir.file(names[0]).wstring(), dir.file(names[1]).wstring(), dir.file(names[2]).wstring(),
                    dir.file(names[3]).wstring(), 0);

    const struct {
        const char* state;
        void (*enter)(HWND);
        COLORREF want;
    } states[] = {
        {"normal", [](HWND) {}, colours[0]},
        {"over", [](HWND h) { SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }, colours[1]},
        {"down", [](HWND h) { SendMessageW(h, BM_SETSTATE, TRUE, 0); }, colours[2]},
        {"disabled", [](HWND h) { EnableWindow(h, FALSE); }, colours[3]},
    };
    // No step undoes the one before: the pressed image must win over the hover, and the disabled
    // image must win although neither was taken back.
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        s.enter(hwnd);
        std::vector<COLORREF> pixels = RenderClient(hwnd);
        // Row 12, column 40. Stretched from 10 to 60 columns, the key-coloured fifth covers
        // columns 0 to 11, so column 40 shows the image and column 3 the background.
        EXPECT_EQ(pixels[12 * kW + 40], s.want);
        EXPECT_EQ(pixels[12 * kW + 3], RGB(10, 120, 130)) << "the key colour shows the parent's background";
    }
    // The parent belongs to the fixture and outlives the local brush, so it must not keep the
    // handle.
    parent.buttonBrush = nullptr;
}

TEST_F(SkinButton, MissingStateImageFallsBackToNormal)
{
    TempDir dir;
    WriteBmpFile(dir.file("normal.bmp"), 4, 4, [](int, int) { return RGB(200, 0, 0); });
    CSkinBtn button;
    HWND hwnd = Bind(button, L"");
    const std::wstring normal = dir.file("normal.bmp").wstring(), missing = dir.file("missing.bmp").wstring();
    // Both the over and the down image are missing; the hover state is the one drawn below.
    button.SetImage(normal, missing, missing, normal, 0);
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(RenderClient(hwnd)[12 * kW + 30], RGB(200, 0, 0));
}

TEST_F(SkinButton, ClickStillSendsBnClicked)
{
    CSkinBtn button;
    HWND hwnd = Bind(button, L"文件(&F)");
    // Posted, not sent, so the click is handled while PumpUntil runs the message loop.
    PostMessageW(hwnd, BM_CLICK, 0, 0);
    auto clicked = [&] {
        // Counts pairs of control id and notification code, so other notifications from the button
        // do not matter.
        return std::count(parent.commands.begin(), parent.commands.end(),
                          std::make_pair(kId, UINT(BN_CLICKED))) == 1;
    };
    EXPECT_TRUE(PumpUntil(clicked, 2000));
}

TEST_F(SkinButton, CursorImageMessageIsHarmless)
{
    CSkinBtn button;
    HWND hwnd = Bind(button, L"当前数据库");
    button.SetAlignLeft(1);
    std::vector<COLORREF> before = RenderClient(hwnd);
    // Sent with a null cursor handle. Neither the owner-drawn type nor a single pixel may change.
    SendMessageW(hwnd, BM_SETIMAGE, IMAGE_CURSOR, 0);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(RenderClient(hwnd), before);
}

}  // namespace
