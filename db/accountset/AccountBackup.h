// A consistent copy of an open account set in a new file, taken with the
// engine's online backup, so that it is right while the host product has the
// file open.
#pragma once

#include "CppSQLite3U.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Why no copy was made (no file is left then).
class AccountBackupError {
public:
    explicit AccountBackupError(std::u16string message) : m_strMessage(std::move(message)) {}
    const std::u16string& message() const { return m_strMessage; }

private:
    std::u16string m_strMessage;
};

// The copy's default name beside the file: the file's own name followed by
// ".YYYYMMDD-HHMMSS.bak" of `localTime`. The `nth` copy of the same second
// (2, 3, ...) has "-2", "-3", ... before ".bak".
std::u16string BackupPathFor(std::u16string_view source, const std::tm& localTime, int nth = 1);
// The same name in `folder`.
std::u16string BackupPathIn(std::u16string_view folder, std::u16string_view source,
                            const std::tm& localTime, int nth = 1);

// Told which connection the work is on, so that a stop (interrupt(), from
// a handler or another thread) reaches it: the copy's while it is checked,
// the source's again after that; the source is the caller's before.
using BackupWatch = std::function<void(CppSQLite3DB*)>;

// Copies `source` into a new file beside `dest`, checks the copy with the
// engine's integrity check, then gives it the name `dest`, never over an
// existing file (also one made meanwhile) nor under a name the engine keeps
// beside a database ("-journal", ...): nothing but a whole, checked copy
// ever has that name, whenever the work ends. Throws AccountBackupError,
// with the copy removed, when any of it fails or is stopped (the message
// kBackupStoppedText, UserTexts.h); damage found is put down to the source when the
// source has it too. A process killed meanwhile may leave the unfinished
// copy as `dest` + ".part" (".2.part", ...) and its journal.
void BackupToNewFile(CppSQLite3DB& source, const std::u16string& dest,
                     const BackupWatch& watch = {});

// The copy of `source`, the account set opened from `sourcePath`: into
// `dest` when that names no folder; else into the folder `dest` names, or
// beside the account set without one, under the first default name of
// `localTime`'s second that is free when the copy is done. Returns the
// copy's path.
std::u16string BackupAccountSet(CppSQLite3DB& source, const std::u16string& sourcePath,
                                const std::optional<std::u16string>& dest,
                                const std::tm& localTime, const BackupWatch& watch = {});
