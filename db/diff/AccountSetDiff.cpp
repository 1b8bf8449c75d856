/*
 * Compares two SQLite databases object by object and row by row and, given a sink, writes SQL
 * statements for the differences. Both schemas are first read into maps keyed by name. Differ then
 * lists the schema differences, drops changed triggers, views and indexes, handles the tables,
 * makes the other objects again and ends with the AUTOINCREMENT counters. The sets of dropped,
 * quieted and remade names tell makeObjects() what the earlier steps took away, so the order of
 * calls in run() matters. Read transactions on both sides span the run, and DescribeDiff() turns
 * the result into Chinese text.
 */
#include "AccountSetDiff.h"

#include "DiffSql.h"
#include "Utf8.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

struct SchemaEntry {
    std::string type, table, sql;
};
// By name, as the engine compares names: ignoring ASCII case.
struct NameLess {
    // "Orders" and "orders" are one key, while bytes above 0x7F compare as they are, so "Ä" and
    // "ä" stay apart.
    bool operator()(const std::string& a, const std::string& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return AsciiLower(x) < AsciiLower(y);
        });
    }
};
using Schema = std::map<std::string, SchemaEntry, NameLess>;

Schema ReadSchema(CppSQLite3DB& db)
{
    Schema schema;
    // The underscore is escaped because a bare one in LIKE matches any character, which would also
    // leave out a table named sqliteXlog. Objects without SQL text are skipped: there is no
    // statement to compare or to run.
    CppSQLite3Query q = db.execQueryUtf8(
        "SELECT type, name, tbl_name, sql FROM main.sqlite_schema"
        " WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND sql IS NOT NULL");
    for (; !q.eof(); q.nextRow())
        schema[std::string(q.storedValue(1).bytes)] = {std::string(q.storedValue(0).bytes),
                                                      std::string(q.storedValue(2).bytes),
                                                      std::string(q.storedValue(3).bytes)};
    return schema;
}

SchemaKind KindOf(const std::string& type)
{
    if (type == "index")
        return SchemaKind::Index;
    if (type == "view")
        return SchemaKind::View;
    if (type == "trigger")
        return SchemaKind::Trigger;
    return SchemaKind::Table;
}

// The engine lists a virtual table with the type "table" too, so only its statement tells it
// apart.
bool IsVirtual(const SchemaEntry& e)
{
    return e.type == "table" && StartsWithNoCase(e.sql, "CREATE VIRTUAL");
}

// Writes the statements, or nothing without a sink.
class Statements {
public:
    explicit Statements(const DiffStatementSink& sink) : m_sink(sink) {}
    bool wanted() const { return static_cast<bool>(m_sink); }
    void operator()(const std::string& statement) const
    {
        if (m_sink)
            m_sink(statement);
    }

private:
    // A reference: the caller's sink must outlive this object.
    const DiffStatementSink& m_sink;
};

class Differ {
public:
    Differ(CppSQLite3DB& set, CppSQLite3DB& other, const DiffStatementSink& sink)
        : m_set(set), m_other(other), m_out(sink), m_setSchema(ReadSchema(set)),
          m_otherSchema(ReadSchema(other))
    {
    }

    // Can be called once, since the result is moved out at the end. The counters come last because
    // inserting into an AUTOINCREMENT table moves them.
    AccountSetDiff run()
    {
        listSchemaChanges();
        dropChangedObjects();
        for (const auto& [name, entry] : m_otherSchema)
            if (entry.type == "table" && !IsVirtual(entry) && !m_setSchema.count(name))
                removedTable(name);
        for (const auto& [name, entry] : m_setSchema)
            if (entry.type == "table" && !IsVirtual(entry))
                setTable(name, entry);
        makeObjects();
        if (m_out.wanted())
            counters();
        return std::move(m_diff);
    }

private:
    void listSchemaChanges()
    {
        // An object of another type gives two entries: a view "v" here that is an index "v" there
        // is Added as a view and Removed as an index.
        for (const auto& [name, entry] : m_setSchema) {
            const auto old = m_otherSchema.find(name);
            if (old == m_otherSchema.end() || old->second.type != entry.type)
                m_diff.schema.push_back({KindOf(entry.type), FromUtf8(name), SchemaChange::Added});
            else if (old->second.sql != entry.sql)
                m_diff.schema.push_back({KindOf(entry.type), FromUtf8(name), SchemaChange::Changed});
        }
        for (const auto& [name, entry] : m_otherSchema) {
            const auto now = m_setSchema.find(name);
            if (now == m_setSchema.end() || now->second.type != entry.type)
                m_diff.schema.push_back({KindOf(entry.type), FromUtf8(name), SchemaChange::Removed});
        }
        // This order goes by UTF-16 units, unlike the maps' order: "Zeta" comes before "alpha".
        std::sort(m_diff.schema.begin(), m_diff.schema.end(),
                  [](const SchemaDifference& a, const SchemaDifference& b) { return a.name < b.name; });
    }

