// The diff's reading of one table on both sides and the SQL it writes:
// names and values as literals, each table's key, and the merge of two
// sorted scans.
#pragma once

#include "AccountSetDiff.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

char AsciiLower(char c);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool SameNameNoCase(std::string_view a, std::string_view b);

// "name" with its quotes doubled.
std::string QuotedName(std::string_view name);
// 'text' with its quotes doubled, as a string literal.
std::string QuotedText(std::string_view text);

// How a table's rows are told apart.
struct TableShape {
    std::vector<std::string> columns;  // in the table's order
    std::vector<std::string> key;      // the primary key's columns, in the key's order
    bool withoutRowid = false;
    bool keyIsRowid = true;  // no primary key, or an INTEGER PRIMARY KEY (the rowid itself)
    std::string rowid = "rowid";  // a name of the rowid that no column has
};

TableShape ReadTableShape(CppSQLite3DB& db, const std::string& table);
// Both sides match rows the same way.
bool SameKey(const TableShape& a, const TableShape& b);
std::int64_t CountRows(CppSQLite3DB& db, const std::string& table);

using StatementOut = std::function<void(const std::string& statement)>;

// Merges the rows of `table` in the set and the other side, both read by
// key, comparing `columns`, into `counts`; with `statements`, writes the
// INSERT, DELETE and UPDATE that turn the other side's rows into the set's
// (then `columns` must be all of them).
void CompareRows(CppSQLite3DB& set, CppSQLite3DB& other, const std::string& table, const TableShape& shape,
                 const std::vector<std::string>& columns, TableRowDifference& counts,
                 const StatementOut& out, bool statements);
// An INSERT for every row of the set's table.
void InsertAllRows(CppSQLite3DB& set, const std::string& table, const TableShape& shape,
                   const StatementOut& out);
// The AUTOINCREMENT counters as "'name',seq", by name; none without the table.
std::vector<std::string> SequenceRows(CppSQLite3DB& db);
