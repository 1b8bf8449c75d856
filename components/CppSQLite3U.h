// CppSQLite3U: the database access wrapper over SQLite 3.
//
// Every text in and out is UTF-16 (char16_t, the same code units as the
// Windows wchar_t). Every failure is reported by throwing
// CppSQLite3Exception with the engine's own message. Portable: no Win32.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class CppSQLite3Exception {
public:
    CppSQLite3Exception(int errorCode, std::u16string message);

    // The engine's extended result code (SQLITE_READONLY_ROLLBACK, ...)
    // where it gave one, else its primary code; the wrapper's own errors
    // have codes of their own.
    int errorCode() const { return m_nErrCode; }
    const char16_t* errorMessage() const { return m_strErrMess.c_str(); }

private:
    int m_nErrCode;
    std::u16string m_strErrMess;
};

// The result of execQuery: positioned on the current row, or at end.
// Holds its statement until finalize(), assignment of another result, or
// destruction. Move-only: one object owns one statement.
class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    ~CppSQLite3Query();

    // True when the object holds no result; nothing may be read from it then.
    bool isNull() const { return m_pVM == nullptr; }

    bool eof() const;
    void nextRow();

    int numFields() const;
    const char16_t* fieldName(int col) const;
    int fieldIndex(const char16_t* name) const;

    // The current row's value as the engine renders it as text; NULL gives
    // the empty text.
    const char16_t* fieldValue(int col) const;
    const char16_t* fieldValue(const char16_t* name) const;
    // The same as the engine keeps it, UTF-8, without a conversion; up to
    // a NUL like fieldValue. Not checked to be UTF-8.
    std::string_view fieldValueUtf8(int col) const;
    std::string_view fieldNameUtf8(int col) const;
    bool fieldIsNull(int col) const;
    // The current value by column as the engine keeps it, in one call (a
    // row read column by column costs one lock a column): its type
    // (SQLITE_INTEGER, ...) and the integer, the real, or every byte of a
    // text (UTF-8) or blob, NULs inside too. Valid until the next row.
    struct StoredValue {
        int type = 0;
        std::int64_t integer = 0;
        double real = 0.0;
        std::string_view bytes;
    };
    StoredValue storedValue(int col) const;

    int getIntField(const char16_t* name, int nullValue = 0) const;
    // All 64 bits of an integer column (row ids do not fit in an int).
    std::int64_t getInt64Field(const char16_t* name, std::int64_t nullValue = 0) const;
    double getFloatField(const char16_t* name, double nullValue = 0.0) const;
    const char16_t* getStringField(const char16_t* name, const char16_t* nullValue = u"") const;

    int fieldDataType(int col) const;        // SQLITE_INTEGER, ... of the current value
    const char16_t* fieldDeclType(int col) const;  // declared column type, or empty

    void finalize();

private:
    friend class CppSQLite3DB;
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof);

    void checkVM() const;
    void checkRow() const;
    void checkColumn(int col) const;

    sqlite3* m_pDB = nullptr;
    sqlite3_stmt* m_pVM = nullptr;
    bool m_bEof = true;
    int m_nCols = 0;
};

// A statement compiled and not yet run, from compileUtf8: run by
// execCompiled, else released when destroyed. Move-only.
class CppSQLite3Statement {
public:
    CppSQLite3Statement() = default;
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement& operator=(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;
    ~CppSQLite3Statement();

    bool isNull() const { return m_pVM == nullptr; }

private:
    friend class CppSQLite3DB;
    explicit CppSQLite3Statement(sqlite3_stmt* vm) : m_pVM(vm) {}

    sqlite3_stmt* m_pVM = nullptr;
};

// One connection. Closed after construction; open exactly while it holds an
// engine handle.
class CppSQLite3DB {
public:
    static constexpr int kDefaultBusyTimeoutMs = 5000;

    CppSQLite3DB() = default;
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    ~CppSQLite3DB();

