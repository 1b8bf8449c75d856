#include "CppSQLite3U.h"

#include "Utf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace {

// The wrapper's own failures (the engine's are reported in its own words).
constexpr int kWrapperError = 1000;
const char16_t kNoDatabase[] = u"没有打开的数据库";
const char16_t kNullQuery[] = u"查询对象没有结果";
const char16_t kNoCurrentRow[] = u"查询已到末尾，没有当前行";
const char16_t kBadFieldIndex[] = u"字段序号无效";
const char16_t kBadFieldName[] = u"字段名无效：";
const char16_t kEmptyScalar[] = u"标量查询没有返回数据";

// The engine's own pauses between tries for a lock, in ms, then 100 each;
// slept in slices so that a stop is heard within one slice.
constexpr int kBusyDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
constexpr int kBusySliceMs = 20;
// How often, in engine instructions, a running statement asks whether the
// work was stopped: rarely enough to cost nothing.
constexpr int kProgressSteps = 1000;
// The online backup's pages per step (4 MiB of 4 KiB pages): a stop waits
// for one step at most.
constexpr int kBackupStepPages = 1024;

[[noreturn]] void throwWrapper(std::u16string message)
{
    throw CppSQLite3Exception(kWrapperError, std::move(message));
}

[[noreturn]] void throwEngine(sqlite3* db, int rc)
{
    const void* msg = db ? sqlite3_errmsg16(db) : nullptr;
    std::u16string text = msg ? static_cast<const char16_t*>(msg) : u"";
    if (text.empty()) {
        const char* fallback = sqlite3_errstr(rc);
        for (const char* p = fallback; *p; ++p)
            text += static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
    // The extended code where the connection has it for this error: it
    // tells, say, a hot journal from any other refused write.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    throw CppSQLite3Exception((extended & 0xFF) == (rc & 0xFF) ? extended : rc, std::move(text));
}

// The journal modes a connection switches between (the engine's names).
constexpr std::string_view kDeleteJournal = "delete";
constexpr std::string_view kKeptJournal = "truncate";

// The text the engine gives for `pragma` (asking or setting a mode: the
// journal's, the locking's); empty when it fails. Throws nothing.
std::string PragmaText(sqlite3* db, const char* pragma) noexcept
{
    sqlite3_stmt* vm = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, pragma, -1, &vm, nullptr) == SQLITE_OK && sqlite3_step(vm) == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(vm, 0))
            mode.assign(reinterpret_cast<const char*>(text));
    }
    sqlite3_finalize(vm);
    return mode;
}

// Where the system cannot delete an open file (Windows), the engine holds a
// kept journal open between transactions too; another program's connection
// in the default mode (the host product's) then cannot remove its own
// journal at commit, and its commit fails ("disk I/O error"). Elsewhere the
// engine closes the journal whenever it holds no lock.
bool JournalClosedWhenIdle(sqlite3* db) noexcept
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    return (file->pMethods->xDeviceCharacteristics(file) & SQLITE_IOCAP_UNDELETABLE_WHEN_OPEN) == 0;
}

// The rollback journal modes, in which the locks can be held between
// transactions (in WAL the engine's exclusive mode cannot always be left).
bool RollbackJournal(std::string_view mode) noexcept
{
    return mode == kDeleteJournal || mode == kKeptJournal || mode == "persist";
}

// Whether the statement's text starts with the keyword PRAGMA, after any
// blanks and comments.
bool IsPragma(const char* sql) noexcept
{
    const char* p = sql ? sql : "";
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            p = end ? end + 2 : p + std::strlen(p);
        } else {
            break;
        }
    }
    const unsigned char next = static_cast<unsigned char>(p[6]);
    return sqlite3_strnicmp(p, "PRAGMA", 6) == 0 && !std::isalnum(next) && next != '_' && next < 0x80;
}

// With URI file names on, a picked file named "file:..." must still be a
// plain file: a relative path is prefixed with "./", which names the same file.
std::string plainFileName(std::string name)
{
    if (name.size() >= 5 && sqlite3_strnicmp(name.c_str(), "file:", 5) == 0)
        name.insert(0, "./");
    return name;
}

const char16_t* text16(sqlite3_stmt* vm, int col)
{
    const void* p = sqlite3_column_text16(vm, col);
    return p ? static_cast<const char16_t*>(p) : u"";
}

