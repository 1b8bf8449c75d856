/*
 * Writes or deletes one key under HKEY_LOCAL_MACHINE, with the 32-bit view flag on both paths so
 * that they reach the same key.
 */
#include "HostRegistry.h"

#include "DefaultDatabase.h"

#include <windows.h>

bool SetRunAppPath(const std::optional<std::wstring>& value)
{
    const auto* key = reinterpret_cast<const wchar_t*>(kHostUninstallKey);
    if (!value) {
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY, 0);
        return true;
    }
    HKEY hkey = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr,
                        &hkey, nullptr) != ERROR_SUCCESS)
        return false;
    // The byte count includes the terminating null, as REG_SZ data requires: a three-character
    // path takes (3 + 1) * 2 = 8 bytes.
    const LONG set = RegSetValueExW(hkey, reinterpret_cast<const wchar_t*>(kRunAppPathValue), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value->c_str()),
                                    static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    RegCloseKey(hkey);
    return set == ERROR_SUCCESS;
}
