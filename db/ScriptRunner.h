// Runs an SQL script statement by statement on one connection and reports
// every outcome as text (the output pane's format).
#pragma once

#include "CppSQLite3U.h"

#include <string>
#include <string_view>
#include <vector>

// Splits at every separator, quotes and comments notwithstanding: n
// separators give n + 1 pieces. Returns the number of pieces.
size_t SplitString(std::u16string text, char16_t separator, std::vector<std::u16string>& array);

// Takes the result text as the runner makes it: each statement's blocks in
// order, as soon as the statement is done, and a large query's rows in
// pieces of bounded size while they are read.
class ScriptOutput {
public:
    virtual void write(std::u16string_view text) = 0;

protected:
    ~ScriptOutput() = default;
};

// Each statement's success line, header and rows, or failure line with the
// engine's message, handed to `output` as they are made. A failing statement
// never stops the run.
void RunScript(CppSQLite3DB& db, std::u16string_view script, ScriptOutput& output);

// The same run, its whole result text at once (the output pane).
std::u16string RunScript(CppSQLite3DB& db, std::u16string script);
