// The rules about a path a user gives for an account set, before and after
// the engine is asked: the engine's own names, the names of the files it
// keeps beside a database, a folder, a name typed without an extension, the
// host product's default set that is not there, and what an unfinished
// transaction beside the file means.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The engine gives two names a database of its own that is gone when it is
// closed: the empty name (a temporary file) and ":memory:". Work done there
// would vanish unseen, so no path a user gives opens one of them in place of
// an account set.
bool IsEngineOwnDatabaseName(std::u16string_view path);

// What the engine appends to a database's name for its rollback journal,
// its write-ahead log and the log's index.
inline constexpr const char16_t* kCompanionSuffixes[] = {u"-journal", u"-wal", u"-shm"};
// Whether the engine takes a file of this name for the unfinished
// transaction or the write-ahead log of another database (a name ending in
// one of kCompanionSuffixes, in any case as Windows ignores it).
bool IsCompanionFileName(std::u16string_view path);

// Whether `path` names a folder (a link to one too).
bool IsFolder(const std::u16string& path);
// Why `path` cannot be an account set before the engine is asked: a folder.
// Nothing for anything else (a missing file is the engine's to report).
std::optional<std::u16string> NotAFileReason(const std::u16string& path);

// A reason about a path as the front ends give it: the path, ": " and why.
std::u16string PathReason(std::u16string_view path, std::u16string_view why);

// What the engine's failure means, in words for the user, from its
// extended result code and its message. An unfinished transaction left by a
// writer that ended without committing is named as such; anything else is
// the engine's message.
std::u16string EngineFailureText(int errorCode, std::u16string_view engineMessage);

// Why the host product's default account set is not there to open: its
// entry gave no path (the empty path) or there is no file at the path.
// Nothing when there is a file to try.
std::optional<std::u16string> DefaultAccountSetMissing(const std::u16string& defaultPath);

// The file a name picked to open as an account set means. A name typed
// without an extension (none in its last part) is NAME.zep when that is
// there, else NAME.db, as the open dialog's two kinds are *.db and *.zep
// and the host product's sets are *.zep; any other name is taken as it is.
// `isFile` tells whether a file of that name is there.
std::u16string ChosenAccountSetPath(const std::u16string& chosen,
                                    const std::function<bool(const std::u16string&)>& isFile);
// The same with the files on this machine.
std::u16string ChosenAccountSetPath(const std::u16string& chosen);
