/*
 * Creates, queries and compares database files for the tests over short-lived connections.
 * ExecFile and RowsOf each open their own Connection and close it on return, so no lock outlives a
 * call; the remaining helpers are built on these two. Engine errors become std::runtime_error, so
 * a broken setup stops the test instead of passing unnoticed.
 */
#include "FaultSupport.h"

#include <sqlite3.h>

#include <stdexcept>

namespace fs = std::filesystem;

namespace {

class Connection {
public:
    explicit Connection(const fs::path& file)
    {
        // SQLite expects the path in UTF-8. The null VFS name selects the current default, so a
        // FaultVfs alive at that moment also sees these connections.
        const int rc = sqlite3_open_v2(file.u8string().c_str(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            Fail("open");
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The message is copied into the exception before unwinding closes the connection that owns
    // it. The handle is null when the engine could not allocate it.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::runtime_error(what + ": " + (m_db ? sqlite3_errmsg(m_db) : "no memory"));
    }
    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace

void ExecFile(const fs::path& file, const std::string& sql)
{
    Connection c(file);
    // Execution stops at the first failing statement; earlier ones that were committed stay in the
    // file.
    if (sqlite3_exec(c.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        c.Fail(sql);
}

std::vector<std::string> RowsOf(const fs::path& file, const std::string& sql)
{
    Connection c(file);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        c.Fail(sql);
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // The pointer is valid only until the next step, hence the copy into a string.
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rows.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    // Finalized before the throw, since an unfinished statement would keep the connection alive
    // past sqlite3_close_v2. The error message survives finalizing.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        c.Fail(sql);
    return rows;
}

std::string IntegrityOf(const fs::path& file)
{
    std::string out;
    for (const std::string& line : RowsOf(file, "pragma integrity_check"))
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

// The "table" line makes even an empty table count in a comparison. Ordering by rowid means tables
// declared WITHOUT ROWID cannot be read here.
std::vector<std::string> ContentOf(const fs::path& file)
{
    std::vector<std::string> all;
    for (const std::string& table :
         RowsOf(file, "select name from sqlite_master where type='table' order by name")) {
        all.push_back("table " + table);
        // Every column of a row as one quoted text, rows in their order.
        const std::vector<std::string> columns =
            RowsOf(file, "select name from pragma_table_info('" + table + "')");
        // The empty string lets every column be appended alike: columns a and b holding 1 and 'x'
        // give the text 1 'x' with a trailing space. quote keeps NULL, 1 and '1' distinct.
        std::string row = "''";
        for (const std::string& column : columns)
            row += "||quote(\"" + column + "\")||' '";
        const std::vector<std::string> rows =
            RowsOf(file, "select " + row + " from \"" + table + "\" order by rowid");
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

void MakeAccountSet(const fs::path& file)
{
    std::string sql =
        "create table SaleBills(BillDate TEXT, IsSystem INTEGER, GetAmount REAL);"
        "create table PurBills(BillDate TEXT, IsSystem INTEGER, GetAmount REAL);"
        "create table Account(AccountDate TEXT, InAmount REAL, OutAmount REAL,"
        " ProjectType INTEGER);"
        "create table AccountMonth(AccountMonthID INTEGER PRIMARY KEY AUTOINCREMENT,"
        " Month TEXT NOT NULL, InAmount REAL, OutAmount REAL, Balance REAL,"
        " SettleAcctID INTEGER, SettleAcctName TEXT);"
        "create table SettleAcct(SettleAcctID INTEGER PRIMARY KEY, CurAmount REAL);"
        "insert into SettleAcct values (1, 12.34), (2, 55);"
        "insert into AccountMonth values (null, '2010-03-01', 7.77, 7.77, 7.77, 1, '现金');";
    // Month 3 gives a sale of 300 on 2010-03-05 and a purchase of 21 on 2010-03-20. The zero
    // padding keeps the text dates in calendar order.
    for (int m = 1; m <= 12; ++m) {
        const std::string month = (m < 10 ? "2010-0" : "2010-") + std::to_string(m);
        sql += "insert into SaleBills values ('" + month + "-05', 0, " + std::to_string(m * 100) +
               ");insert into PurBills values ('" + month + "-20', 0, " + std::to_string(m * 7) +
               ");insert into Account values ('" + month + "-11', 5, 2, 0);";
    }
    ExecFile(file, sql);
}
