#include "AccountBackup.h"

#include "AccountSetCheck.h"
#include "AccountSetOpen.h"
#include "AccountSetPath.h"
#include "NewFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

std::u16string BackupPathFor(std::u16string_view source, const std::tm& localTime, int nth)
{
    char stamp[100];  // room for any int the fields may hold
    std::snprintf(stamp, sizeof stamp, ".%04d%02d%02d-%02d%02d%02d", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    std::string suffix = stamp;
    if (nth > 1)
        suffix += "-" + std::to_string(nth);
    suffix += ".bak";
    std::u16string path(source);
    for (char c : suffix)
        path += static_cast<char16_t>(c);
    return path;
}

std::u16string BackupPathIn(std::u16string_view folder, std::u16string_view source,
                            const std::tm& localTime, int nth)
{
    const fs::path name = fs::path(std::u16string(source)).filename();
    return BackupPathFor((fs::path(std::u16string(folder)) / name).u16string(), localTime, nth);
}

namespace {

// More copies than this in one second are no mistake of the clock.
constexpr int kCopiesInOneSecond = 99;

// The copy and whatever the engine left beside it.
void RemoveCopy(const std::u16string& dest)
{
    std::error_code ec;
    for (const char16_t* suffix : {u"", u"-journal", u"-wal", u"-shm"})
        fs::remove(fs::path(dest + suffix), ec);
}

bool IsDamage(int errorCode)
{
    const int primary = errorCode & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The copy failed its check: the source's own damage when the source fails
// the check as well, else the copy's.
AccountBackupError CheckFailure(CppSQLite3DB& source, const std::u16string& copyProblem)
{
    std::u16string sourceProblem;
    try {
        const std::vector<std::u16string> problems = IntegrityProblems(source);
        if (!problems.empty())
            sourceProblem = problems.front();
    } catch (const CppSQLite3Exception& e) {
        if (IsDamage(e.errorCode()))
            sourceProblem = e.errorMessage();
    }
    if (!sourceProblem.empty())
        return AccountBackupError(u"源数据库已损坏（integrity_check）：" + sourceProblem);
    return AccountBackupError(u"备份文件校验失败：" + copyProblem);
}

void CopyAndCheck(CppSQLite3DB& source, const std::u16string& dest)
{
    CppSQLite3DB copy;
    copy.open(dest.c_str());
    source.backupTo(copy);
    std::vector<std::u16string> problems;
    try {
        problems = IntegrityProblems(copy);
    } catch (const CppSQLite3Exception& e) {
        if (!IsDamage(e.errorCode()))
            throw;
        problems.emplace_back(e.errorMessage());
    }
    if (!problems.empty())
        throw CheckFailure(source, problems.front());
}

// Into the new, empty file `dest`; it goes again when anything fails.
void CopyInto(CppSQLite3DB& source, const std::u16string& dest)
{
    try {
        CopyAndCheck(source, dest);
    } catch (const CppSQLite3Exception& e) {
        RemoveCopy(dest);
        // The new file cannot be damaged: the pages read from the source are.
        if (IsDamage(e.errorCode()))
            throw AccountBackupError(u"源数据库已损坏：" + std::u16string(e.errorMessage()));
        throw AccountBackupError(u"无法复制到 " + dest + u"：" + e.errorMessage());
    } catch (...) {
        RemoveCopy(dest);
        throw;
    }
}

[[noreturn]] void CannotCreate(const std::u16string& dest)
{
    throw AccountBackupError(u"无法创建备份文件：" + dest);
}

}  // namespace

void BackupToNewFile(CppSQLite3DB& source, const std::u16string& dest)
{
    // The engine's own name: the copy would go to memory and vanish.
    if (IsEngineOwnDatabaseName(dest))
        throw AccountBackupError(dest.empty() ? u"没有指定备份文件"
                                              : OpenFailureReason(dest, kEngineMemoryName));
    // The engine would take such a copy for that database's unfinished
    // transaction: reading it would fail, writing it would delete the copy.
    if (IsCompanionFileName(dest))
        throw AccountBackupError(u"备份文件名不能以 -journal、-wal 或 -shm 结尾"
                                 u"（数据库引擎把这样的文件当作另一数据库的日志）：" +
                                 dest);
    switch (CreateNewFile(dest)) {
    case NewFile::Created:
        break;
    case NewFile::Exists:
        throw AccountBackupError(u"备份文件已存在：" + dest);
    case NewFile::Failed:
        CannotCreate(dest);
    }
    CopyInto(source, dest);
}

std::u16string BackupAccountSet(CppSQLite3DB& source, const std::u16string& sourcePath,
                                const std::optional<std::u16string>& dest,
                                const std::tm& localTime)
{
    std::error_code ec;
    if (dest && !fs::is_directory(fs::path(*dest), ec)) {
        BackupToNewFile(source, *dest);
        return *dest;
    }
    std::u16string path;
    for (int nth = 1; nth <= kCopiesInOneSecond; ++nth) {
        path = dest ? BackupPathIn(*dest, sourcePath, localTime, nth)
                    : BackupPathFor(sourcePath, localTime, nth);
        switch (CreateNewFile(path)) {
        case NewFile::Created:
            CopyInto(source, path);
            return path;
        case NewFile::Exists:
            continue;
        case NewFile::Failed:
            CannotCreate(path);
        }
    }
    throw AccountBackupError(u"备份文件已存在：" + path);
}
