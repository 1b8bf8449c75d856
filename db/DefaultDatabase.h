// Where the host product keeps its default account set.
#pragma once

#include <string>
#include <string_view>

// HKEY_LOCAL_MACHINE; read-only; written by the host product's installer.
inline constexpr char16_t kHostUninstallKey[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    u"{5E1B7C20-9A4D-4F3E-8C61-2D7A90B3E415}_is1";
inline constexpr char16_t kRunAppPathValue[] = u"Run App Path";
// The value is read into a zero-filled buffer of this many characters.
inline constexpr size_t kRunAppPathChars = 260;

// The default database path from the "Run App Path" text: its folder part (up
// to and including the last backslash; nothing when there is none) followed
// by "data.zep". The empty text gives the empty path.
std::u16string DefaultDbPathFromRunAppPath(std::u16string_view runAppPath);
