#include "AccountSetOpen.h"

#include "AccountSetPath.h"
#include "UserTexts.h"

#include <sqlite3.h>

std::optional<std::u16string> OpenAccountSet(CppSQLite3DB& db, const std::u16string& path, bool readOnly)
{
    if (path.empty())
        return std::u16string(kNoAccountSetPath);
    if (IsEngineOwnDatabaseName(path))
        return PathReason(path, kEngineMemoryName);
    CppSQLite3DB opened;
    try {
        if (readOnly)
            opened.openReadOnly(path.c_str());
        else
            opened.open(path.c_str());
    } catch (const CppSQLite3Exception& e) {
        return OpenFailureReason(path, e.errorCode(), e.errorMessage());
    }
    // A statement that commits by itself then neither makes nor removes a
    // file; the host product, opening the file after the tool, finds it as
    // before.
    if (!readOnly)
        opened.keepJournalWhileOpen();
    db.takeOver(opened);
    return std::nullopt;
}

std::u16string OpenFailureReason(const std::u16string& path, int errorCode, std::u16string_view message)
{
    if (std::optional<std::u16string> folder = NotAFileReason(path))
        return PathReason(path, *folder);
    // "unable to open database file" and "disk I/O error" do not say why.
    switch (errorCode & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        if (std::optional<std::u16string> unreadable = UnreadableFileReason(path))
            return PathReason(path, *unreadable);
        break;
    default:
        break;
    }
    return PathReason(path, EngineFailureText(errorCode, message));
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