    // Opens an existing SQLite database file; never creates one. The empty
    // path opens a temporary database. Throws when the file is missing, is
    // not a database, or cannot be read; the connection is closed then.
    void open(const char16_t* path);
    // The same, for reading only: nothing done on this connection can
    // change the file.
    void openReadOnly(const char16_t* path);
    // An empty database held in the process's memory in one block, growing
    // up to `maxBytes`; a write beyond that fails with "database or disk is
    // full".
    void openInMemory(std::int64_t maxBytes);
    void close();
    bool isOpen() const { return m_pDB != nullptr; }
    // The bytes of a database opened with openInMemory, as a file of it
    // would hold them; valid until the next statement or close().
    std::string_view image() const;
    // Closes this connection and puts `other`'s open database on it, so that
    // a database is opened once, aside, and replaces the one open here only
    // when it did open; `other` is closed after. This object keeps its own
    // busy timeout, lock-wait listener and stop, and the engine calls back
    // this object from now on. Not while either runs a statement.
    void takeOver(CppSQLite3DB& other);

    // Copies this connection's database into `target`'s, replacing what it
    // held, as one consistent snapshot (the engine's online backup, in steps
    // under one read transaction): a writer on another connection is waited
    // for with this connection's busy timeout, and a stop (interrupt() of
    // either connection) ends it between two steps with "interrupted".
    // Throws when the copy cannot be made; `target` may then hold part of it.
    void backupTo(CppSQLite3DB& target);

    CppSQLite3Query execQuery(const char16_t* sql);
    // Runs every statement of the text; returns the rows changed by the last.
    int execDML(const char16_t* sql);
    // The same for UTF-8 text as the engine keeps it, without a conversion
    // (the command line's). Up to a NUL, like the others.
    CppSQLite3Query execQueryUtf8(const std::string& sql);
    int execDMLUtf8(const std::string& sql);
    // Runs the text as execDML does, except that a first statement that
    // returns columns (the engine's column count after prepare: SELECT, and
    // WITH, VALUES, PRAGMA, EXPLAIN, ... RETURNING too) runs as execQuery
    // runs it and comes back as its result. Any other gives a null result.
    CppSQLite3Query execStatement(const char16_t* sql);
    CppSQLite3Query execStatementUtf8(const std::string& sql);
    // The first statement of the UTF-8 text from `sql` to its NUL at `end`
    // (the rest of a script), compiled in place, without a copy of the
    // rest; `tail` is then where the text after it starts. A null statement,
    // nothing thrown, where the engine compiles none (blanks or comments
    // only, a fault, no database open): the caller decides what the
    // statement was and asks execStatementUtf8 for the engine's words.
    CppSQLite3Statement compileUtf8(const char* sql, const char* end, const char** tail);
    // Runs a compiled statement as execStatement runs its text's first one.
    CppSQLite3Query execCompiled(CppSQLite3Statement statement);
    // The first column of the first row as an integer.
    int execScalar(const char16_t* sql);

    // The host product may hold a lock on the same file: wait this long.
    void setBusyTimeout(int milliseconds);

    // Told on the thread running a statement when it starts to wait for
    // another connection's lock (true) and when that statement's call is
    // over (false), so that a front end can say whose lock it waits for.
    using LockWaitListener = std::function<void(bool waiting)>;
    void setLockWaitListener(LockWaitListener listener);
    // How often the latest wait for a lock had the engine try again (for
    // tests: a stop ends a wait with none).
    int lockWaitRetries() const noexcept { return m_nLockWaitRetries; }

    // Called just before a statement that may write (the engine's
    // sqlite3_stmt_readonly is false) first steps, on the thread running
    // it, so that a copy of the database as it was can be made first. What
    // it throws fails that statement's call, the statement not run.
    using BeforeWrite = std::function<void()>;
    void setBeforeWrite(BeforeWrite hook);

    // Asks the work on this connection to stop: the statement running now
    // fails with the engine's "interrupted" (sqlite3_interrupt), and until
    // clearInterrupt() any statement that runs for more than a moment fails
    // the same way and no statement waits for a lock, so a statement that
    // was just starting is stopped too. Callable from any thread, a signal
    // handler or a console control handler, while no other thread opens or
    // closes this connection.
    void interrupt() noexcept;
    bool isInterrupted() const noexcept { return m_bInterrupted.load(); }
    // Before new work: statements run to their end again.
    void clearInterrupt() noexcept { m_bInterrupted.store(false); }

