/*
 * Collects the texts of started statements in one list. The constructor empties the list and
 * registers an automatic extension, which sets a trace callback on each connection opened
 * afterwards. Take moves the list out and leaves it empty for the next call.
 */
#include "StatementTrace.h"

#include <sqlite3.h>

#include <utility>

namespace {

std::vector<std::string> g_started;

int OnTrace(unsigned type, void*, void*, void* text)
{
    if (type == SQLITE_TRACE_STMT)
        g_started.emplace_back(static_cast<const char*>(text));
    return 0;
}

int Attach(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, OnTrace, nullptr);
    return SQLITE_OK;
}

// The engine's own pointer type for automatic extensions.
void (*const kAttach)(void) = reinterpret_cast<void (*)(void)>(Attach);

}  // namespace

StatementTrace::StatementTrace()
{
    g_started.clear();
    sqlite3_auto_extension(kAttach);
}

StatementTrace::~StatementTrace()
{
    sqlite3_cancel_auto_extension(kAttach);
}

std::vector<std::string> StatementTrace::Take()
{
    return std::exchange(g_started, {});
}
