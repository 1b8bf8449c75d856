/*
 * Formats wide text through a growing buffer, and copies UTF-16 units between the two string types
 * without converting them.
 */
#include "Text.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

CString FormatText(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        // Started afresh on each pass, since vswprintf uses the argument list up.
        va_start(args, format);
        int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
            return CString(buffer.data(), static_cast<size_t>(n));
        // vswprintf reports a short buffer only as a failure: grow and retry.
        if (buffer.size() > (1u << 24))
            return CString();
        // Doubles from 256 up to 2^25 characters; a format that still fails there yields an empty
        // string.
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string ToU16(std::wstring_view text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t expected");
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

CString FromU16(std::u16string_view text)
{
    return CString(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}