bool sameText(const char16_t* a, const char16_t* b)
{
    return std::char_traits<char16_t>::compare(a, b, std::char_traits<char16_t>::length(a) + 1) == 0;
}

}  // namespace

CppSQLite3Exception::CppSQLite3Exception(int errorCode, std::u16string message)
    : m_nErrCode(errorCode), m_strErrMess(std::move(message))
{
}

// ---- CppSQLite3Query ------------------------------------------------------

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof)
    : m_pDB(db), m_pVM(vm), m_bEof(eof), m_nCols(sqlite3_column_count(vm))
{
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : m_pDB(std::exchange(other.m_pDB, nullptr)),
      m_pVM(std::exchange(other.m_pVM, nullptr)),
      m_bEof(std::exchange(other.m_bEof, true)),
      m_nCols(std::exchange(other.m_nCols, 0))
{
}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept
{
    if (this != &other) {
        finalize();
        m_pDB = std::exchange(other.m_pDB, nullptr);
        m_pVM = std::exchange(other.m_pVM, nullptr);
        m_bEof = std::exchange(other.m_bEof, true);
        m_nCols = std::exchange(other.m_nCols, 0);
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    finalize();
}

void CppSQLite3Query::finalize()
{
    if (m_pVM)
        sqlite3_finalize(m_pVM);  // an earlier step's error was already reported
    m_pVM = nullptr;
    m_pDB = nullptr;
    m_bEof = true;
    m_nCols = 0;
}

void CppSQLite3Query::checkVM() const
{
    if (!m_pVM)
        throwWrapper(kNullQuery);
}

void CppSQLite3Query::checkRow() const
{
    checkVM();
    if (m_bEof)
        throwWrapper(kNoCurrentRow);
}

void CppSQLite3Query::checkColumn(int col) const
{
    if (col < 0 || col >= m_nCols)
        throwWrapper(kBadFieldIndex);
}

bool CppSQLite3Query::eof() const
{
    checkVM();
    return m_bEof;
}

void CppSQLite3Query::nextRow()
{
    checkVM();
    if (m_bEof)
        return;
    int rc = sqlite3_step(m_pVM);
    if (rc == SQLITE_DONE) {
        m_bEof = true;
    } else if (rc != SQLITE_ROW) {
        m_bEof = true;
        throwEngine(m_pDB, rc);
    }
}

int CppSQLite3Query::numFields() const
{
    checkVM();
    return m_nCols;
}

const char16_t* CppSQLite3Query::fieldName(int col) const
{
    checkVM();
    checkColumn(col);
    const void* name = sqlite3_column_name16(m_pVM, col);
    return name ? static_cast<const char16_t*>(name) : u"";
}

int CppSQLite3Query::fieldIndex(const char16_t* name) const
{
    checkVM();
    if (name) {
        for (int col = 0; col < m_nCols; ++col) {
            const void* colName = sqlite3_column_name16(m_pVM, col);
            if (colName && sameText(static_cast<const char16_t*>(colName), name))
                return col;
        }
    }
    throwWrapper(std::u16string(kBadFieldName) + (name ? name : u""));
}

const char16_t* CppSQLite3Query::fieldValue(int col) const
{
    checkRow();
    checkColumn(col);
    return text16(m_pVM, col);
}

std::string_view CppSQLite3Query::fieldValueUtf8(int col) const
{
    checkRow();
    checkColumn(col);
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_pVM, col));
    if (!text)
        return {};
    const size_t size = static_cast<size_t>(sqlite3_column_bytes(m_pVM, col));
    const void* nul = std::memchr(text, 0, size);
    return {text, nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size};
}

CppSQLite3Query::StoredValue CppSQLite3Query::storedValue(int col) const
{
    checkRow();
    checkColumn(col);
    // The value's own calls take no lock: the statement is this thread's.
    sqlite3_value* value = sqlite3_column_value(m_pVM, col);
    StoredValue stored;
    stored.type = sqlite3_value_type(value);
    switch (stored.type) {
    case SQLITE_INTEGER:
        stored.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        stored.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The type decides the call: text read as a blob keeps its encoding.
        const void* bytes = stored.type == SQLITE_BLOB ? sqlite3_value_blob(value)
                                                       : static_cast<const void*>(sqlite3_value_text(value));
        if (bytes)
            stored.bytes = {static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_value_bytes(value))};
        break;
    }
    default:
        break;
    }
    return stored;
}

