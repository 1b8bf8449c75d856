#include "DiffSql.h"

#include <sqlite3.h>

#include <cmath>
#include <algorithm>
#include <cstdio>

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
    for (unsigned char b : bytes) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

// A real that reads back as the same real, and as a real.
std::string RealLiteral(double v)
{
    if (std::isinf(v))
        return v > 0 ? "9e999" : "-9e999";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    std::string s = text;
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

void AppendLiteral(std::string& s, const CppSQLite3Query& q, int col)
{
    switch (q.fieldDataType(col)) {
    case SQLITE_NULL:
        s += "NULL";
        break;
    case SQLITE_INTEGER:
        s += std::to_string(q.fieldInt64(col));
        break;
    case SQLITE_FLOAT:
        s += RealLiteral(q.fieldDouble(col));
        break;
    case SQLITE_TEXT: {
        const std::string_view text = q.fieldBytes(col);
        if (text.find('\0') == std::string_view::npos)
            s += QuotedText(text);
        else  // a literal ends at a NUL
            s += "CAST(X'" + Hex(text) + "' AS TEXT)";
        break;
    }
    default:
        s += "X'" + Hex(q.fieldBytes(col)) + "'";
        break;
    }
}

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
int CompareValues(const CppSQLite3Query& a, int i, const CppSQLite3Query& b, int j)
{
    const int ta = a.fieldDataType(i), tb = b.fieldDataType(j);
    if (const int c = Order(ValueClass(ta), ValueClass(tb)))
        return c;
    switch (ValueClass(ta)) {
    case 0:
        return 0;
    case 1:
        if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
            return Order(a.fieldInt64(i), b.fieldInt64(j));
        return Order(ta == SQLITE_INTEGER ? static_cast<long double>(a.fieldInt64(i)) : a.fieldDouble(i),
                     tb == SQLITE_INTEGER ? static_cast<long double>(b.fieldInt64(j)) : b.fieldDouble(j));
    default:
        return Order(a.fieldBytes(i), b.fieldBytes(j));
    }
}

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
    explicit Layout(const TableShape& shape, const std::vector<std::string>& compared)
        : rowid(shape.withoutRowid ? -1 : 0),
          firstKey(shape.keyIsRowid ? 0 : rowid + 1),
          keys(shape.keyIsRowid ? 1 : static_cast<int>(shape.key.size())),
          firstValue(shape.keyIsRowid ? 1 : rowid + 1 + keys),
          columns(compared)
    {
    }
    int rowid, firstKey, keys, firstValue;
    const std::vector<std::string>& columns;
};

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
    s += " FROM main." + QuotedName(table) + " ORDER BY ";
    s += shape.keyIsRowid ? shape.rowid : JoinedNames(shape.key, " COLLATE BINARY");
    return s;
}

bool HasNullKey(const CppSQLite3Query& q, const Layout& l)
{
    for (int k = 0; k < l.keys; ++k)
        if (q.fieldIsNull(l.firstKey + k))
            return true;
    return false;
}

int CompareKeys(const CppSQLite3Query& a, const CppSQLite3Query& b, const Layout& l)
{
    for (int k = 0; k < l.keys; ++k)
        if (const int c = CompareValues(a, l.firstKey + k, b, l.firstKey + k))
            return c;
    return 0;
}

bool SameValue(const CppSQLite3Query& a, const CppSQLite3Query& b, int col)
{
    return a.fieldDataType(col) == b.fieldDataType(col) ? CompareValues(a, col, b, col) == 0
                                                        : ValueClass(a.fieldDataType(col)) == 1 &&
                                                              ValueClass(b.fieldDataType(col)) == 1 &&
                                                              CompareValues(a, col, b, col) == 0;
}

// Which row of the other side a statement is about.
std::string WhereRow(const CppSQLite3Query& q, const TableShape& shape, const Layout& l)
{
    std::string s = " WHERE ";
    if (!shape.withoutRowid) {
        s += shape.rowid + "=";
        AppendLiteral(s, q, l.rowid);
        return s;
    }
    for (int k = 0; k < l.keys; ++k) {
        if (k > 0)
            s += " AND ";
        s += QuotedName(shape.key[static_cast<size_t>(k)]) + "=";
        AppendLiteral(s, q, l.firstKey + k);
    }
    return s;
}

std::string InsertRow(const std::string& table, const CppSQLite3Query& q, const TableShape& shape,
                      const Layout& l)
{
    // Without a primary key the rowid is what tells the rows apart.
    const bool rowid = !shape.withoutRowid && shape.key.empty();
    std::string s = "INSERT INTO " + QuotedName(table) + "(";
    if (rowid)
        s += shape.rowid + (l.columns.empty() ? "" : ",");
    s += JoinedNames(l.columns) + ") VALUES(";
    if (rowid) {
        AppendLiteral(s, q, l.rowid);
        if (!l.columns.empty())
            s += ',';
    }
    for (size_t c = 0; c < l.columns.size(); ++c) {
        if (c > 0)
            s += ',';
        AppendLiteral(s, q, l.firstValue + static_cast<int>(c));
    }
    return s + ");";
}

