// The program's resources as its own module finds them: dialog template
// 102 byte by byte, icon 128 in four sizes, the version block.
#include "AppIcon.h"
#include "Ico.h"
#include "resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A null module means the program file of this process, so the resources must be linked into the
// test program itself. A resource that isn't found gives an empty vector, which the callers assert
// against.
std::vector<BYTE> ResourceBytes(LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    return std::vector<BYTE>(data, data + SizeofResource(nullptr, found));
}

// Walks a dialog template: WORD fields, strings and ordinals, alignment.
class TemplateReader {
public:
    // Keeps a reference, not a copy: the bytes must outlive the reader.
    explicit TemplateReader(const std::vector<BYTE>& b) : m_b(b) {}
    // Little-endian. at() throws when the template ends early, so a short template fails the test
    // instead of reading beyond it.
    WORD Word() { WORD v = WORD(m_b.at(m_at) | m_b.at(m_at + 1) << 8); m_at += 2; return v; }
    // The low word is read in its own statement because the order of two Word() calls within one
    // expression isn't fixed.
    DWORD Dword() { DWORD lo = Word(); return lo | DWORD(Word()) << 16; }
    short Short() { return static_cast<short>(Word()); }
    BYTE Byte() { return m_b.at(m_at++); }
    std::wstring String()
    {
        std::wstring s;
        // The terminating zero is consumed too, which leaves the reader on the next field.
        for (WORD c = Word(); c != 0; c = Word())
            s += static_cast<wchar_t>(c);
        return s;
    }
    // An ordinal as "#n", else the string.
    std::wstring StringOrOrdinal()
    {
        // A first word of 0xFFFF announces an ordinal: FF FF 81 00 gives "#129". A first word of
        // zero means none and comes back from String() as an empty string, with just that word
        // consumed.
        if (m_b.at(m_at) == 0xFF && m_b.at(m_at + 1) == 0xFF) {
            Word();
            return L"#" + std::to_wstring(Word());
        }
        return String();
    }
    // Rounds up to a multiple of four, counted from the start of the template: 5 becomes 8, 8
    // stays 8.
    void AlignDword() { m_at = (m_at + 3) & ~std::size_t(3); }
    std::size_t Offset() const { return m_at; }

private:
    const std::vector<BYTE>& m_b;
    std::size_t m_at = 0;
};

struct ItemCase {
    DWORD id;
    const wchar_t* cls;  // "#n": the predefined class atom
    const wchar_t* text;
    DWORD style;
    short x, y, cx, cy;
    DWORD exStyle = 0;
};

const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE |
                         ES_AUTOVSCROLL | ES_AUTOHSCROLL;
const DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const ItemCase kItems[] = {
    // The program's own text view, sunken as the dialog shows an edit
    // (windres stores a class name in capitals; class names ignore case).
    {IDC_EDIT_OUTPUT, L"ACCTTEXTVIEW", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 19, 184, 379, 94,
     WS_EX_CLIENTEDGE},
    {IDC_EDIT_SCRIPT, L"#129", L"", kEditStyle | ES_WANTRETURN, 24, 41, 380, 138},
    {IDC_BTN_FILE, L"#128", L"文件(&F)", kButtonStyle, 11, 15, 38, 13},
    {IDC_BTN_OPERATE, L"#128", L"操作(&O)", kButtonStyle, 53, 15, 38, 13},
    {IDC_SPLITTER, L"#130", L"", WS_CHILD | SS_BLACKFRAME, 17, 176, 80, 5},
    {IDC_BTN_CLOSE, L"#128", L"", kButtonStyle, 460, 0, 24, 16},
    {IDC_BTN_STATUS, L"#128", L"", kButtonStyle, 14, 367, 483, 14},
};

struct DialogHeader {
    WORD version = 0, signature = 0;
    DWORD helpId = 0, exStyle = 0, style = 0;
    WORD items = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring menu, cls, title;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::wstring face;
};

// Reads the fields strictly in file order, each in its own statement, and leaves the reader just
// behind the header, where the controls follow after alignment.
DialogHeader ReadHeader(TemplateReader& r)
{
    DialogHeader h;
    h.version = r.Word();
    h.signature = r.Word();
    h.helpId = r.Dword();
    h.exStyle = r.Dword();
    h.style = r.Dword();
    h.items = r.Word();
    h.x = r.Short();
    h.y = r.Short();
    h.cx = r.Short();
    h.cy = r.Short();
    h.menu = r.StringOrOrdinal();
    h.cls = r.StringOrOrdinal();
    h.title = r.String();
    // The font fields exist only with this style bit. Reading them without it would swallow the
    // first control's bytes; the struct's zeros stand instead.
    if (h.style & DS_SETFONT) {
        h.pointSize = r.Word();
        h.weight = r.Word();
        h.italic = r.Byte();
        h.charset = r.Byte();
        h.face = r.String();
    }
    return h;
}

