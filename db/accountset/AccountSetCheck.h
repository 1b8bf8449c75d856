// Whether a file is fit for the verification: a sound database (the engine's
// integrity check) holding the tables and columns the verification reads and
// writes. Read-only.
#pragma once

#include "CppSQLite3U.h"

#include <map>
#include <string>
#include <vector>

// The engine's findings; empty for a sound database. Throws when the check
// itself cannot run.
std::vector<std::u16string> IntegrityProblems(CppSQLite3DB& db);

// The columns of each table of the verification's model that the database
// has, under the model's name of the table; a missing table has no entry.
using FoundColumns = std::map<std::u16string, std::vector<std::u16string>>;
FoundColumns ReadModelColumns(CppSQLite3DB& db);

// The model's tables that the database has as views, by the model's names.
std::vector<std::u16string> ReadModelViews(CppSQLite3DB& db);
// Those of `views` that the verification writes, which must be tables: "表
// NAME 是视图（...）" for each, in the model's order.
std::vector<std::u16string> WrittenViews(const std::vector<std::u16string>& views);

// What the model needs and `found` lacks, in the model's order: "表 NAME" for
// a missing table, "列 TABLE.COLUMN" for a missing column. Column names
// compare as the engine compares them, ignoring the case of A-Z.
std::vector<std::u16string> MissingFromModel(const FoundColumns& found);

// What the verification would refuse or leave undone in a database that has
// the model's tables: each month with more than one AccountMonth row
// (DuplicateMonthText), then a missing cash account (SettleAcct row 1).
// Empty when there is nothing. Throws when the tables cannot be read.
std::vector<std::u16string> AccountDataProblems(CppSQLite3DB& db);

// The model itself, as ReadModelColumns reads a database that holds exactly
// the model's tables and columns.
FoundColumns ModelColumns();
