// A consistent copy of an open account set in a new file, taken with the
// engine's online backup, so that it is right while the host product has the
// file open.
#pragma once

#include "CppSQLite3U.h"

#include <ctime>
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
// ".YYYYMMDD-HHMMSS.bak" of `localTime`.
std::u16string BackupPathFor(std::u16string_view source, const std::tm& localTime);

// Copies `source` into the new file `dest`, never over an existing file, and
// checks the copy with the engine's integrity check. Throws
// AccountBackupError, with the copy removed, when any of it fails.
void BackupToNewFile(CppSQLite3DB& source, const std::u16string& dest);
