#include "NewFile.h"

#include "Utf8.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

NewFile CreateNewFile(const std::u16string& path)
{
    // O_EXCL also refuses a link, even one that points nowhere.
    const int fd = open(ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? NewFile::Exists : NewFile::Failed;
    close(fd);
    return NewFile::Created;
}

NewFile MoveToNewName(const std::u16string& from, const std::u16string& to)
{
    const std::string source = ToUtf8(from), target = ToUtf8(to);
    // A second name refuses an existing one, as rename() does not.
    if (link(source.c_str(), target.c_str()) == 0) {
        unlink(source.c_str());
        return NewFile::Created;
    }
    if (errno == EEXIST)
        return NewFile::Exists;
#ifdef __linux__
    // File systems without links (FAT): the kernel's own rename that never
    // replaces.
    if (errno == EPERM || errno == EOPNOTSUPP) {
        if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return NewFile::Created;
        if (errno == EEXIST)
            return NewFile::Exists;
    }
#endif
    return NewFile::Failed;
}

bool FlushToDisk(const std::u16string& path)
{
    const int fd = open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fdatasync(fd) == 0;
    close(fd);
    return flushed;
}

Written WriteToDisk(const std::u16string& path, std::string_view bytes)
{
    const int fd = open(ToUtf8(path).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return Written::Failed;
    Written result = Written::OnDisk;
    while (result == Written::OnDisk && !bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<size_t>(n));
        else if (n == 0 || errno == ENOSPC)
            result = Written::DiskFull;  // as the engine tells a short write
        else if (errno != EINTR)
            result = Written::Failed;
    }
    if (result == Written::OnDisk && fdatasync(fd) != 0)
        result = Written::Failed;
    if (close(fd) != 0 && result == Written::OnDisk)
        result = Written::Failed;
    return result;
}

bool RenameDurably(const std::u16string& from, const std::u16string& to)
{
    const std::string target = ToUtf8(to);
    if (rename(ToUtf8(from).c_str(), target.c_str()) != 0)
        return false;
    // A name lives in its folder: the folder's own sync keeps it.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0                 ? "/"
                                                            : target.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}
