#include "NewFile.h"

#include <windows.h>

NewFile CreateNewFile(const std::u16string& path)
{
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder of that name gives "access denied", not "exists".
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
            GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str())) !=
                INVALID_FILE_ATTRIBUTES)
            return NewFile::Exists;
        return NewFile::Failed;
    }
    CloseHandle(h);
    return NewFile::Created;
}

NewFile MoveToNewName(const std::u16string& from, const std::u16string& to)
{
    const wchar_t* target = reinterpret_cast<const wchar_t*>(to.c_str());
    // Without MOVEFILE_REPLACE_EXISTING an existing file of that name stays.
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(from.c_str()), target, MOVEFILE_WRITE_THROUGH))
        return NewFile::Created;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
        GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES)
        return NewFile::Exists;
    return NewFile::Failed;
}