std::string UpdateRow(const std::string& table, const CppSQLite3Query& now, const CppSQLite3Query& before,
                      const TableShape& shape, const Layout& l)
{
    std::string s = "UPDATE " + QuotedName(table) + " SET ";
    bool first = true;
    for (size_t c = 0; c < l.columns.size(); ++c) {
        const int col = l.firstValue + static_cast<int>(c);
        if (SameValue(now, before, col))
            continue;
        if (!first)
            s += ',';
        first = false;
        s += QuotedName(l.columns[c]) + "=";
        AppendLiteral(s, now, col);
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
        shape.columns.emplace_back(q.fieldBytes(0));
        if (const std::int64_t pk = q.fieldInt64(2); pk > 0) {
            key.emplace_back(static_cast<int>(pk), shape.columns.back());
            keyType = q.fieldBytes(1);
        }
    }
    std::sort(key.begin(), key.end());
    for (auto& [ordinal, name] : key)
        shape.key.push_back(name);
    CppSQLite3Query wr = db.execQueryUtf8("SELECT wr FROM main.pragma_table_list WHERE schema='main' AND name=" +
                                          QuotedText(table));
    shape.withoutRowid = !wr.eof() && wr.fieldInt64(0) != 0;
    shape.keyIsRowid = !shape.withoutRowid && (shape.key.empty() || (shape.key.size() == 1 &&
                                                                     SameNameNoCase(keyType, "INTEGER")));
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
    for (size_t k = 0; k < a.key.size(); ++k)
        if (!SameNameNoCase(a.key[k], b.key[k]))
            return false;
    return true;
}

std::int64_t CountRows(CppSQLite3DB& db, const std::string& table)
{
    CppSQLite3Query q = db.execQueryUtf8("SELECT count(*) FROM main." + QuotedName(table));
    return q.fieldInt64(0);
}

void CompareRows(CppSQLite3DB& set, CppSQLite3DB& other, const std::string& table, const TableShape& shape,
                 const std::vector<std::string>& columns, TableRowDifference& counts,
                 const StatementOut& out, bool statements)
{
    const Layout l(shape, columns);
    const std::string sql = RowsQuery(table, shape, columns);
    CppSQLite3Query now = set.execQueryUtf8(sql);
    CppSQLite3Query before = other.execQueryUtf8(sql);
    const int last = l.firstValue + static_cast<int>(columns.size());
    while (!now.eof() || !before.eof()) {
        int c;  // < 0: the other side's row is first, and has no match
        if (now.eof())
            c = -1;
        else if (before.eof())
            c = 1;
        else if (HasNullKey(before, l))
            c = -1;
        else if (HasNullKey(now, l))
            c = 1;
        else
            c = CompareKeys(before, now, l);
        if (c < 0) {
            ++counts.removed;
            if (statements)
                out("DELETE FROM " + QuotedName(table) + WhereRow(before, shape, l) + ";");
            before.nextRow();
        } else if (c > 0) {
            ++counts.added;
            if (statements)
                out(InsertRow(table, now, shape, l));
            now.nextRow();
        } else {
            for (int col = l.firstValue; col < last; ++col)
                if (!SameValue(now, before, col)) {
                    ++counts.changed;
                    if (statements)
                        out(UpdateRow(table, now, before, shape, l));
                    break;
                }
            now.nextRow();
            before.nextRow();
        }
    }
}

void InsertAllRows(CppSQLite3DB& set, const std::string& table, const TableShape& shape, const StatementOut& out)
{
    const Layout l(shape, shape.columns);
    for (CppSQLite3Query q = set.execQueryUtf8(RowsQuery(table, shape, shape.columns)); !q.eof(); q.nextRow())
        out(InsertRow(table, q, shape, l));
}

std::vector<std::string> SequenceRows(CppSQLite3DB& db)
{
    std::vector<std::string> rows;
    CppSQLite3Query has =
        db.execQueryUtf8("SELECT 1 FROM main.sqlite_schema WHERE type='table' AND name='sqlite_sequence'");
    if (has.eof())
        return rows;
    for (CppSQLite3Query q = db.execQueryUtf8("SELECT name, seq FROM main.sqlite_sequence ORDER BY name, seq");
         !q.eof(); q.nextRow()) {
        std::string row;
        AppendLiteral(row, q, 0);
        row += ',';
        AppendLiteral(row, q, 1);
        rows.push_back(row);
    }
    return rows;
}
