// What the tools tell from an account set's path and from a failed open,
// beyond the rules of AccountSetOpen.h: the names of the files the engine
// keeps beside a database, a folder, an unfinished transaction.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whether the engine takes a file of this name for the unfinished
// transaction or the write-ahead log of another database (a name ending
// "-journal", "-wal" or "-shm", in any case as Windows ignores it).
bool IsCompanionFileName(std::u16string_view path);

// What the engine's failure means, in words for the user, from its
// extended result code and its message. An unfinished transaction left by a
// writer that ended without committing is named as such; anything else is
// the engine's message.
std::u16string EngineFailureText(int errorCode, std::u16string_view engineMessage);

// Why `path` cannot be an account set before the engine is asked: a folder.
// Nothing for anything else (a missing file is the engine's to report).
std::optional<std::u16string> NotAFileReason(const std::u16string& path);

// The file a name picked to open as an account set means. A name typed
// without an extension (none in its last part) is NAME.zep when that is
// there, else NAME.db, as the open dialog's two kinds are *.db and *.zep
// and the host product's sets are *.zep; any other name is taken as it is.
// `isFile` tells whether a file of that name is there.
std::u16string ChosenAccountSetPath(const std::u16string& chosen,
                                    const std::function<bool(const std::u16string&)>& isFile);
// The same with the files on this machine.
std::u16string ChosenAccountSetPath(const std::u16string& chosen);
