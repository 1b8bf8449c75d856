/*
 * Ends the connection's open transaction by COMMIT or ROLLBACK, as `how` says.
 */
#include "ScriptTransaction.h"

void EndOpenTransaction(CppSQLite3DB& db, TransactionEnd how)
{
    db.execDML(how == TransactionEnd::Commit ? u"COMMIT;" : u"ROLLBACK;");
}
