// Runs an SQL script statement by statement on one connection and reports
// every outcome as text (the output pane's format).
#pragma once

#include "CppSQLite3U.h"

#include <string>
#include <vector>

// Splits at every separator, quotes and comments notwithstanding: n
// separators give n + 1 pieces. Returns the number of pieces.
size_t SplitString(std::u16string text, char16_t separator, std::vector<std::u16string>& array);

// Each statement's success line, header and rows, or failure line with the
// engine's message. A failing statement never stops the run.
std::u16string RunScript(CppSQLite3DB& db, std::u16string script);
