#include "SupportCommands.h"

#include "AccountSetCheck.h"
#include "Utf8.h"

#include <ostream>
#include <vector>

namespace {

bool ReportIntegrity(CppSQLite3DB& db, std::ostream& out)
{
    std::vector<std::u16string> problems;
    try {
        problems = IntegrityProblems(db);
    } catch (const CppSQLite3Exception& e) {
        problems.emplace_back(e.errorMessage());
    }
    if (problems.empty()) {
        out << "数据库完好（integrity_check: ok）。\n";
        return true;
    }
    out << "数据库已损坏（integrity_check）：\n";
    for (const std::u16string& p : problems)
        out << "  " << ToUtf8(p) << '\n';
    return false;
}

bool ReportModel(CppSQLite3DB& db, std::ostream& out)
{
    std::vector<std::u16string> missing;
    try {
        missing = MissingFromModel(ReadModelColumns(db));
    } catch (const CppSQLite3Exception& e) {
        out << "无法读取表结构：" << ToUtf8(e.errorMessage()) << '\n';
        return false;
    }
    if (missing.empty()) {
        out << "校对账户数据所用的表和列齐全。\n";
        return true;
    }
    out << "缺少校对账户数据所用的表或列：\n";
    for (const std::u16string& m : missing)
        out << "  " << ToUtf8(m) << '\n';
    return false;
}

}  // namespace

int CheckCommand(CppSQLite3DB& db, std::ostream& out)
{
    const bool sound = ReportIntegrity(db, out);
    const bool complete = ReportModel(db, out);
    return sound && complete ? 0 : 1;
}
