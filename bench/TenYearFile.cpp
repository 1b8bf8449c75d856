/*
 * Runs the demo script, then the growth statements, then counts three tables. The script must come
 * first, because TenYearGrowSql works from the rows already in the open database.
 */
#include "TenYearFile.h"

#include "BenchSupport.h"
#include "ScriptRunText.h"
#include "TenYearSet.h"

#include <stdexcept>

namespace bench {

void WriteTenYearSet(const fs::path& file)
{
    CreateEmptyDatabase(file);
    {
        CppSQLite3DB db;
        db.open(file.u16string().c_str());
        const std::u16string report =
            RunScriptText(db, FromUtf8(ReadFileBytes(ACCTMGR_DEMO_SCRIPT)));
        if (report.find(u"执行失败") != std::u16string::npos)
            throw std::runtime_error("the demo script failed: " + ToUtf8(report));
        db.execDMLUtf8(TenYearGrowSql(db));
    }
    // The wrapper's connection has ended with its scope; this second one counts what was committed
    // to the file.
    Engine db(file);
    if (db.scalar("SELECT count(*) FROM SaleBills") != kTenYearSaleBills ||
        db.scalar("SELECT count(*) FROM PurBills") != kTenYearPurBills ||
        db.scalar("SELECT count(*) FROM Account") != kTenYearEntries)
        throw std::runtime_error("the grown account set does not hold the rows it should");
}

}  // namespace bench
