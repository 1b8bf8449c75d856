// Helpers of the fault tests. They reach the files through the engine's C API
// directly, so that what they check does not depend on the code under test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs every statement of `sql` on the file, creating it when missing.
void ExecFile(const std::filesystem::path& file, const std::string& sql);

// Column 0 of every row, as text ("NULL" for NULL).
std::vector<std::string> RowsOf(const std::filesystem::path& file, const std::string& sql);

// "ok" for a sound database file, else the engine's findings.
std::string IntegrityOf(const std::filesystem::path& file);

// Everything in the file's tables, row by row, with exact values: shows
// whether a failed statement left anything behind.
std::vector<std::string> ContentOf(const std::filesystem::path& file);

// The small account set of the verification tests (bills from 2010-01 to
// 2010-12, a stale month row), made in a file.
void MakeAccountSet(const std::filesystem::path& file);
