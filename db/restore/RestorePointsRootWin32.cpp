/*
 * Appends a fixed subfolder to the LOCALAPPDATA value, read as UTF-16.
 */
#include "RestorePoints.h"

#include <windows.h>

#include <string>

std::u16string RestorePointsRoot()
{
    wchar_t folder[MAX_PATH * 4];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH * 4);
    // For a value too long, n is the size needed, and the buffer holds no usable path.
    if (n == 0 || n >= MAX_PATH * 4)
        return {};
    std::u16string root(reinterpret_cast<const char16_t*>(folder), n);
    return root + u"\\AcctMgr\\RestorePoints";
}
