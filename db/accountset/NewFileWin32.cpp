#include "NewFile.h"

#include <windows.h>

#include <algorithm>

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

bool FlushToDisk(const std::u16string& path)
{
    // FlushFileBuffers needs a handle that may write.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool flushed = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    return flushed;
}

Written WriteToDisk(const std::u16string& path, std::string_view bytes)
{
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Written::Failed;
    Written result = Written::OnDisk;
    while (result == Written::OnDisk && !bytes.empty()) {
        // WriteFile takes at most a DWORD's worth at once.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        if (WriteFile(h, bytes.data(), chunk, &done, nullptr) && done > 0) {
            bytes.remove_prefix(done);
        } else {
            const DWORD error = GetLastError();
            result = done == 0 && (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
                         ? Written::DiskFull
                         : Written::Failed;
        }
    }
    if (result == Written::OnDisk && !FlushFileBuffers(h))
        result = Written::Failed;
    if (!CloseHandle(h) && result == Written::OnDisk)
        result = Written::Failed;
    return result;
}

bool RenameDurably(const std::u16string& from, const std::u16string& to)
{
    // MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
    return MoveFileExW(reinterpret_cast<const wchar_t*>(from.c_str()),
                       reinterpret_cast<const wchar_t*>(to.c_str()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
