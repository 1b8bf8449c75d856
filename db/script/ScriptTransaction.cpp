#include "ScriptTransaction.h"

void EndOpenTransaction(CppSQLite3DB& db, TransactionEnd how)
{
    db.execDML(how == TransactionEnd::Commit ? u"COMMIT;" : u"ROLLBACK;");
}

bool RollBackOpenTransaction(CppSQLite3DB& db)
{
    if (!db.inTransaction())
        return false;
    try {
        EndOpenTransaction(db, TransactionEnd::RollBack);
    } catch (const CppSQLite3Exception&) {
        // Undone all the same when the connection closes.
    }
    return true;
}