std::string_view CppSQLite3Query::fieldNameUtf8(int col) const
{
    checkVM();
    checkColumn(col);
    const char* name = sqlite3_column_name(m_pVM, col);
    return name ? std::string_view(name) : std::string_view();
}

const char16_t* CppSQLite3Query::fieldValue(const char16_t* name) const
{
    return fieldValue(fieldIndex(name));
}

bool CppSQLite3Query::fieldIsNull(int col) const
{
    return fieldDataType(col) == SQLITE_NULL;
}

int CppSQLite3Query::fieldDataType(int col) const
{
    checkRow();
    checkColumn(col);
    return sqlite3_column_type(m_pVM, col);
}

const char16_t* CppSQLite3Query::fieldDeclType(int col) const
{
    checkVM();
    checkColumn(col);
    const void* type = sqlite3_column_decltype16(m_pVM, col);
    return type ? static_cast<const char16_t*>(type) : u"";
}

int CppSQLite3Query::getIntField(const char16_t* name, int nullValue) const
{
    int col = fieldIndex(name);
    return fieldIsNull(col) ? nullValue : sqlite3_column_int(m_pVM, col);
}

std::int64_t CppSQLite3Query::getInt64Field(const char16_t* name, std::int64_t nullValue) const
{
    int col = fieldIndex(name);
    return fieldIsNull(col) ? nullValue : sqlite3_column_int64(m_pVM, col);
}

double CppSQLite3Query::getFloatField(const char16_t* name, double nullValue) const
{
    int col = fieldIndex(name);
    return fieldIsNull(col) ? nullValue : sqlite3_column_double(m_pVM, col);
}

const char16_t* CppSQLite3Query::getStringField(const char16_t* name, const char16_t* nullValue) const
{
    int col = fieldIndex(name);
    return fieldIsNull(col) ? nullValue : text16(m_pVM, col);
}

// ---- CppSQLite3DB ---------------------------------------------------------

CppSQLite3DB::~CppSQLite3DB()
{
    close();
}

void CppSQLite3DB::open(const char16_t* path)
{
    // Never create a missing file: a missing account set must fail, not be
    // replaced by an empty one. The empty name is the engine's temporary
    // database, which needs the create flag.
    int flags = SQLITE_OPEN_READWRITE;
    if (!path || !*path)
        flags |= SQLITE_OPEN_CREATE;
    openWith(path, flags);
}

void CppSQLite3DB::openInMemory(std::int64_t maxBytes)
{
    open(u"");
    // The engine's memory file: one contiguous block that image() can hand
    // out without a copy.
    const int rc = sqlite3_deserialize(m_pDB, "main", nullptr, 0, 0,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK) {
        close();
        throwEngine(nullptr, rc);
    }
    sqlite3_int64 limit = maxBytes;
    sqlite3_file_control(m_pDB, "main", SQLITE_FCNTL_SIZE_LIMIT, &limit);
}

std::string_view CppSQLite3DB::image() const
{
    checkDB();
    sqlite3_int64 size = 0;
    const unsigned char* data = sqlite3_serialize(m_pDB, "main", &size, SQLITE_SERIALIZE_NOCOPY);
    if (!data)
        return {};
    return std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
}

void CppSQLite3DB::openReadOnly(const char16_t* path)
{
    openWith(path, SQLITE_OPEN_READONLY);
}

void CppSQLite3DB::openWith(const char16_t* path, int flags)
{
    close();
    std::string name = plainFileName(ToUtf8(path ? path : u""));

    // A connection is used by one thread at a time (the window's, or its
    // work's while that runs; only interrupt() comes from elsewhere, which
    // the engine allows), so it need not lock it around every call (a
    // row's every column read).
    flags |= SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK) {
        registerCallbacks(db);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        // The engine reads the file lazily: read the schema now, so that a
        // file that is not a database fails here, not at the first statement.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        try {
            throwEngine(db, rc);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    m_pDB = db;
}

void CppSQLite3DB::close()
{
    if (m_pDB) {
        allowLockHold(false);
        putBackDeleteJournal();
        // A query object still holding a statement keeps the engine's
        // connection alive until it is finalized; this handle is gone now.
        sqlite3_close_v2(m_pDB);
        m_pDB = nullptr;
        m_bLocksHeld = false;  // closing gave back whatever was still held
    }
}