    bool sameInOther(const std::string& name, const SchemaEntry& entry) const
    {
        const auto old = m_otherSchema.find(name);
        return old != m_otherSchema.end() && old->second.type == entry.type && old->second.sql == entry.sql;
    }

    // Triggers, views and indexes that go or change, before any table does.
    void dropChangedObjects()
    {
        if (!m_out.wanted())
            return;
        // This also frees names: a view whose name is a table in the set must be gone before that
        // CREATE TABLE runs.
        for (const char* type : {"trigger", "view", "index"})
            for (const auto& [name, entry] : m_otherSchema) {
                if (entry.type != type)
                    continue;
                const auto now = m_setSchema.find(name);
                if (now == m_setSchema.end() || now->second.type != type || now->second.sql != entry.sql)
                    drop(type, name);
            }
    }

    void drop(const std::string& type, const std::string& name)
    {
        // A trigger can be reached twice, as a changed object and again through quietTable(); only
        // the first call writes a DROP.
        if (!m_dropped.insert(name).second)
            return;
        std::string upper;
        for (char ch : type)
            upper += static_cast<char>(ch - 'a' + 'A');
        m_out("DROP " + upper + " IF EXISTS " + QuotedName(name) + ";");
    }

    // Before the first row statement on a table of the other side: none of
    // its triggers may fire on them; they are made again after.
    void quietTable(const std::string& table)
    {
        // Called ahead of each row statement, but acts only at a table's first one, so a table
        // whose rows are equal keeps its triggers.
        if (!m_quieted.insert(table).second)
            return;
        for (const auto& [name, entry] : m_otherSchema)
            if (entry.type == "trigger" && SameNameNoCase(entry.table, table))
                drop("trigger", name);
    }

    void removedTable(const std::string& name)
    {
        TableRowDifference rows{FromUtf8(name)};
        // DROP TABLE takes the rows along, so they are counted but get no DELETE of their own.
        rows.removed = CountRows(m_other, name);
        if (rows.removed > 0)
            m_diff.rows.push_back(rows);
        m_out("DROP TABLE IF EXISTS " + QuotedName(name) + ";");
    }

    void setTable(const std::string& name, const SchemaEntry& entry)
    {
        const auto old = m_otherSchema.find(name);
        const bool inOther = old != m_otherSchema.end() && old->second.type == "table";
        TableRowDifference rows{FromUtf8(name)};
        if (inOther && old->second.sql == entry.sql) {
            // Equal SQL means equal columns and an equal key, so the set's shape serves for both
            // sides.
            const TableShape shape = ReadTableShape(m_set, name);
            CompareRows(m_set, m_other, name, shape, shape.columns, rows, [&](const std::string& s) {
                if (m_out.wanted()) {
                    quietTable(name);
                    m_out(s);
                }
            }, m_out.wanted());
        } else {
            // The counts and the statements part ways here: the counts may show one changed row,
            // while the statements insert every row of the set into the new table.
            if (inOther)
                countRowsOfChangedTable(name, rows);
            else
                rows.added = CountRows(m_set, name);
            // The definition changed: the table is made again with every row.
            if (m_out.wanted()) {
                // If the other side has this name as a view, index or trigger,
                // dropChangedObjects() has already dropped it.
                if (inOther)
                    m_out("DROP TABLE IF EXISTS " + QuotedName(name) + ";");
                m_remade.insert(name);
                m_out(entry.sql + ";");
                InsertAllRows(m_set, name, ReadTableShape(m_set, name), [&](const std::string& s) { m_out(s); });
            }
        }
        if (rows.added || rows.removed || rows.changed)
            m_diff.rows.push_back(rows);
    }

    // On the columns both sides have, when both match rows the same way;
    // else every row of each side counts.
    void countRowsOfChangedTable(const std::string& name, TableRowDifference& rows)
    {
        const TableShape now = ReadTableShape(m_set, name);
        const TableShape before = ReadTableShape(m_other, name);
        std::vector<std::string> common;
        // With (id, name, note) now and (id, name, age) before, id and name are compared; a row
        // that differs in note alone is not counted as changed.
        for (const std::string& column : now.columns)
            if (std::any_of(before.columns.begin(), before.columns.end(),
                            [&](const std::string& c) { return SameNameNoCase(c, column); }))
                common.push_back(column);
        if (SameKey(now, before)) {
            // No statements are asked for, so the empty sink is not called; calling it would
            // throw.
            CompareRows(m_set, m_other, name, now, common, rows, {}, false);
        } else {
            rows.added = CountRows(m_set, name);
            rows.removed = CountRows(m_other, name);
        }
    }

