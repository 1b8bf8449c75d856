// acctmgr diff: the account set against another database file.
#include "CliCommand.h"

#include "AccountSetDiff.h"
#include "AccountSetOpen.h"
#include "UserTexts.h"
#include "Utf8.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace {

// A bare number will name a restore point; none can be compared yet.
bool NamesRestorePoint(const std::u16string& operand)
{
    return !operand.empty() &&
           std::all_of(operand.begin(), operand.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; });
}

// Thrown when a statement could not be written: the rest would go unseen.
struct OutputFailed {};

}  // namespace

int DiffCommand(CliContext& c)
{
    const std::u16string& file = c.asked.operands[0];
    if (NamesRestorePoint(file)) {
        c.err << "不能与还原点比较：此版本还没有还原点（名为 " << ToUtf8(file) << " 的文件请写成 ./"
              << ToUtf8(file) << "）\n";
        return kUsage;
    }
    if (!c.openAccountSet())
        return kFailed;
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
