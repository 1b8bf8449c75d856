#include "FuzzSqlite.h"

#include <sqlite3.h>

#include <utility>

namespace {

constexpr int kOpsPerTick = 1000;
// About ten million virtual machine steps per input: far more than any
// sensible statement over the fuzz tables, little enough to stay fast.
constexpr int kTicksPerInput = 10000;
constexpr int kMaxLength = 100000;

int g_ticks = 0;
bool g_tracing = false;
std::vector<std::string> g_traced;

int OnProgress(void*)
{
    return ++g_ticks > kTicksPerInput ? 1 : 0;
}

int OnProgress(void*);

int OnTrace(unsigned type, void*, void* statement, void* text)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    // The wrapper puts its own progress check (its stop) in place of the
    // budget when it opens a connection: the budget takes it back at each
    // statement's start.
    sqlite3_progress_handler(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)), kOpsPerTick,
                             OnProgress, nullptr);
    if (g_tracing)
        g_traced.emplace_back(static_cast<const char*>(text));
    return 0;
}

int Authorize(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_ATTACH ? SQLITE_DENY : SQLITE_OK;
}

int BoundConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_progress_handler(db, kOpsPerTick, OnProgress, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxLength);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, kMaxLength);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_set_authorizer(db, Authorize, nullptr);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, OnTrace, nullptr);
    return SQLITE_OK;
}

}  // namespace

namespace fuzz {

void BoundEveryConnection()
{
    static const bool registered = [] {
        sqlite3_hard_heap_limit64(256 << 20);
        // The engine's own pointer type for automatic extensions.
        return sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(BoundConnection)) ==
               SQLITE_OK;
    }();
    (void)registered;
}

void ResetBudget()
{
    g_ticks = 0;
}

void StartTrace()
{
    g_traced.clear();
    g_tracing = true;
}

std::vector<std::string> TracedStatements()
{
    g_tracing = false;
    return std::move(g_traced);
}

}  // namespace fuzz
