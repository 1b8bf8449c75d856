#include "SupportCommands.h"

#include "AccountVerifier.h"
#include "CtrlCStop.h"
#include "Utf8.h"
#include "VerifyPreview.h"

#include <ostream>
#include <string>

namespace {

const char kNothingChanged[] = "校对账户数据未更改任何数据。";

// "month N of M" on one line of the terminal, overwritten in place and
// cleared at the end. The blanks cover a longer text written before.
class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err) : m_err(err) {}
    ~ProgressLine()
    {
        if (m_shown)
            m_err << '\r' << std::string(kWidth, ' ') << '\r' << std::flush;
    }

    void operator()(VerifyStage stage, std::int64_t n, std::int64_t total)
    {
        m_err << '\r' << (stage == VerifyStage::Walk ? "补齐月份 " : "重算月份 ") << n << '/'
              << total << "    " << std::flush;
        m_shown = true;
    }

private:
    static constexpr size_t kWidth = 40;
    std::ostream& m_err;
    bool m_shown = false;
};

// Thrown through the verification by its progress report on Ctrl+C: the
// dry run's private copy is not the connection that Ctrl+C interrupts.
struct VerifyStopped {};

constexpr int kStopped = 130;
const char kStoppedText[] = "已停止校对账户数据，未更改任何数据。\n";

}  // namespace

int VerifyCommand(CppSQLite3DB& db, bool dryRun, bool showProgress, std::ostream& out,
                  std::ostream& err, const CtrlCStop* stop)
{
    std::u16string report;
    const auto stopped = [stop] { return stop && stop->requested(); };
    try {
        ProgressLine line(err);
        VerifyProgress progress;
        if (showProgress || stop)
            progress = [&](VerifyStage s, std::int64_t n, std::int64_t m) {
                if (stopped())
                    throw VerifyStopped{};
                if (showProgress)
                    line(s, n, m);
            };
        if (dryRun) {
            report = DescribeChanges(PreviewVerification(db, progress));
        } else {
            VerifyAccounts(db, progress);
            report = u"校验账户数据完成！\n";
        }
    } catch (const VerifyStopped&) {
        err << kStoppedText;
        return kStopped;
    } catch (const AccountVerifyRefused& e) {
        err << ToUtf8(e.message()) << '\n';
        return 1;
    } catch (const AccountVerifyError& e) {
        if (stopped()) {  // its statement was interrupted; rolled back
            err << kStoppedText;
            return kStopped;
        }
        // Rolled back: the account set is as it was.
        err << "语句执行错误！\n" << ToUtf8(e.statement()) << '\n' << ToUtf8(e.errorMessage()) << '\n'
            << kNothingChanged << '\n';
        return 1;
    } catch (const CppSQLite3Exception& e) {
        if (stopped()) {
            err << kStoppedText;
            return kStopped;
        }
        // The dry run's copy or its look at the tables.
        err << "语句执行错误！\n" << ToUtf8(e.errorMessage()) << '\n' << kNothingChanged << '\n';
        return 1;
    }
    out << ToUtf8(report);
    return 0;
}
