#include "AccountBackup.h"

#include "AccountSetCheck.h"
#include "AccountSetPath.h"
#include "NewFile.h"
#include "UserTexts.h"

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

std::u16string Number(int n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

bool Exists(const std::u16string& path)
{
    std::error_code ec;
    return fs::symlink_status(fs::path(path), ec).type() != fs::file_type::not_found;
}

// The copy and whatever the engine left beside it.
void RemoveCopy(const std::u16string& path)
{
    std::error_code ec;
    fs::remove(fs::path(path), ec);
    for (const char16_t* suffix : kCompanionSuffixes)
        fs::remove(fs::path(path + suffix), ec);
}

[[noreturn]] void CannotCreate(const std::u16string& dest)
{
    throw AccountBackupError(u"无法创建备份文件：" + dest);
}

[[noreturn]] void AlreadyThere(const std::u16string& dest)
{
    throw AccountBackupError(u"备份文件已存在：" + dest);
}

// The new, empty file the copy is made in, beside `dest` (so that putting
// it in place is a rename on one file system): never one a killed copy
// left, nor one with a journal beside it, which the engine would roll into
// the new copy.
std::u16string CreateTemporaryBeside(const std::u16string& dest)
{
    for (int nth = 1; nth <= kCopiesInOneSecond; ++nth) {
        const std::u16string path = dest + (nth > 1 ? u"." + Number(nth) : u"") + u".part";
        bool journal = false;
        for (const char16_t* suffix : kCompanionSuffixes)
            journal = journal || Exists(path + suffix);
        if (journal)
            continue;
        switch (CreateNewFile(path)) {
        case NewFile::Created:
            return path;
        case NewFile::Exists:
            continue;
        case NewFile::Failed:
            CannotCreate(dest);
        }
    }
    CannotCreate(dest);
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

// While the copy is checked, a stop reaches the copy's connection.
class CheckWatched {
public:
    CheckWatched(const BackupWatch& watch, CppSQLite3DB& copy, CppSQLite3DB& source)
        : m_watch(watch), m_source(source)
    {
        if (m_watch)
            m_watch(&copy);
    }
    ~CheckWatched()
    {
        if (m_watch)
            m_watch(&m_source);
    }
    CheckWatched(const CheckWatched&) = delete;
    CheckWatched& operator=(const CheckWatched&) = delete;

private:
    const BackupWatch& m_watch;
    CppSQLite3DB& m_source;
};

void CopyAndCheck(CppSQLite3DB& source, const std::u16string& path, const BackupWatch& watch)
{
    CppSQLite3DB copy;
    copy.open(path.c_str());
    source.backupTo(copy);
    std::vector<std::u16string> problems;
    {
        const CheckWatched watched(watch, copy, source);
        try {
            problems = IntegrityProblems(copy);
        } catch (const CppSQLite3Exception& e) {
            if (!IsDamage(e.errorCode()) || copy.isInterrupted())
                throw;
            problems.emplace_back(e.errorMessage());
        }
        // A check cut short finds what it did not get to.
        if (copy.isInterrupted() || source.isInterrupted())
            throw AccountBackupError(kBackupStoppedText);
    }
    if (!problems.empty())
        throw CheckFailure(source, problems.front());
}

// Into the new, empty file `path`, removed again when anything fails; the
// messages name the copy's final name `dest`.
void CopyInto(CppSQLite3DB& source, const std::u16string& path, const std::u16string& dest,
              const BackupWatch& watch)
{
    try {
        CopyAndCheck(source, path, watch);
    } catch (const CppSQLite3Exception& e) {
        RemoveCopy(path);
        if (source.isInterrupted() || (e.errorCode() & 0xFF) == SQLITE_INTERRUPT)
            throw AccountBackupError(kBackupStoppedText);
        // The new file cannot be damaged: the pages read from the source are.
        if (IsDamage(e.errorCode()))
            throw AccountBackupError(u"源数据库已损坏：" + std::u16string(e.errorMessage()));
        throw AccountBackupError(u"无法复制到 " + dest + u"：" + e.errorMessage());
    } catch (...) {
        RemoveCopy(path);
        throw;
    }
}

// Checked, the copy takes its name, never another file's.
NewFile PutInPlace(const std::u16string& temporary, const std::u16string& dest)
{
    const NewFile moved = MoveToNewName(temporary, dest);
    if (moved != NewFile::Created && moved != NewFile::Exists) {
        RemoveCopy(temporary);
        CannotCreate(dest);
    }
    return moved;
}

}  // namespace

void BackupToNewFile(CppSQLite3DB& source, const std::u16string& dest, const BackupWatch& watch)
{
    // The engine's own name: the copy would go to memory and vanish.
    if (IsEngineOwnDatabaseName(dest))
        throw AccountBackupError(dest.empty() ? u"没有指定备份文件"
                                              : PathReason(dest, kEngineMemoryName));
    // The engine would take such a copy for that database's unfinished
    // transaction: reading it would fail, writing it would delete the copy.
    if (IsCompanionFileName(dest))
        throw AccountBackupError(u"备份文件名不能以 -journal、-wal 或 -shm 结尾"
                                 u"（数据库引擎把这样的文件当作另一数据库的日志）：" +
                                 dest);
    if (Exists(dest))  // no copy for nothing; the rename refuses it anyway
        AlreadyThere(dest);
    const std::u16string temporary = CreateTemporaryBeside(dest);
    CopyInto(source, temporary, dest, watch);
    if (PutInPlace(temporary, dest) == NewFile::Exists) {  // made meanwhile
        RemoveCopy(temporary);
        AlreadyThere(dest);
    }
}

std::u16string BackupAccountSet(CppSQLite3DB& source, const std::u16string& sourcePath,
                                const std::optional<std::u16string>& dest,
                                const std::tm& localTime, const BackupWatch& watch)
{
    if (dest && !IsFolder(*dest)) {
        BackupToNewFile(source, *dest, watch);
        return *dest;
    }
    const auto name = [&](int nth) {
        return dest ? BackupPathIn(*dest, sourcePath, localTime, nth)
                    : BackupPathFor(sourcePath, localTime, nth);
    };
    int nth = 1;
    while (nth < kCopiesInOneSecond && Exists(name(nth)))
        ++nth;
    if (Exists(name(nth)))
        AlreadyThere(name(nth));
    const std::u16string temporary = CreateTemporaryBeside(name(nth));
    CopyInto(source, temporary, name(nth), watch);
    // Another copy of the same second may take a name meanwhile: the next.
    for (; nth <= kCopiesInOneSecond; ++nth)
        if (PutInPlace(temporary, name(nth)) == NewFile::Created)
            return name(nth);
    RemoveCopy(temporary);
    AlreadyThere(name(kCopiesInOneSecond));
}
