// A dry run: a script run on a private copy of the account set, and what it
// changed there, said against the set. The set is only read.
#pragma once

#include "CppSQLite3U.h"

#include <string>

// Opens `copy` as a private temporary database holding `set` as it is now,
// uncommitted changes of `set`'s own open transaction included. A stop
// (interrupt() of either) ends it. Throws CppSQLite3Exception.
void CopyForDryRun(CppSQLite3DB& set, CppSQLite3DB& copy);

// After the run on `copy`: the diff summary against `set`, then the line
// that the set was not changed, each line ending in "\n". Throws
// CppSQLite3Exception (a stop: "interrupted").
std::u16string DryRunChangesText(CppSQLite3DB& copy, CppSQLite3DB& set);
