// The host product's account set as Windows shows it to this process.
#include "DefaultDatabase.h"

#include "Registry.h"

#include <windows.h>

#include <shlobj.h>

#include <filesystem>
#include <system_error>

namespace {

// False also where the system has no virtualization (before Vista) or
// cannot say: then nothing is redirected.
bool ProcessIsVirtualized()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD enabled = 0;
    DWORD size = 0;
    const BOOL known = GetTokenInformation(token, TokenVirtualizationEnabled, &enabled,
                                           sizeof enabled, &size);
    CloseHandle(token);
    return known && enabled != 0;
}

// %LOCALAPPDATA%\VirtualStore of this user; empty when the folder of the
// user's local application data is unknown.
std::u16string VirtualStoreRoot()
{
    wchar_t folder[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return {};
    return reinterpret_cast<const char16_t*>(folder) + std::u16string(u"\\VirtualStore");
}

bool IsFile(const std::u16string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

}  // namespace

HostAccountSet FindHostAccountSet()
{
    // The host product's installer records its folder; only the folder part
    // of the value counts.
    const std::u16string installed = DefaultDbPathFromRunAppPath(ReadRegistryText(
        HKEY_LOCAL_MACHINE, kHostUninstallKey, kRunAppPathValue, kRunAppPathChars));
    if (installed.empty())
        return {};
    return ChooseHostAccountSet(installed, ProcessIsVirtualized(), VirtualStoreRoot(), IsFile);
}
