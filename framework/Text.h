// UTF-16 text, as every window and file name of the program carries it.
#pragma once

#include <string>
#include <string_view>

// On Windows wchar_t is a UTF-16 code unit, so the window texts and the
// database core's std::u16string hold the same units.
using CString = std::wstring;

// printf-style formatting into a new string (wide format, wide arguments).
CString FormatText(const wchar_t* format, ...);

std::u16string ToU16(std::wstring_view text);
CString FromU16(std::u16string_view text);
