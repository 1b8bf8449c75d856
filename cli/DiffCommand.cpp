// acctmgr diff: the account set against one of its restore points or
// another database file.
#include "CliCommand.h"

#include "AccountSetDiff.h"
#include "AccountSetOpen.h"
#include "AccountSetPath.h"
#include "RestorePoints.h"
#include "UserTexts.h"
#include "Utf8.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

namespace {

// A bare number names a restore point (1 = newest); a file named so is
// written ./1. Too many digits for any list are no point either.
std::optional<size_t> PointNumber(const std::u16string& operand)
{
    if (operand.empty() ||
        !std::all_of(operand.begin(), operand.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; }))
        return std::nullopt;
    if (operand.size() > 6)
        return 0;
    return static_cast<size_t>(std::stoul(ToUtf8(operand)));
}

// The file of restore point `number` (1 = newest) of the open set, or none
// when it has no such point (said).
std::optional<std::u16string> PointFile(CliContext& c, size_t number, const std::u16string& asked)
{
    if (IsEngineOwnDatabaseName(c.dbPath) || c.restorePointsRoot.empty()) {
        c.fail(u"该账套没有还原点。");
        return std::nullopt;
    }
    const RestorePointStore store(c.restorePointsRoot, c.dbPath);
    std::vector<RestorePoint> points;
    try {
        points = store.list();
    } catch (const CppSQLite3Exception& e) {
        c.fail(u"无法读取还原点的索引！", store.folder() + u"：" + e.errorMessage());
        return std::nullopt;
    }
    if (points.empty()) {
        c.fail(u"该账套没有还原点。");
        return std::nullopt;
    }
    if (number == 0 || number > points.size()) {
        c.fail(u"没有这个还原点：" + asked,
               u"该账套有 " + FromUtf8(std::to_string(points.size())) +
                   u" 个还原点（acctmgr restore --list 列出它们）。");
        return std::nullopt;
    }
    return points[number - 1].file;
}

// Thrown when a statement could not be written: the rest would go unseen.
struct OutputFailed {};

}  // namespace

int DiffCommand(CliContext& c)
{
    if (!c.openAccountSet())
        return kFailed;
    std::u16string file = c.asked.operands.empty() ? std::u16string() : c.asked.operands[0];
    const std::optional<size_t> number = file.empty() ? std::optional<size_t>(1) : PointNumber(file);
    if (number) {
        const std::optional<std::u16string> point = PointFile(c, *number, file);
        if (!point)
            return kFailed;
        file = *point;
    }
    CppSQLite3DB other;
    if (const std::optional<std::u16string> reason = OpenAccountSet(other, file, true)) {
        c.fail(kOpenFailedText, *reason);
        return kFailed;
    }
    const Watching watching(c);
    try {
        DiffStatementSink statements;
        if (c.asked.rows)
            statements = [&](std::string_view s) {
                c.out << s << '\n';
                if (!c.out)
                    throw OutputFailed();
            };
        const AccountSetDiff diff = DiffAccountSets(c.db, other, statements);
        if (!c.asked.rows)
            c.out << ToUtf8(DescribeDiff(diff));
        return diff.none() ? kDone : kDifferent;
    } catch (const OutputFailed&) {
        return kFailed;  // said by the caller, which sees the stream failed
    } catch (const CppSQLite3Exception& e) {
        if (c.stopRequested())
            return kStopped;
        c.fail(kDiffFailedText, e.errorMessage());
        return kFailed;
    }
}
