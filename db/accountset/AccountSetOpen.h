// Opening the account set a user names: the one call both front ends make,
// and why an open failed.
#pragma once

#include "CppSQLite3U.h"

#include <optional>
#include <string>

// Opens the account set file at `path`, for reading only when asked, on a
// connection of its own, and only when that succeeds puts it on `db` in
// place of the set open there. Returns nothing then; else the one reason
// both front ends show (OpenFailureReason's, or kNoAccountSetPath for the
// empty path), and `db` is as it was: a set that was open stays open. The
// engine's own names (AccountSetPath.h) are refused without asking it.
// Opened for writing, the connection keeps its journal file between
// statements where the system allows it, and removes it when it closes
// (keepJournalWhileOpen).
[[nodiscard]] std::optional<std::u16string> OpenAccountSet(CppSQLite3DB& db, const std::u16string& path,
                                                           bool readOnly = false);

// The reason an open failed from the engine's failure (its extended code
// and words): the path, ": " and why. Where the engine only says it could
// not open or read the file, what the system says of it instead: a folder,
// no permission to read, another program holding it, a failing read (an
// I/O error).
std::u16string OpenFailureReason(const std::u16string& path, int errorCode, std::u16string_view message);

// Why the file at `path` cannot be read, from the system: no permission,
// another program holds it, a read that fails. Nothing when its start reads,
// and for a folder or a missing file (which the callers name themselves).
std::optional<std::u16string> UnreadableFileReason(const std::u16string& path);

// What the window's status line adds after the path of the set just opened:
// that it is empty (no tables; a 0-byte file opens as such), else nothing.
std::u16string OpenedAccountSetNote(CppSQLite3DB& db);
