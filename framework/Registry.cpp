#include "Registry.h"

#include <vector>

std::u16string ReadRegistryText(HKEY root, const char16_t* key, const char16_t* value,
                                size_t chars)
{
    std::vector<wchar_t> buffer(chars, L'\0');
    HKEY hKey = nullptr;
    // The 32-bit view, named: the 64-bit build reads where the 32-bit one
    // is redirected on 64-bit Windows (32-bit Windows ignores the flag).
    if (RegOpenKeyExW(root, reinterpret_cast<const wchar_t*>(key), 0, KEY_READ | KEY_WOW64_32KEY,
                      &hKey) == ERROR_SUCCESS) {
        DWORD bytes = static_cast<DWORD>(chars * sizeof(wchar_t));
        // Any outcome: only what the buffer holds afterwards counts.
        RegQueryValueExW(hKey, reinterpret_cast<const wchar_t*>(value), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        RegCloseKey(hKey);
    }
    size_t length = 0;
    while (length < chars && buffer[length] != L'\0')
        ++length;
    return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), length);
}