void CppSQLite3DB::takeOver(CppSQLite3DB& other)
{
    if (&other == this)
        return;
    close();
    other.allowLockHold(false);
    m_pDB = std::exchange(other.m_pDB, nullptr);
    m_bJournalKept = std::exchange(other.m_bJournalKept, false);
    m_bLocksHeld = std::exchange(other.m_bLocksHeld, false);  // what could not be given back
    if (m_pDB)
        registerCallbacks(m_pDB);
}

void CppSQLite3DB::backupTo(CppSQLite3DB& target)
{
    checkDB();
    target.checkDB();
    sqlite3_backup* backup = sqlite3_backup_init(target.m_pDB, "main", m_pDB, "main");
    if (!backup)
        throwEngine(target.m_pDB, sqlite3_errcode(target.m_pDB));
    // Either side may wait for another connection's lock: the source to
    // read, the target to write.
    const LockWaitScope waitOver{*this};
    const LockWaitScope targetWaitOver{target};
    // One read transaction over all the steps: one consistent snapshot, and
    // another connection's commit in between cannot start the copy again.
    const bool ownRead = sqlite3_get_autocommit(m_pDB) != 0;
    int step = ownRead ? sqlite3_exec(m_pDB, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr,
                                      nullptr, nullptr)
                       : SQLITE_OK;
    // In steps, so that a stop is heard between them.
    while (step == SQLITE_OK)
        step = m_bInterrupted.load() || target.m_bInterrupted.load()
                   ? SQLITE_INTERRUPT
                   : sqlite3_backup_step(backup, kBackupStepPages);
    const int finish = sqlite3_backup_finish(backup);
    if (ownRead && !sqlite3_get_autocommit(m_pDB))
        sqlite3_exec(m_pDB, "ROLLBACK", nullptr, nullptr, nullptr);
    if (step != SQLITE_DONE)
        throwEngine(nullptr, step);  // the step's own code: "database is locked", ...
    if (finish != SQLITE_OK)
        throwEngine(target.m_pDB, finish);
}

void CppSQLite3DB::setBusyTimeout(int milliseconds)
{
    m_nBusyTimeoutMs = milliseconds;
}

void CppSQLite3DB::setBeforeWrite(BeforeWrite hook)
{
    m_beforeWrite = std::move(hook);
}

void CppSQLite3DB::tellBeforeWrite(sqlite3_stmt* vm)
{
    if (m_beforeWrite && !sqlite3_stmt_readonly(vm))
        m_beforeWrite();
}

void CppSQLite3DB::setLockWaitListener(LockWaitListener listener)
{
    m_lockWaitListener = std::move(listener);
}

void CppSQLite3DB::interrupt() noexcept
{
    m_bInterrupted.store(true);
    if (sqlite3* db = m_pDB)
        sqlite3_interrupt(db);
}

bool CppSQLite3DB::inTransaction() const
{
    return m_pDB && !sqlite3_get_autocommit(m_pDB);
}

bool CppSQLite3DB::keepJournalWhileOpen()
{
    checkDB();
    if (m_bJournalKept)
        return true;
    // The engine changes the mode only between transactions.
    if (inTransaction() || sqlite3_db_readonly(m_pDB, "main") != 0 || !JournalClosedWhenIdle(m_pDB) ||
        PragmaText(m_pDB, "PRAGMA journal_mode") != kDeleteJournal)
        return false;
    m_bJournalKept = PragmaText(m_pDB, "PRAGMA journal_mode=TRUNCATE") == kKeptJournal;
    return m_bJournalKept;
}

bool CppSQLite3DB::allowLockHold(bool allow)
{
    if (!allow) {
        releaseLocks();
        m_bHoldAllowed = false;
        return false;
    }
    if (!m_pDB)
        return false;
    const char* file = sqlite3_db_filename(m_pDB, "main");
    m_bHoldAllowed = file && *file && sqlite3_db_readonly(m_pDB, "main") == 0 &&
                     RollbackJournal(PragmaText(m_pDB, "PRAGMA main.journal_mode")) &&
                     PragmaText(m_pDB, "PRAGMA main.locking_mode") == "normal";
    return m_bHoldAllowed;
}

