// What the system says of a file that cannot be read, on Windows.
#include "AccountSetOpen.h"
#include "UserTexts.h"

#include <windows.h>

#include <string>

namespace {

std::optional<std::u16string> ReasonFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return std::nullopt;
    case ERROR_ACCESS_DENIED:
        return kNoReadPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return kFileHeldByAnother;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_SEM_TIMEOUT:
        return kFileReadError;
    default: {
        const std::wstring code = std::to_wstring(error);
        return kFileUnreadable + std::u16string(code.begin(), code.end()) + u"）";
    }
    }
}

}  // namespace

std::optional<std::u16string> UnreadableFileReason(const std::u16string& path)
{
    const auto* name = reinterpret_cast<const wchar_t*>(path.c_str());
    // A folder opened as a file gives "access denied"; it is named elsewhere.
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    const HANDLE h = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return ReasonFor(GetLastError());
    // The header is the first thing the engine reads.
    char header[100];
    DWORD got = 0;
    const BOOL read = ReadFile(h, header, sizeof header, &got, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (!read)
        return ReasonFor(error);
    return std::nullopt;
}
