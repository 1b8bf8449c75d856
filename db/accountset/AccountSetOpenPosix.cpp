// What the system says of a file that cannot be read, natively.
#include "AccountSetOpen.h"
#include "UserTexts.h"

#include "Utf8.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

std::optional<std::u16string> ReasonFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
        return std::nullopt;
    case EACCES:
    case EPERM:
        return kNoReadPermission;
    case EIO:
        return kFileReadError;
    default:
        return kFileUnreadable + FromUtf8(std::to_string(error)) + u"）";
    }
}

}  // namespace

std::optional<std::u16string> UnreadableFileReason(const std::u16string& path)
{
    const int fd = open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReasonFor(errno);
    // The header is the first thing the engine reads.
    char header[100];
    ssize_t got = 0;
    do
        got = read(fd, header, sizeof header);
    while (got < 0 && errno == EINTR);
    const int error = errno;
    close(fd);
    if (got < 0)
        return ReasonFor(error);
    return std::nullopt;
}
