/*
 * Reads a table from two SQLite databases in key order and merges the two scans into counts and
 * INSERT, DELETE and UPDATE statements. ReadTableShape() finds how rows are told apart; from that
 * shape RowsQuery() builds the SELECT and Layout the matching column positions, so these two must
 * change together. CompareRows() walks two Row cursors with CompareKeys(), whose order must equal
 * the query's ORDER BY, or matching rows would pass each other and count as removed and added.
 * Values enter the SQL as literals through AppendLiteral().
 */
#include "DiffSql.h"

#include <sqlite3.h>

#include <cmath>
#include <algorithm>
#include <cstdio>

// Independent of the locale: 'Q' becomes 'q', while the bytes of a multi-byte UTF-8 character, all
// above 0x7F, pass unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameNameNoCase(text.substr(0, prefix.size()), prefix);
}

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

namespace {

// With the quote ', the text it's becomes 'it''s'.
std::string Quoted(std::string_view text, char quote)
{
    std::string s(1, quote);
    for (char c : text) {
        s += c;
        if (c == quote)
            s += quote;
    }
    s += quote;
    return s;
}

std::string Hex(std::string_view bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(bytes.size() * 2);
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes: 0xC3 gives the
    // digits 12 and 3, "C3".
    for (unsigned char b : bytes) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

// A real that reads back as the same real, and as a real.
std::string RealLiteral(double v)
{
    // 9e999 is too large for a double, so the engine reads it as infinity.
    if (std::isinf(v))
        return v > 0 ? "9e999" : "-9e999";
    char text[40];
    // 17 significant digits bring back the same double. 1.0 prints as "1" and needs the ".0" to
    // stay a real; 1e20 prints as "1e+20" and is one already.
    std::snprintf(text, sizeof text, "%.17g", v);
    std::string s = text;
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

using Value = CppSQLite3Query::StoredValue;

void AppendLiteral(std::string& s, const Value& v)
{
    switch (v.type) {
    case SQLITE_NULL:
        s += "NULL";
        break;
    case SQLITE_INTEGER:
        s += std::to_string(v.integer);
        break;
    case SQLITE_FLOAT:
        s += RealLiteral(v.real);
        break;
    case SQLITE_TEXT:
        if (v.bytes.find('\0') == std::string_view::npos)
            s += QuotedText(v.bytes);
        else  // a literal ends at a NUL
            s += "CAST(X'" + Hex(v.bytes) + "' AS TEXT)";
        break;
    default:
        s += "X'" + Hex(v.bytes) + "'";
        break;
    }
}

// Integers and reals share a class so that 2 and 2.5 are compared by value; between different
// classes the rank alone decides.
int ValueClass(int type)
{
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// As ORDER BY ... COLLATE BINARY orders them: NULL, numbers, texts, blobs.
int CompareValues(const Value& a, const Value& b)
{
    if (const int c = Order(ValueClass(a.type), ValueClass(b.type)))
        return c;
    switch (ValueClass(a.type)) {
    // Two NULLs are equal here, unlike with SQL's =, so rows with a NULL in the key can pair up.
    case 0:
        return 0;
    case 1:
        // Compared as integers, since as doubles 9007199254740993 and 9007199254740992 would be
        // equal.
        if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
            return Order(a.integer, b.integer);
        return Order(a.type == SQLITE_INTEGER ? static_cast<long double>(a.integer) : a.real,
                     b.type == SQLITE_INTEGER ? static_cast<long double>(b.integer) : b.real);
    default:
        return Order(a.bytes, b.bytes);
    }
}

// The current row of a query, each value read once.
class Row {
public:
    explicit Row(CppSQLite3Query q) : m_q(std::move(q)), m_values(static_cast<size_t>(m_q.numFields())) { read(); }
    bool eof() const { return m_q.eof(); }
    void next()
    {
        m_q.nextRow();
        read();
    }
    // The reference is into storage that next() overwrites, so use the value before moving on.
    const Value& operator[](int col) const { return m_values[static_cast<size_t>(col)]; }

private:
    void read()
    {
        // At the end the last values stay in place, so callers test eof() before using one.
        if (m_q.eof())
            return;
        for (size_t c = 0; c < m_values.size(); ++c)
            m_values[c] = m_q.storedValue(static_cast<int>(c));
    }
    // Must stay declared before m_values, which takes its size from this query's field count.
    CppSQLite3Query m_q;
    std::vector<Value> m_values;
};

std::string JoinedNames(const std::vector<std::string>& names, const char* after = "")
{
    std::string s;
    for (const std::string& name : names) {
        if (!s.empty())
            s += ',';
        s += QuotedName(name) + after;
    }
    return s;
}

// What one side's query gives: the rowid first (rowid tables), then the
// key's columns (unless the rowid is the key), then the compared columns.
struct Layout {
    // A rowid table with a two-column key gets rowid 0, firstKey 1, keys 2, firstValue 3. The same
    // key WITHOUT ROWID gives -1, 0, 2, 2, and a table keyed by its rowid gives 0, 0, 1, 1.
    explicit Layout(const TableShape& shape, const std::vector<std::string>& compared)
        : rowid(shape.withoutRowid ? -1 : 0),
          firstKey(shape.keyIsRowid ? 0 : rowid + 1),
          keys(shape.keyIsRowid ? 1 : static_cast<int>(shape.key.size())),
          firstValue(shape.keyIsRowid ? 1 : rowid + 1 + keys),
          columns(compared)
    {
    }
    // Initialized in this order: firstKey reads rowid, and firstValue reads rowid and keys.
    int rowid, firstKey, keys, firstValue;
    // Refers to the caller's list, which must outlive the layout.
    const std::vector<std::string>& columns;
};

// For a table t with the text key code and a column amt: SELECT rowid,"code","code","amt" FROM
// main."t" ORDER BY "code" COLLATE BINARY,rowid. The key is read twice, once to match rows and
// once as a compared value.
std::string RowsQuery(const std::string& table, const TableShape& shape, const std::vector<std::string>& columns)
{
    std::string s = "SELECT ";
    if (!shape.withoutRowid)
        s += shape.rowid;
    if (!shape.keyIsRowid) {
        if (!shape.withoutRowid)
            s += ',';
        s += JoinedNames(shape.key);
    }
    for (const std::string& column : columns)
        s += "," + QuotedName(column);
    // Without "main." a temporary table of the same name would be read instead.
    s += " FROM main." + QuotedName(table) + " ORDER BY ";
    // COLLATE BINARY overrides a column's own collation, such as NOCASE, which would sort the rows
    // differently from CompareValues() and break the merge.
    s += shape.keyIsRowid ? shape.rowid : JoinedNames(shape.key, " COLLATE BINARY");
    // A key with a NULL may repeat in a rowid table: such rows pair up in
    // rowid order, so that a file matches itself.
    if (!shape.keyIsRowid && !shape.withoutRowid)
        s += "," + shape.rowid;
    return s;
}

int CompareKeys(const Row& a, const Row& b, const Layout& l)
{
    for (int k = 0; k < l.keys; ++k)
        if (const int c = CompareValues(a[l.firstKey + k], b[l.firstKey + k]))
            return c;
    return 0;
}

// As sqldiff compares: 1 and 1.0 are the same, a text and a blob never.
bool SameValue(const Value& a, const Value& b) { return CompareValues(a, b) == 0; }

// Which row of the other side a statement is about.
std::string WhereRow(const Row& r, const TableShape& shape, const Layout& l)
{
    std::string s = " WHERE ";
    // This must be the rowid from the other side's row, since a row with the same key may have
    // another rowid in the set.
    if (!shape.withoutRowid) {
        s += shape.rowid + "=";
        AppendLiteral(s, r[l.rowid]);
        return s;
    }
    // A plain = is enough, as the key columns of a WITHOUT ROWID table cannot be NULL.
    for (int k = 0; k < l.keys; ++k) {
        if (k > 0)
            s += " AND ";
        s += QuotedName(shape.key[static_cast<size_t>(k)]) + "=";
        AppendLiteral(s, r[l.firstKey + k]);
    }
    return s;
}

// An INTEGER PRIMARY KEY is among the columns and carries the rowid itself; with another key in a
// rowid table, the engine picks the rowid.
std::string InsertRow(const std::string& table, const Row& r, const TableShape& shape, const Layout& l)
{
    // Without a primary key the rowid is what tells the rows apart.
    const bool rowid = !shape.withoutRowid && shape.key.empty();
    std::string s = "INSERT INTO " + QuotedName(table) + "(";
    if (rowid)
        s += shape.rowid + (l.columns.empty() ? "" : ",");
    s += JoinedNames(l.columns) + ") VALUES(";
    if (rowid) {
        AppendLiteral(s, r[l.rowid]);
        if (!l.columns.empty())
            s += ',';
    }
    for (size_t c = 0; c < l.columns.size(); ++c) {
        if (c > 0)
            s += ',';
        AppendLiteral(s, r[l.firstValue + static_cast<int>(c)]);
    }
    return s + ");";
}

// At least one compared column must differ, else SET would be empty. If only amt went from 5 to 7
// at rowid 3, the result is UPDATE "t" SET "amt"=7 WHERE rowid=3;
std::string UpdateRow(const std::string& table, const Row& now, const Row& before, const TableShape& shape,
                      const Layout& l)
{
    std::string s = "UPDATE " + QuotedName(table) + " SET ";
    bool first = true;
    for (size_t c = 0; c < l.columns.size(); ++c) {
        const int col = l.firstValue + static_cast<int>(c);
        if (SameValue(now[col], before[col]))
            continue;
        if (!first)
            s += ',';
        first = false;
        s += QuotedName(l.columns[c]) + "=";
        AppendLiteral(s, now[col]);
    }
    return s + WhereRow(before, shape, l) + ";";
}

}  // namespace

std::string QuotedName(std::string_view name) { return Quoted(name, '"'); }
std::string QuotedText(std::string_view text) { return Quoted(text, '\''); }

TableShape ReadTableShape(CppSQLite3DB& db, const std::string& table)
{
    TableShape shape;
    std::vector<std::pair<int, std::string>> key;
    std::string keyType;
    for (CppSQLite3Query q = db.execQueryUtf8("SELECT name, type, pk FROM main.pragma_table_info(" +
                                              QuotedText(table) + ") ORDER BY cid");
         !q.eof(); q.nextRow()) {
        shape.columns.emplace_back(q.storedValue(0).bytes);
        // pk is the column's place in the key, from 1, and 0 outside it. For columns (a, b) with
        // PRIMARY KEY(b, a), a has 2 and b has 1, so the sort below gives b, a.
        if (const std::int64_t pk = q.storedValue(2).integer; pk > 0) {
            key.emplace_back(static_cast<int>(pk), shape.columns.back());
            keyType = q.storedValue(1).bytes;
        }
    }
    std::sort(key.begin(), key.end());
    for (auto& [ordinal, name] : key)
        shape.key.push_back(name);
    CppSQLite3Query wr = db.execQueryUtf8("SELECT wr FROM main.pragma_table_list WHERE schema='main' AND name=" +
                                          QuotedText(table));
    shape.withoutRowid = !wr.eof() && wr.storedValue(0).integer != 0;
    // keyType holds the type of the last key column seen, so it means something only for a key of
    // one column. The type must be INTEGER itself: an INT PRIMARY KEY is not the rowid.
    shape.keyIsRowid = !shape.withoutRowid && (shape.key.empty() || (shape.key.size() == 1 &&
                                                                     SameNameNoCase(keyType, "INTEGER")));
    // A column named like the rowid hides it, so a table with a column "RowID" is read through
    // _rowid_.
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
        shape.rowid = name;
        if (std::none_of(shape.columns.begin(), shape.columns.end(),
                         [&](const std::string& c) { return SameNameNoCase(c, name); }))
            break;
    }
    return shape;
}

bool SameKey(const TableShape& a, const TableShape& b)
{
    if (a.withoutRowid != b.withoutRowid || a.keyIsRowid != b.keyIsRowid || a.key.size() != b.key.size())
        return false;
    // The order of the key's columns counts too, because it sets the sort order of the scans.
    for (size_t k = 0; k < a.key.size(); ++k)
        if (!SameNameNoCase(a.key[k], b.key[k]))
            return false;
    return true;
}

std::int64_t CountRows(CppSQLite3DB& db, const std::string& table)
{
    // count(*) gives one row even for an empty table, so no eof() test is needed.
    CppSQLite3Query q = db.execQueryUtf8("SELECT count(*) FROM main." + QuotedName(table));
    return q.storedValue(0).integer;
}

void CompareRows(CppSQLite3DB& set, CppSQLite3DB& other, const std::string& table, const TableShape& shape,
                 const std::vector<std::string>& columns, TableRowDifference& counts,
                 const StatementOut& out, bool statements)
{
    const Layout l(shape, columns);
    const std::string sql = RowsQuery(table, shape, columns);
    Row now(set.execQueryUtf8(sql));
    // The same query runs on both sides, so the other side must have the same key and the given
    // columns too.
    Row before(other.execQueryUtf8(sql));
    const int last = l.firstValue + static_cast<int>(columns.size());
    // With keys 1, 2, 4 before and 2, 3, 4 now, 1 is removed, 2 is matched, 3 is added and 4 is
    // matched. Only the side whose row was used moves on; a match moves both.
    while (!now.eof() || !before.eof()) {
        int c;  // < 0: the other side's row is first, and has no match
        if (now.eof())
            c = -1;
        else if (before.eof())
            c = 1;
        else
            c = CompareKeys(before, now, l);
        if (c < 0) {
            ++counts.removed;
            if (statements)
                out("DELETE FROM " + QuotedName(table) + WhereRow(before, shape, l) + ";");
            before.next();
        } else if (c > 0) {
            ++counts.added;
            if (statements)
                out(InsertRow(table, now, shape, l));
            now.next();
        } else {
            for (int col = l.firstValue; col < last; ++col)
                if (!SameValue(now[col], before[col])) {
                    ++counts.changed;
                    if (statements)
                        out(UpdateRow(table, now, before, shape, l));
                    // A row counts once, however many of its columns differ, and UpdateRow()
                    // covers them all in one statement.
                    break;
                }
            now.next();
            before.next();
        }
    }
}

// These are plain INSERTs, so the target table must be empty, as right after its CREATE TABLE; a
// key already there would make one fail.
void InsertAllRows(CppSQLite3DB& set, const std::string& table, const TableShape& shape, const StatementOut& out)
{
    const Layout l(shape, shape.columns);
    for (Row r(set.execQueryUtf8(RowsQuery(table, shape, shape.columns))); !r.eof(); r.next())
        out(InsertRow(table, r, shape, l));
}

std::vector<std::string> SequenceRows(CppSQLite3DB& db)
{
    std::vector<std::string> rows;
    // The engine makes sqlite_sequence only with the first AUTOINCREMENT table, and selecting from
    // a missing table is an error.
    CppSQLite3Query has =
        db.execQueryUtf8("SELECT 1 FROM main.sqlite_schema WHERE type='table' AND name='sqlite_sequence'");
    if (has.eof())
        return rows;
    // The sort makes the lists of two databases comparable, whatever order their rows were stored
    // in.
    for (Row r(db.execQueryUtf8("SELECT name, seq FROM main.sqlite_sequence ORDER BY name, seq")); !r.eof();
         r.next()) {
        std::string row;
        AppendLiteral(row, r[0]);
        row += ',';
        AppendLiteral(row, r[1]);
        rows.push_back(row);
    }
    return rows;
}
