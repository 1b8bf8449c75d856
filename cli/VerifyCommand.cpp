#include "CliCommand.h"

#include "AccountVerifier.h"
#include "ProgressLine.h"
#include "ProgressText.h"
#include "UserTexts.h"
#include "Utf8.h"
#include "VerifyPreview.h"

#include <optional>
#include <ostream>
#include <string>

namespace {

// Thrown through the verification by its progress report on Ctrl+C: the
// dry run's private copy is not the connection that Ctrl+C interrupts.
struct VerifyStopped {};

}  // namespace

int VerifyCommand(CliContext& c)
{
    if (!c.openAccountSet())
        return kFailed;
    const Watching watching(c);
    if (!c.asked.dryRun)
        if (const int saved = SaveRestorePoint(c, u"verify", u"", kVerifyStoppedText); saved != kDone)
            return saved;
    std::u16string report;
    try {
        std::optional<ProgressLine> line;
        if (c.progress.shown)
            line.emplace(c.err, ProgressLine::Clock::now(), c.progress.interval);
        VerifyProgress progress;
        if (line || c.stop)
            progress = [&](VerifyStage s, std::int64_t n, std::int64_t m) {
                if (c.stopRequested())
                    throw VerifyStopped{};
                if (line)
                    line->update(VerifyProgressText(s, n, m), ProgressLine::Clock::now());
            };
        if (c.asked.dryRun) {
            report = DescribeChanges(PreviewVerification(c.db, progress));
        } else {
            report = u"校验账户数据完成！\n";
            for (const std::u16string& note : VerifyNotes(VerifyAccounts(c.db, progress)))
                report += note + u"\n";
        }
    } catch (const VerifyStopped&) {
        c.err << ToUtf8(kVerifyStoppedText) << '\n';
        return kStopped;
    } catch (const AccountVerifyRefused& e) {
        c.err << ToUtf8(e.message()) << '\n';
        return kFailed;
    } catch (const AccountVerifyError& e) {
        if (c.stopRequested()) {  // its statement was interrupted; rolled back
            c.err << ToUtf8(kVerifyStoppedText) << '\n';
            return kStopped;
        }
        // Rolled back: the account set is as it was.
        c.err << "语句执行错误！\n" << ToUtf8(e.statement()) << '\n' << ToUtf8(e.errorMessage()) << '\n'
              << ToUtf8(kVerifyNothingChangedText) << '\n';
        return kFailed;
    } catch (const CppSQLite3Exception& e) {
        if (c.stopRequested()) {
            c.err << ToUtf8(kVerifyStoppedText) << '\n';
            return kStopped;
        }
        // The dry run's copy or its look at the tables.
        c.err << "语句执行错误！\n" << ToUtf8(e.errorMessage()) << '\n' << ToUtf8(kVerifyNothingChangedText) << '\n';
        return kFailed;
    }
    c.out << ToUtf8(report);
    return kDone;
}
