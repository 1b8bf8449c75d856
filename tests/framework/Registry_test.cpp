// The registry is read in its 32-bit view, where the 32-bit host product's
// installer writes, by the 32-bit build and the 64-bit build alike.
#include "Registry.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\AcctMgrRegistryViewTest";

bool OnA64BitSystem()
{
#ifdef _WIN64
    return true;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

// Sets value "v" of the test key in one view (KEY_WOW64_32KEY or _64KEY).
void Write(REGSAM view, const wchar_t* text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE | view, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    EXPECT_EQ(RegSetValueExW(key, L"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void RemoveFromBothViews()
{
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0);
}

struct ViewCase {
    const char* what;
    const wchar_t* in64;  // written first; nullptr: not written
    const wchar_t* in32;
    const char16_t* read;  // on 64-bit Windows; 32-bit Windows has one view
    const char16_t* readWithOneView;
};

TEST(ReadRegistryText, ReadsTheThirtyTwoBitView)
{
    const ViewCase cases[] = {
        {"a value in both views", L"C:\\64\\a.exe", L"C:\\32\\a.exe", u"C:\\32\\a.exe", u"C:\\32\\a.exe"},
        {"a value in the 64-bit view only", L"C:\\64\\a.exe", nullptr, u"", u"C:\\64\\a.exe"},
        {"a value in the 32-bit view only", nullptr, L"C:\\32\\a.exe", u"C:\\32\\a.exe", u"C:\\32\\a.exe"},
    };
    const auto* key = reinterpret_cast<const char16_t*>(kKey);
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFromBothViews();
        if (c.in64)
            Write(KEY_WOW64_64KEY, c.in64);
        if (c.in32)
            Write(KEY_WOW64_32KEY, c.in32);
        EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, key, u"v", 260),
                  OnA64BitSystem() ? c.read : c.readWithOneView);
    }
    RemoveFromBothViews();
}

}  // namespace
