#include "CliCommand.h"

#include "AccountSetCheck.h"
#include "Utf8.h"

#include <ostream>
#include <vector>

namespace {

// One line when `problems` is empty (none without `sound`), else a heading
// and a line for each.
bool Report(std::ostream& out, const std::vector<std::u16string>& problems, const char* sound,
            const char* heading)
{
    if (problems.empty()) {
        if (sound)
            out << sound << '\n';
        return true;
    }
    out << heading << '\n';
    for (const std::u16string& p : problems)
        out << "  " << ToUtf8(p) << '\n';
    return false;
}

// The findings, or why the engine could not look, after `cannot`.
template <class Look>
std::vector<std::u16string> Findings(Look look, const char16_t* cannot)
{
    try {
        return look();
    } catch (const CppSQLite3Exception& e) {
        return {cannot + std::u16string(e.errorMessage())};
    }
}

// What the verification would lack: tables and columns, and tables it
// writes that are views.
std::vector<std::u16string> ModelProblems(CppSQLite3DB& db)
{
    std::vector<std::u16string> problems = MissingFromModel(ReadModelColumns(db));
    for (std::u16string& view : WrittenViews(ReadModelViews(db)))
        problems.push_back(std::move(view));
    return problems;
}

}  // namespace

int CheckCommand(CliContext& c)
{
    if (!c.openAccountSet())
        return kFailed;
    CppSQLite3DB& db = c.db;
    std::ostream& out = c.out;
    const bool sound =
        Report(out, Findings([&] { return IntegrityProblems(db); }, u""),
               "数据库完好（integrity_check: ok）。", "数据库已损坏（integrity_check）：");
    const bool complete =
        Report(out, Findings([&] { return ModelProblems(db); }, u"无法读取表结构："),
               "校对账户数据所用的表和列齐全。", "缺少校对账户数据所用的表或列：");
    // Only where the tables are there to be read, and only when there is
    // something to say.
    const bool counted =
        !complete ||
        Report(out, Findings([&] { return AccountDataProblems(db); }, u"无法读取账户数据："), nullptr,
               "校对账户数据会拒绝或无法完成：");
    return sound && complete && counted ? kDone : kFailed;
}
