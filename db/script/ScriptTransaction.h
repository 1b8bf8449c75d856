// A transaction that a script began and left open: its statements are
// neither committed nor undone, and the connection holds the account set's
// lock until it ends. Both front ends end it through this one call.
#pragma once

#include "CppSQLite3U.h"

enum class TransactionEnd { Commit, RollBack };

// Commits or rolls back the transaction open on the connection. Throws
// CppSQLite3Exception when the engine cannot (a commit meets another
// connection's lock beyond the wait, the disk is full); the transaction is
// then still open, so that the other way stays possible, unless the engine
// undid it itself (db.inTransaction() tells).
void EndOpenTransaction(CppSQLite3DB& db, TransactionEnd how);

// After a run that cannot ask (the command line): a transaction the script
// left open is rolled back, as closing the connection would do unsaid. True
// when one was open; a failed rollback leaves it to the close.
bool RollBackOpenTransaction(CppSQLite3DB& db);
