// The commands of acctmgr for support staff, over an account set the front
// end has opened: an online backup, the verification with or without its
// dry run, and a health check. Each returns the exit status (0 done, 1 the
// work failed) and writes UTF-8.
#pragma once

#include "CppSQLite3U.h"

#include <iosfwd>
#include <optional>
#include <string>

class CtrlCStop;

// Copies the account set at `dbPath` (open as `db`) to `dest`, into the
// folder `dest` names, or beside it, the last two with the time stamp;
// prints the copy's path.
int BackupCommand(CppSQLite3DB& db, const std::u16string& dbPath,
                  const std::optional<std::u16string>& dest, std::ostream& out, std::ostream& err);

// The verification; with `dryRun` on a private copy, printing what it would
// change. `showProgress`: month N of M on `err`, overwritten in place.
// When `stop` is requested (Ctrl+C) it ends at the next month or its
// interrupted statement, and returns 130.
int VerifyCommand(CppSQLite3DB& db, bool dryRun, bool showProgress, std::ostream& out,
                  std::ostream& err, const CtrlCStop* stop = nullptr);

// Integrity and the tables and columns the verification uses.
int CheckCommand(CppSQLite3DB& db, std::ostream& out);
