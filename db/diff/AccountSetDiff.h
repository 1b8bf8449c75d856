// What differs between an account set and another database: the tables,
// indexes, views and triggers, and each table's rows, read from two open
// connections (the other side may be a file, a private copy or a saved
// copy of the set).
#pragma once

#include "CppSQLite3U.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class SchemaKind { Table, Index, View, Trigger };
enum class SchemaChange { Added, Removed, Changed };

// An object of the schema that the set has and the other side has not
// (added), the other way round (removed), or with another definition.
struct SchemaDifference {
    SchemaKind kind;
    std::u16string name;
    SchemaChange change;
};

// A table's rows: added are in the set alone, removed in the other side
// alone, changed in both with other values. Rows are matched by the
// table's primary key, else by rowid; NULLs in a key are equal, and rows
// of a rowid table with the same such key pair up in rowid order. A table
// in one side only counts all its rows.
struct TableRowDifference {
    std::u16string table;
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::int64_t changed = 0;
};

struct AccountSetDiff {
    std::vector<SchemaDifference> schema;  // by name
    std::vector<TableRowDifference> rows;  // the tables whose rows differ, by name
    bool none() const { return schema.empty() && rows.empty(); }
};

// Each statement as it is made, UTF-8, ending with ";".
using DiffStatementSink = std::function<void(std::string_view statement)>;

// Compares `set` with `other`. With a sink, also gives the statements that,
// run in order on `other`, turn it into `set`: its triggers are dropped
// before rows change under them and made again after. The engine's own
// tables (sqlite_...) are not compared, but for the AUTOINCREMENT counters
// in the statements. Throws CppSQLite3Exception (a stop: "interrupted").
AccountSetDiff DiffAccountSets(CppSQLite3DB& set, CppSQLite3DB& other,
                               const DiffStatementSink& statements = {});

// The summary, one difference a line, or "没有差异。".
std::u16string DescribeDiff(const AccountSetDiff& diff);
