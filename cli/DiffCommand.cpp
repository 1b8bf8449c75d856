// acctmgr diff: the account set against one of its restore points or
// another database file.
#include "CliCommand.h"

#include "AccountSetDiff.h"
#include "AccountSetOpen.h"
#include "RestorePoints.h"
#include "UserTexts.h"
#include "Utf8.h"

#include <optional>
#include <ostream>
#include <string>

namespace {

// The file of restore point `number` (1 = newest) of the open set, or none
// when it has no such point (said).
std::optional<std::u16string> PointFile(CliContext& c, size_t number, const std::u16string& asked)
{
    const std::optional<std::vector<RestorePoint>> points = ListRestorePoints(c);
    if (!points)
        return std::nullopt;
    if (points->empty()) {
        c.fail(kNoRestorePointsText);
        return std::nullopt;
    }
    const RestorePoint* point = ChooseRestorePoint(c, *points, number, asked);
    if (!point)
        return std::nullopt;
    return point->file;
}

// Thrown when a statement could not be written: the rest would go unseen.
struct OutputFailed {};

}  // namespace

int DiffCommand(CliContext& c)
{
    if (!c.openAccountSet())
        return kFailed;
    std::u16string file = c.asked.operands.empty() ? std::u16string() : c.asked.operands[0];
    const std::optional<size_t> number = file.empty() ? std::optional<size_t>(1) : RestorePointNumber(file);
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
