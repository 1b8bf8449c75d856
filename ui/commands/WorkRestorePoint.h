// The restore point that long work takes before it first changes the open
// account set: saved on the work's thread, said on the window's.
#pragma once

#include "CppSQLite3U.h"
#include "LongWork.h"
#include "RestorePoints.h"

#include <optional>
#include <string>

// Written on the work's thread, read by the report once it has ended.
struct WorkPoint {
    std::optional<RestorePoint> saved;
    std::optional<RestorePointError> refused;  // and nothing was changed
};

// Saves the point of the set at `path`, open on `db`, the status line
// saying so and a stop reaching it. False, the reason in `point`, when it
// could not be saved or was stopped. A set without a file takes none.
bool SaveWorkPoint(CppSQLite3DB& db, const std::u16string& path, const std::u16string& command,
                   const std::u16string& firstLine, WorkSink& sink, WorkPoint& point);

// RunScript, the point saved just before the first statement that may
// write, one a run. A refused point ends the run there, that statement not
// run; a transaction the run itself began (nothing in it yet) is rolled
// back, so that none is open while the user decides.
void RunScriptWithPoint(CppSQLite3DB& db, const std::u16string& path, const std::u16string& script,
                        WorkSink& sink, WorkPoint& point);
