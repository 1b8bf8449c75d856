// The program started from the unpacked package: it shows its skin, read
// from the skin2 folder beside it whatever the working folder, and opens the
// host product's account set. The same program without that folder shows
// none, which tells the skin check is looking at the screen.
#include "MessagePump.h"
#include "PackageFolder.h"
#include "TempDir.h"
#include "DibPixels.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace fs = std::filesystem;

namespace {

// The window's top left corner above the menu buttons (y 30) and left of the
// title (x 32): there the background picture is drawn unscaled.
const int kCornerWidth = 25;
const int kCornerHeight = 30;
const uint32_t kKeyColour = 0xFF00FF;  // cut from the window's shape
const uint32_t kWhite = 0xFFFFFF;      // the fill under a missing picture

using Pixels = std::vector<uint32_t>;  // 0xRRGGBB, rows top down

Pixels ReadRows(HDC dc, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info = TopDown32Info(width, height);
    Pixels pixels(static_cast<size_t>(width) * height);
    if (GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) != height)
        return {};
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// The corner of a picture file, as drawn at the window's origin.
Pixels CornerOfPicture(const fs::path& file)
{
    auto bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, file.wstring().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap)
        return {};
    HDC screen = GetDC(nullptr);
    Pixels corner = ReadRows(screen, bitmap, kCornerWidth, kCornerHeight);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return corner;
}

// The window's corner as the screen shows it now.
Pixels CornerOnScreen(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kCornerWidth, kCornerHeight);
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, kCornerWidth, kCornerHeight, screen, r.left, r.top, SRCCOPY);
    SelectObject(copy, old);
    Pixels corner = ReadRows(copy, bitmap, kCornerWidth, kCornerHeight);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
    return corner;
}

// Whether the screen shows `expected` in every pixel the shape keeps.
bool Shows(const Pixels& screen, const Pixels& expected)
{
    if (screen.size() != expected.size())
        return false;
    for (size_t i = 0; i < screen.size(); ++i)
        if (expected[i] != kKeyColour && screen[i] != expected[i])
            return false;
    return true;
}

std::wstring StatusLine(HWND window)
{
    wchar_t text[512] = {};
    SendMessageW(GetDlgItem(window, 1007), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

// The visible main window of process `id`.
HWND MainWindowOf(DWORD id)
{
    HWND window = FindWindowW(nullptr, L"数据工坊");
    DWORD owner = 0;
    if (window)
        GetWindowThreadProcessId(window, &owner);
    return owner == id && IsWindowVisible(window) ? window : nullptr;
}

struct StartCase {
    const char* what;
    bool fromPackage;  // else: AcctMgr.exe alone in a folder of its own
};

class PackagedProgram : public ::testing::TestWithParam<StartCase> {};

TEST_P(PackagedProgram, ShowsItsSkinOnlyWithTheSkinFolderBesideIt)
{
    const StartCase& c = GetParam();
    ASSERT_EQ(FindWindowW(nullptr, L"数据工坊"), nullptr) << "another copy runs";
    TempDir host;       // the host product's folder
    TempDir elsewhere;  // the working folder, and the lone program's folder
    fs::copy_file(DemoAccountSet(), host.file("data.zep"));
    RunAppPathEntry entry((host.path() / "AcctBook.exe").wstring());

    fs::path exe = PackageFolder() / "AcctMgr.exe";
    if (!c.fromPackage) {
        fs::copy_file(exe, elsewhere.file("AcctMgr.exe"));
        exe = elsewhere.file("AcctMgr.exe");
    }
    const Pixels plain(static_cast<size_t>(kCornerWidth) * kCornerHeight, kWhite);
    const Pixels skin = CornerOfPicture(BuildFolder() / "skin2" / "standard" / "windowbk.bmp");
    ASSERT_FALSE(skin.empty());
    ASSERT_FALSE(Shows(plain, skin)) << "the picture's corner must differ from the plain fill";

    StartedProgram program(exe, {}, elsewhere.path());
    ASSERT_TRUE(program.started());
    HWND window = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (window = MainWindowOf(program.id())) != nullptr; }, 30000));
    EXPECT_EQ(StatusLine(window), L"当前数据库:" + host.file("data.zep").wstring());
    const Pixels& wanted = c.fromPackage ? skin : plain;
    EXPECT_TRUE(PumpUntil([&] { return Shows(CornerOnScreen(window), wanted); }, 10000));

    PostMessageW(window, WM_COMMAND, MAKEWPARAM(1024, 0), 0);  // 退出
    EXPECT_EQ(program.WaitForExit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Starts, PackagedProgram,
                         ::testing::Values(StartCase{"from the unpacked package", true},
                                           StartCase{"alone, without its skin folder", false}));

}  // namespace