    // True while a transaction that a statement began (BEGIN) is open.
    bool inTransaction() const;

    // Keeps the rollback journal file between this connection's
    // transactions (the engine's journal_mode TRUNCATE), where the file uses
    // the default (DELETE): a statement that commits by itself then neither
    // creates nor removes a file. Closing (close(), opening another,
    // takeOver(), the destructor) first puts DELETE back, which removes the
    // journal, so that nothing is left beside the file. A file in another
    // mode (WAL), a transaction open, a read-only connection, and a system
    // that cannot delete an open file (Windows: there another program's
    // commit could not remove its own journal): left as they are. Returns
    // whether the journal is kept.
    bool keepJournalWhileOpen();

    // Lets a statement that may write and runs by itself (no transaction
    // open) keep the file's locks after its commit, so that the statements
    // after it take and give back none, until releaseLocks() (the engine's
    // locking_mode EXCLUSIVE; each statement still commits by itself). The
    // locks are taken first as BEGIN IMMEDIATE takes them, holding none
    // while it waits for another connection's: two writers never wait for
    // each other. A PRAGMA gives them back before it runs, since it may
    // change the journal or the locking itself, and so does a statement
    // that returns rows (SELECT, RETURNING): its rows are read at the
    // reader's pace, while it runs. Only on a writable file in
    // a rollback journal mode and the normal locking mode; returns whether
    // it is allowed. allowLockHold(false) gives back what is held.
    bool allowLockHold(bool allow);
    bool holdingLocks() const noexcept { return m_bLocksHeld; }
    // Gives back the held locks: the file then stands as it does between
    // two statements that committed by themselves (in the DELETE mode with
    // no journal beside it). Throws nothing; a stop does not cut it short.
    void releaseLocks() noexcept;

private:
    void openWith(const char16_t* path, int flags);
    void checkDB() const;
    // True when `sql` went into m_strSql as UTF-8; else it stays in `text`.
    bool convertedToUtf8(const char16_t* sql, std::u16string_view& text);
    template <class Char>
    sqlite3_stmt* compile(const Char*& rest, const Char* end);
    template <class Char>
    CppSQLite3Query query(const Char* sql, const Char* end);
    template <class Char>
    int execAll(const Char* rest, const Char* end);
    template <class Char>
    CppSQLite3Query statement(const Char* sql, const Char* end);
    CppSQLite3Query firstRow(sqlite3_stmt* vm);
    void tellBeforeWrite(sqlite3_stmt* vm);
    int runToEnd(sqlite3_stmt* vm);

    // Ends a lock wait told to the listener when a call is over.
    struct LockWaitScope {
        CppSQLite3DB& db;
        ~LockWaitScope() { db.lockWaitOver(); }
    };
    void registerCallbacks(sqlite3* db);
    static int onBusy(void* self, int count);
    static int onProgress(void* self);
    void lockWaitOver();

    void putBackDeleteJournal() noexcept;
    void holdLocksFor(sqlite3_stmt* vm);

    sqlite3* m_pDB = nullptr;
    bool m_bJournalKept = false;  // keepJournalWhileOpen() changed the mode
    bool m_bHoldAllowed = false;  // allowLockHold(true) said yes
    bool m_bLocksHeld = false;    // the engine keeps the locks (EXCLUSIVE)
    int m_nBusyTimeoutMs = kDefaultBusyTimeoutMs;
    std::string m_strSql;  // the statement text being compiled, UTF-8
    std::atomic<bool> m_bInterrupted{false};
    LockWaitListener m_lockWaitListener;
    BeforeWrite m_beforeWrite;
    bool m_bLockWaitTold = false;  // the listener heard "waiting" for this call
    int m_nLockWaitedMs = 0;       // slept so far in the current wait
    int m_nLockWaitRetries = 0;    // tries again asked for in the current wait
};