// Before `vm` first steps, within its call (a wait for the lock is told to
// the listener as the statement's).
void CppSQLite3DB::holdLocksFor(sqlite3_stmt* vm)
{
    // Rows are read while the statement runs, by whoever takes them at
    // their own pace (a pipe to a pager): the locks are not held then.
    const bool givesBack = IsPragma(sqlite3_sql(vm)) || sqlite3_column_count(vm) > 0;
    if (m_bLocksHeld && givesBack) {
        releaseLocks();
        return;
    }
    if (!m_bHoldAllowed || m_bLocksHeld || givesBack || !sqlite3_get_autocommit(m_pDB) ||
        sqlite3_stmt_readonly(vm))
        return;
    // In the normal mode the engine waits for another writer holding no
    // lock; the statement would wait the same way, and fail in the same
    // words ("database is locked", "interrupted").
    int rc = sqlite3_exec(m_pDB, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwEngine(m_pDB, rc);
    if (PragmaText(m_pDB, "PRAGMA main.locking_mode=EXCLUSIVE") == "exclusive" &&
        sqlite3_exec(m_pDB, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        m_bLocksHeld = true;
        return;
    }
    // Not held after all: the statement runs as it would have.
    PragmaText(m_pDB, "PRAGMA main.locking_mode=NORMAL");
    if (!sqlite3_get_autocommit(m_pDB))
        sqlite3_exec(m_pDB, "ROLLBACK", nullptr, nullptr, nullptr);
}

void CppSQLite3DB::releaseLocks() noexcept
{
    if (!std::exchange(m_bLocksHeld, false) || !m_pDB)
        return;
    // Neither a stop nor another connection's lock may hold this up: what
    // cannot be done now is done by the engine at the next access.
    sqlite3_progress_handler(m_pDB, 0, nullptr, nullptr);
    sqlite3_busy_handler(m_pDB, nullptr, nullptr);
    if (PragmaText(m_pDB, "PRAGMA main.locking_mode=NORMAL") != "normal") {
        // Still held (out of memory): tried again at the next release, and
        // closing gives them back in any case.
        m_bLocksHeld = true;
        registerCallbacks(m_pDB);
        return;
    }
    // The first read in the normal mode gives the locks back, after rolling
    // back what a failed commit left in the journal (a full disk).
    sqlite3_exec(m_pDB, "PRAGMA main.schema_version", nullptr, nullptr, nullptr);
    // Holding its locks, the engine kept the journal between commits with
    // its header zeroed, even in the DELETE mode. Leaving PERSIST, it removes
    // it the safe way: under the write lock, once it has found it not hot.
    // Inside a transaction it is kept: the commit, in the normal mode, removes it.
    if (sqlite3_get_autocommit(m_pDB) && PragmaText(m_pDB, "PRAGMA main.journal_mode") == kDeleteJournal) {
        PragmaText(m_pDB, "PRAGMA main.journal_mode=PERSIST");
        PragmaText(m_pDB, "PRAGMA main.journal_mode=DELETE");
    }
    registerCallbacks(m_pDB);
}

// Best effort, on the way to closing: the engine removes the journal only
// when it can take the write lock at once, and one left behind holds no
// transaction (a kept journal is emptied at every commit), so the next
// connection ignores it.
void CppSQLite3DB::putBackDeleteJournal() noexcept
{
    if (!std::exchange(m_bJournalKept, false))
        return;
    // A stop asked for before must not cut this short: the connection ends.
    sqlite3_progress_handler(m_pDB, 0, nullptr, nullptr);
    // A statement of the connection's own may have chosen another mode.
    if (PragmaText(m_pDB, "PRAGMA journal_mode") != kKeptJournal)
        return;
    // Closing rolls an open transaction back all the same; before it, the
    // mode can change.
    if (!sqlite3_get_autocommit(m_pDB))
        sqlite3_exec(m_pDB, "ROLLBACK", nullptr, nullptr, nullptr);
    PragmaText(m_pDB, "PRAGMA journal_mode=DELETE");
}

// The engine's busy timeout, told to the listener and cut short by a stop.
// Inside the engine: nothing may be thrown from here.
// The engine calls back this object: registered again whenever the handle
// moves to another one (takeOver).
void CppSQLite3DB::registerCallbacks(sqlite3* db)
{
    sqlite3_busy_handler(db, &CppSQLite3DB::onBusy, this);
    sqlite3_progress_handler(db, kProgressSteps, &CppSQLite3DB::onProgress, this);
}

int CppSQLite3DB::onBusy(void* self, int count)
{
    CppSQLite3DB& db = *static_cast<CppSQLite3DB*>(self);
    if (count == 0) {
        db.m_nLockWaitedMs = 0;
        db.m_nLockWaitRetries = 0;
    }
    const int remaining = db.m_nBusyTimeoutMs - db.m_nLockWaitedMs;
    if (db.isInterrupted() || remaining <= 0)
        return 0;
    if (!db.m_bLockWaitTold && db.m_lockWaitListener) {
        db.m_bLockWaitTold = true;
        try {
            db.m_lockWaitListener(true);
        } catch (...) {  // a front end's report must not end the statement
        }
    }
    const int pauses = static_cast<int>(std::size(kBusyDelaysMs));
    int delay = std::min(count < pauses ? kBusyDelaysMs[count] : kBusyDelaysMs[pauses - 1], remaining);
    db.m_nLockWaitedMs += delay;
    while (delay > 0 && !db.isInterrupted()) {
        const int slice = std::min(delay, kBusySliceMs);
        sqlite3_sleep(slice);
        delay -= slice;
    }
    if (db.isInterrupted())
        return 0;
    ++db.m_nLockWaitRetries;
    return 1;
}

int CppSQLite3DB::onProgress(void* self)
{
    return static_cast<CppSQLite3DB*>(self)->isInterrupted() ? 1 : 0;
}

void CppSQLite3DB::lockWaitOver()
{
    if (!m_bLockWaitTold)
        return;
    m_bLockWaitTold = false;
    try {
        m_lockWaitListener(false);
    } catch (...) {  // as in onBusy: the statement's own outcome stands
    }
}

void CppSQLite3DB::checkDB() const
{
    if (!m_pDB)
        throwWrapper(kNoDatabase);
}

namespace {

// `end` points at the text's terminating NUL: counting it in the length
// spares the engine a copy of the text that it would make to add one.
int prepare(sqlite3* db, const char* sql, const char* end, sqlite3_stmt** vm, const char** tail)
{
    return sqlite3_prepare_v2(db, sql, static_cast<int>(end - sql + 1), vm, tail);
}

int prepare(sqlite3* db, const char16_t* sql, const char16_t* end, sqlite3_stmt** vm,
            const char16_t** tail)
{
    const void* rest = nullptr;
    const int rc = sqlite3_prepare16_v2(db, sql, static_cast<int>((end - sql + 1) * 2), vm, &rest);
    *tail = static_cast<const char16_t*>(rest);
    return rc;
}

}  // namespace

// The statement text as the engine keeps it, UTF-8, converted here into a
// buffer kept from call to call (m_strSql): the engine's own conversion
// allocates and measures the text again for every statement. True when it
// did convert; false for text with a surrogate, which stays in `text` as
// UTF-16 for the engine, whose handling of a lone one is its own. Nothing
// after a NUL.
bool CppSQLite3DB::convertedToUtf8(const char16_t* sql, std::u16string_view& text)
{
    checkDB();
    text = sql ? sql : u"";
    m_strSql.clear();
    return AppendUtf8WithoutSurrogates(m_strSql, text);
}

template <class Char>
sqlite3_stmt* CppSQLite3DB::compile(const Char*& rest, const Char* end)
{
    sqlite3_stmt* vm = nullptr;
    const int rc = prepare(m_pDB, rest, end, &vm, &rest);
    if (rc != SQLITE_OK)
        throwEngine(m_pDB, rc);
    return vm;
}

// Takes `vm` and steps it to its first row.
CppSQLite3Query CppSQLite3DB::firstRow(sqlite3_stmt* vm)
{
    CppSQLite3Query result(m_pDB, vm, true);  // owns vm from here on
    tellBeforeWrite(vm);
    const LockWaitScope waitOver{*this};
    holdLocksFor(vm);
    int rc = sqlite3_step(vm);
    if (rc == SQLITE_ROW)
        result.m_bEof = false;
    else if (rc != SQLITE_DONE)
        throwEngine(m_pDB, rc);
    return result;
}

// Takes `vm`, runs it to its end and gives the rows it changed.
int CppSQLite3DB::runToEnd(sqlite3_stmt* vm)
{
    // The message is taken before the statement is released.
    CppSQLite3Query running(m_pDB, vm, false);
    tellBeforeWrite(vm);
    const LockWaitScope waitOver{*this};
    holdLocksFor(vm);
    const int before = sqlite3_total_changes(m_pDB);
    int rc;
    do {
        rc = sqlite3_step(vm);
    } while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE)
        throwEngine(m_pDB, rc);
    // The engine's count belongs to the latest INSERT, UPDATE or DELETE,
    // which is this statement only if it changed anything.
    return sqlite3_total_changes(m_pDB) != before ? sqlite3_changes(m_pDB) : 0;
}

template <class Char>
CppSQLite3Query CppSQLite3DB::query(const Char* sql, const Char* end)
{
    sqlite3_stmt* vm = compile(sql, end);
    if (!vm)  // only blanks or comments: an empty result
        return CppSQLite3Query();
    return firstRow(vm);
}

template <class Char>
int CppSQLite3DB::execAll(const Char* rest, const Char* end)
{
    int changes = 0;
    while (rest < end) {
        sqlite3_stmt* vm = compile(rest, end);
        if (!vm)
            break;  // nothing but blanks or comments left
        changes = runToEnd(vm);
    }
    return changes;
}

template <class Char>
CppSQLite3Query CppSQLite3DB::statement(const Char* sql, const Char* end)
{
    sqlite3_stmt* vm = compile(sql, end);
    if (!vm)
        return CppSQLite3Query();
    if (sqlite3_column_count(vm) > 0)
        return firstRow(vm);
    runToEnd(vm);
    execAll(sql, end);
    return CppSQLite3Query();
}

CppSQLite3Query CppSQLite3DB::execQuery(const char16_t* sql)
{
    std::u16string_view text;
    if (!convertedToUtf8(sql, text))
        return query(text.data(), text.data() + text.size());
    return query(m_strSql.data(), m_strSql.data() + m_strSql.size());
}

int CppSQLite3DB::execDML(const char16_t* sql)
{
    std::u16string_view text;
    if (!convertedToUtf8(sql, text))
        return execAll(text.data(), text.data() + text.size());
    return execAll(m_strSql.data(), m_strSql.data() + m_strSql.size());
}

CppSQLite3Query CppSQLite3DB::execQueryUtf8(const std::string& sql)
{
    checkDB();
    return query(sql.c_str(), sql.c_str() + std::strlen(sql.c_str()));
}

int CppSQLite3DB::execDMLUtf8(const std::string& sql)
{
    checkDB();
    return execAll(sql.c_str(), sql.c_str() + std::strlen(sql.c_str()));
}

CppSQLite3Query CppSQLite3DB::execStatement(const char16_t* sql)
{
    std::u16string_view text;
    if (!convertedToUtf8(sql, text))
        return statement(text.data(), text.data() + text.size());
    return statement(m_strSql.data(), m_strSql.data() + m_strSql.size());
}

CppSQLite3Query CppSQLite3DB::execStatementUtf8(const std::string& sql)
{
    checkDB();
    return statement(sql.c_str(), sql.c_str() + std::strlen(sql.c_str()));
}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : m_pVM(std::exchange(other.m_pVM, nullptr))
{
}

CppSQLite3Statement& CppSQLite3Statement::operator=(CppSQLite3Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_pVM);
        m_pVM = std::exchange(other.m_pVM, nullptr);
    }
    return *this;
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    sqlite3_finalize(m_pVM);
}

CppSQLite3Statement CppSQLite3DB::compileUtf8(const char* sql, const char* end, const char** tail)
{
    *tail = sql;
    sqlite3_stmt* vm = nullptr;
    if (!m_pDB || prepare(m_pDB, sql, end, &vm, tail) != SQLITE_OK) {
        *tail = sql;
        return CppSQLite3Statement();
    }
    return CppSQLite3Statement(vm);
}

CppSQLite3Query CppSQLite3DB::execCompiled(CppSQLite3Statement statement)
{
    checkDB();
    sqlite3_stmt* vm = std::exchange(statement.m_pVM, nullptr);
    if (!vm)
        return CppSQLite3Query();
    if (sqlite3_column_count(vm) > 0)
        return firstRow(vm);
    runToEnd(vm);
    return CppSQLite3Query();
}

int CppSQLite3DB::execScalar(const char16_t* sql)
{
    CppSQLite3Query query = execQuery(sql);
    if (query.isNull() || query.eof() || query.numFields() < 1)
        throwWrapper(kEmptyScalar);
    return sqlite3_column_int(query.m_pVM, 0);
}