    // Indexes, views and triggers that are new, changed, or went with a
    // table that was made again or with the rows' quiet.
    void makeObjects()
    {
        if (!m_out.wanted())
            return;
        // Triggers come last, after the views, because an INSTEAD OF trigger needs its view to
        // exist.
        for (const char* type : {"index", "view", "trigger"})
            for (const auto& [name, entry] : m_setSchema) {
                if (entry.type != type)
                    continue;
                // DROP TABLE takes the table's indexes and triggers with it, so those of a remade
                // table are written again even when their own SQL is the same on both sides.
                const bool lost = m_dropped.count(name) || m_remade.count(entry.table) ||
                                  (entry.type == "trigger" && m_quieted.count(entry.table));
                if (lost || !sameInOther(name, entry))
                    m_out(entry.sql + ";");
            }
    }

    // The AUTOINCREMENT counters, when they differ.
    void counters()
    {
        // Each list holds ready literals in a fixed order, so one comparison decides. 'orders',7
        // against 'orders',9 replaces the whole list, not just that row.
        const std::vector<std::string> now = SequenceRows(m_set);
        if (now == SequenceRows(m_other))
            return;
        m_out("DELETE FROM sqlite_sequence;");
        for (const std::string& row : now)
            m_out("INSERT INTO sqlite_sequence(name,seq) VALUES(" + row + ");");
    }

    CppSQLite3DB& m_set;
    CppSQLite3DB& m_other;
    Statements m_out;
    const Schema m_setSchema;
    const Schema m_otherSchema;
    std::set<std::string, NameLess> m_dropped;  // objects of the other side dropped
    std::set<std::string, NameLess> m_quieted;  // tables whose triggers were dropped
    std::set<std::string, NameLess> m_remade;   // tables made again
    AccountSetDiff m_diff;
};

const char16_t* KindText(SchemaKind kind)
{
    switch (kind) {
    case SchemaKind::Index:
        return u"索引";
    case SchemaKind::View:
        return u"视图";
    case SchemaKind::Trigger:
        return u"触发器";
    case SchemaKind::Table:
        break;
    }
    return u"表";
}

const char16_t* ChangeText(SchemaChange change)
{
    switch (change) {
    case SchemaChange::Added:
        return u"新增";
    case SchemaChange::Removed:
        return u"删除";
    case SchemaChange::Changed:
        break;
    }
    return u"更改";
}

std::u16string Count(std::int64_t n) { return FromUtf8(std::to_string(n)); }

// One read transaction over the whole comparison, so that each side is read
// as one snapshot while another program writes it; none is begun inside a
// transaction of the caller's.
class Snapshot {
public:
    // BEGIN is deferred: the engine fixes the snapshot at the first read, not here. m_bOwn
    // remembers who began the transaction, so that the destructor leaves a caller's own one open.
    explicit Snapshot(CppSQLite3DB& db) : m_db(db), m_bOwn(!db.inTransaction())
    {
        if (m_bOwn)
            m_db.execDMLUtf8("BEGIN");
    }
    ~Snapshot()
    {
        // The engine can end a transaction itself after some errors, and a ROLLBACK without one
        // fails.
        if (!m_bOwn || !m_db.inTransaction())
            return;
        // A destructor is noexcept by default, so an exception leaving it would end the program.
        try {
            m_db.execDMLUtf8("ROLLBACK");  // it only read
        } catch (const CppSQLite3Exception&) {
            // Ended with the connection: a read leaves nothing to undo.
        }
    }
    // A copy's destructor would end the transaction while the original still relies on it.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    CppSQLite3DB& m_db;
    bool m_bOwn;
};

}  // namespace

// The sink is called while both transactions are open. If the one on `other` was begun here,
// statements that a sink ran on that connection at once would be undone by the closing ROLLBACK,
// so collect them and run them afterwards.
AccountSetDiff DiffAccountSets(CppSQLite3DB& set, CppSQLite3DB& other, const DiffStatementSink& statements)
{
    const Snapshot setRead(set), otherRead(other);
    return Differ(set, other, statements).run();
}

std::u16string DescribeDiff(const AccountSetDiff& diff)
{
    if (diff.none())
        return u"没有差异。\n";
    std::u16string text;
    // The change comes first, then the kind and the name: a new index ix_date gives
    // "新增索引：ix_date".
    for (const SchemaDifference& d : diff.schema)
        text += ChangeText(d.change) + std::u16string(KindText(d.kind)) + u"：" + d.name + u"\n";
    for (const TableRowDifference& t : diff.rows)
        text += u"表 " + t.table + u"：新增 " + Count(t.added) + u" 行，删除 " + Count(t.removed) +
                u" 行，更改 " + Count(t.changed) + u" 行\n";
    return text;
}
