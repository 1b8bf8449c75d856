#include "HostRegistry.h"

#include "DefaultDatabase.h"

#include <windows.h>

bool SetRunAppPath(const std::optional<std::wstring>& value)
{
    const auto* key = reinterpret_cast<const wchar_t*>(kHostUninstallKey);
    if (!value) {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
        return true;
    }
    HKEY hkey = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &hkey, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG set = RegSetValueExW(hkey, reinterpret_cast<const wchar_t*>(kRunAppPathValue), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value->c_str()),
                                    static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
    RegCloseKey(hkey);
    return set == ERROR_SUCCESS;
}