TEST(DialogTemplate, HeaderIsTheExtendedTemplateOfTheMainWindow)
{
    const auto b = ResourceBytes(MAKEINTRESOURCEW(IDD_ACCTMGR_DIALOG), RT_DIALOG);
    ASSERT_FALSE(b.empty());
    TemplateReader r(b);
    const DialogHeader h = ReadHeader(r);
    // Version 1 followed by 0xFFFF is what marks an extended template; a plain DLGTEMPLATE begins
    // with its style.
    EXPECT_EQ(h.version, 1);
    EXPECT_EQ(h.signature, 0xFFFF);
    EXPECT_EQ(h.helpId, 0u);
    EXPECT_EQ(h.exStyle, DWORD(WS_EX_APPWINDOW));
    EXPECT_EQ(h.style, DWORD(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | DS_SETFONT));
    EXPECT_EQ(h.items, 7);
    EXPECT_EQ(h.x, 0);
    EXPECT_EQ(h.y, 0);
    EXPECT_EQ(h.cx, 548);
    EXPECT_EQ(h.cy, 395);
    // Empty means no menu, the standard dialog class and no caption in the template.
    EXPECT_EQ(h.menu, L"");
    EXPECT_EQ(h.cls, L"");
    EXPECT_EQ(h.title, L"");
    EXPECT_EQ(h.pointSize, 9);
    EXPECT_EQ(h.weight, 0);
    EXPECT_EQ(h.italic, 0);
    EXPECT_EQ(h.charset, DEFAULT_CHARSET);
    EXPECT_EQ(h.face, L"宋体");
}

TEST(DialogTemplate, ControlsInTemplateOrder)
{
    const auto b = ResourceBytes(MAKEINTRESOURCEW(IDD_ACCTMGR_DIALOG), RT_DIALOG);
    ASSERT_FALSE(b.empty());
    TemplateReader r(b);
    ASSERT_EQ(ReadHeader(r).items, std::size(kItems));
    for (const ItemCase& item : kItems) {
        SCOPED_TRACE(item.id);
        r.AlignDword();
        EXPECT_EQ(r.Dword(), 0u) << "helpID";
        EXPECT_EQ(r.Dword(), item.exStyle) << "exStyle";
        EXPECT_EQ(r.Dword(), item.style);
        EXPECT_EQ(r.Short(), item.x);
        EXPECT_EQ(r.Short(), item.y);
        EXPECT_EQ(r.Short(), item.cx);
        EXPECT_EQ(r.Short(), item.cy);
        EXPECT_EQ(r.Dword(), item.id);
        EXPECT_EQ(r.StringOrOrdinal(), item.cls);
        EXPECT_EQ(r.StringOrOrdinal(), item.text);
        EXPECT_EQ(r.Word(), 0) << "no creation data";
    }
    EXPECT_LE(b.size() - r.Offset(), 3u) << "nothing after the last control";
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(AppIconResource, FourSizesEachTheDrawnImage)
{
    auto dir = ResourceBytes(MAKEINTRESOURCEW(IDR_MAINFRAME), RT_GROUP_ICON);
    // The directory's header is three words: reserved, type and count.
    ASSERT_GE(dir.size(), 6u);
    EXPECT_EQ(dir[2] | dir[3] << 8, 1) << "icon directory";
    const int count = dir[4] | dir[5] << 8;
    ASSERT_EQ(count, 4);
    ASSERT_EQ(dir.size(), 6 + count * sizeof(GroupIconEntry));
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(dir.data() + 6);
    for (int i = 0; i < count; ++i) {
        // Relies on the directory listing the images in the order of AppIconSizes().
        const int size = AppIconSizes()[i];
        SCOPED_TRACE(size);
        EXPECT_EQ(entries[i].width, size);
        EXPECT_EQ(entries[i].bitCount, 32);
        // Windows' own choice for this size must be this very entry, not a scaled neighbour.
        const int id = LookupIconIdFromDirectoryEx(dir.data(), TRUE, size, size, LR_DEFAULTCOLOR);
        EXPECT_EQ(id, entries[i].id);
        auto image = ResourceBytes(MAKEINTRESOURCEW(id), RT_ICON);
        EXPECT_EQ(image, EncodeIconImage(DrawAppIcon(size)));
        // Beyond equal bytes, Windows must accept the image and make an icon of the expected size
        // from it.
        HICON icon = CreateIconFromResourceEx(image.data(), DWORD(image.size()), TRUE, 0x00030000, size, size,
                                              LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        // GetIconInfo hands over copies of both bitmaps, which have to be deleted besides the
        // icon.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// The path's 080404b0 is the language 0x0804 and the code page 0x04B0, which is 1200, the pair the
// Translation entry is checked for. A missing string gives a marker that matches no expected text
// and shows up in the failure message.
std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value)
        return L"<missing>";
    return static_cast<const wchar_t*>(value);
}

TEST(VersionResource, ChineseBlockNamesTheProduct)
{
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    DWORD handle = 0;
    // The size is 0 for a program without a version block, so the vector is then empty.
    std::vector<BYTE> block(GetFileVersionInfoSizeW(exe, &handle));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoW(exe, 0, DWORD(block.size()), block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root entry holds the fixed part. The pointer leads into block and is valid only as long
    // as block is.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // In bytes: at least one pair of language and code page.
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 1200);

    EXPECT_EQ(VersionString(block, L"ProductName"), L"数据工坊");
    EXPECT_EQ(VersionString(block, L"FileDescription"), L"数据工坊 账套数据库维护工具");
    EXPECT_EQ(VersionString(block, L"OriginalFilename"), L"AcctMgr.exe");
    EXPECT_EQ(VersionString(block, L"FileVersion"), L"1.0.0.0");
}

}  // namespace
