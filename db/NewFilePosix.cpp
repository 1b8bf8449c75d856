#include "NewFile.h"

#include "Utf8.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

NewFile CreateNewFile(const std::u16string& path)
{
    // O_EXCL also refuses a link, even one that points nowhere.
    const int fd = open(ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? NewFile::Exists : NewFile::Failed;
    close(fd);
    return NewFile::Created;
}
