#include "AccountSetOpen.h"

#include "AccountSetPath.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

bool IsEngineOwnDatabaseName(std::u16string_view path)
{
    // The engine compares the name exactly: ":MEMORY:" is a file.
    return path.empty() || path == u":memory:";
}

void OpenAccountSet(CppSQLite3DB& db, const std::u16string& path, bool readOnly)
{
    if (IsEngineOwnDatabaseName(path)) {
        db.close();
        // The same code as a file that is not there.
        throw CppSQLite3Exception(SQLITE_CANTOPEN, path.empty() ? kNoAccountSetPath : kEngineMemoryName);
    }
    if (readOnly)
        db.openReadOnly(path.c_str());
    else
        db.open(path.c_str());
}

std::optional<std::u16string> DefaultAccountSetMissing(const std::u16string& defaultPath)
{
    if (defaultPath.empty())
        return std::u16string(kAccountSetNotFound) + u"本机没有主程序的安装记录。";
    // Only a path known to lead nowhere counts; anything else (a folder, a
    // file that cannot be read) is left to the engine, which says why.
    std::error_code ec;
    if (std::filesystem::symlink_status(std::filesystem::path(defaultPath), ec).type() ==
        std::filesystem::file_type::not_found)
        return std::u16string(kAccountSetNotFound) + defaultPath + u" 不存在。";
    return std::nullopt;
}

std::u16string OpenFailureReason(std::u16string_view path, std::u16string_view message)
{
    std::u16string reason(path);
    reason += u": ";
    reason += message;
    return reason;
}

std::u16string OpenFailureReason(const std::u16string& path, int errorCode, std::u16string_view message)
{
    if (std::optional<std::u16string> folder = NotAFileReason(path))
        return OpenFailureReason(path, *folder);
    // "unable to open database file" and "disk I/O error" do not say why.
    switch (errorCode & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        if (std::optional<std::u16string> unreadable = UnreadableFileReason(path))
            return OpenFailureReason(path, *unreadable);
        break;
    default:
        break;
    }
    return OpenFailureReason(path, EngineFailureText(errorCode, message));
}

std::u16string OpenedAccountSetNote(CppSQLite3DB& db)
{
    try {
        if (db.execScalar(u"select count(*) from sqlite_master where type = 'table'") == 0)
            return kEmptyAccountSetNote;
    } catch (const CppSQLite3Exception&) {
        // Unreadable after all: the first statement will say why.
    }
    return u"";
}
