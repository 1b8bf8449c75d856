#include "AccountBackup.h"

#include "AccountSetCheck.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::u16string BackupPathFor(std::u16string_view source, const std::tm& localTime)
{
    char stamp[80];  // room for any int the fields may hold
    std::snprintf(stamp, sizeof stamp, ".%04d%02d%02d-%02d%02d%02d.bak", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    std::u16string path(source);
    for (const char* c = stamp; *c; ++c)
        path += static_cast<char16_t>(*c);
    return path;
}

namespace {

// The copy and whatever the engine left beside it.
void RemoveCopy(const fs::path& file)
{
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(fs::path(file).concat(suffix), ec);
}

// An empty file is an empty database to the engine. Made only where no file
// (nor a link to one) is.
void CreateEmptyFile(const fs::path& file, const std::u16string& dest)
{
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() != fs::file_type::not_found)
        throw AccountBackupError(u"备份文件已存在：" + dest);
    std::ofstream created(file, std::ios::binary);
    if (!created)
        throw AccountBackupError(u"无法创建备份文件：" + dest);
}

void CopyAndCheck(CppSQLite3DB& source, const std::u16string& dest)
{
    CppSQLite3DB copy;
    copy.open(dest.c_str());
    source.backupTo(copy);
    const std::vector<std::u16string> problems = IntegrityProblems(copy);
    if (!problems.empty())
        throw AccountBackupError(u"备份文件校验失败：" + problems.front());
}

}  // namespace

void BackupToNewFile(CppSQLite3DB& source, const std::u16string& dest)
{
    const fs::path file(dest);
    CreateEmptyFile(file, dest);
    try {
        CopyAndCheck(source, dest);
    } catch (const CppSQLite3Exception& e) {
        RemoveCopy(file);
        throw AccountBackupError(u"无法复制到 " + dest + u"：" + e.errorMessage());
    } catch (...) {
        RemoveCopy(file);
        throw;
    }
}
