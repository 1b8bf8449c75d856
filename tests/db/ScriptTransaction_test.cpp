// Ending a transaction a script left open: committed, rolled back, and a
// commit refused by another connection's lock, after which rolling back is
// still possible.
#include "ScriptRunner.h"
#include "ScriptRunText.h"
#include "ScriptTransaction.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>

namespace {

class OpenTransaction : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(dir.file("books.db"), "");  // an empty database
        CppSQLite3DB setup;
        setup.open(Path().c_str());
        setup.execDML(u"create table t(a);");
        setup.close();
        db.open(Path().c_str());
        RunScriptText(db, u"begin; insert into t values(1);");
        ASSERT_TRUE(db.inTransaction());
    }
    std::u16string Path() const { return dir.file("books.db").u16string(); }
    // The rows another connection sees.
    long long RowsSeenOutside() const
    {
        CppSQLite3DB other;
        other.open(Path().c_str());
        return other.execScalar(u"select count(*) from t");
    }

    TempDir dir;
    CppSQLite3DB db;
};

TEST_F(OpenTransaction, CommitKeepsTheChangesAndRollBackUndoesThem)
{
    for (const auto how : {TransactionEnd::Commit, TransactionEnd::RollBack}) {
        SCOPED_TRACE(how == TransactionEnd::Commit ? "commit" : "roll back");
        if (!db.inTransaction())
            RunScriptText(db, u"delete from t; begin; insert into t values(1);");
        EndOpenTransaction(db, how);
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(RowsSeenOutside(), how == TransactionEnd::Commit ? 1 : 0);
    }
}

TEST_F(OpenTransaction, ACommitTheLockRefusesLeavesItOpenToBeRolledBack)
{
    // Another program reads: the commit cannot take the lock it needs.
    CppSQLite3DB reader;
    reader.open(Path().c_str());
    reader.execDML(u"begin;");
    reader.execScalar(u"select count(*) from t");
    db.setBusyTimeout(50);
    try {
        EndOpenTransaction(db, TransactionEnd::Commit);
        FAIL() << "the commit went through the reader's lock";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(ToUtf8(e.errorMessage()), "database is locked");
    }
    EXPECT_TRUE(db.inTransaction());
    EndOpenTransaction(db, TransactionEnd::RollBack);
    EXPECT_FALSE(db.inTransaction());
    reader.execDML(u"commit;");
    EXPECT_EQ(RowsSeenOutside(), 0);
}

}  // namespace
