// acctmgr restore, and the restore point every changing command saves first.
#include "CliCommand.h"

#include "AccountSetPath.h"
#include "CtrlCStop.h"
#include "ProgressLine.h"
#include "RestorePoints.h"
#include "UserTexts.h"
#include "Utf8.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <ostream>

namespace {

// Gives the restore point store a way to say which connection Ctrl+C should interrupt, or an empty
// function when there is no stop object. The lambda keeps a reference to the context, so it must
// not outlive it.
RestoreWatch WatchFor(CliContext& c)
{
    if (!c.stop)
        return {};
    return [&c](CppSQLite3DB* db) { c.stop->watch(db); };
}

// The work's one line, shown at once: it is a single call with no steps.
void ShowProgress(CliContext& c, std::u16string_view text, std::optional<ProgressLine>& line)
{
    if (c.progress.shown) {
        const ProgressLine::Clock::time_point now = ProgressLine::Clock::now();
        // The start is set back by one interval because update() drops a text that comes sooner
        // than that. With 200 ms, now - start is exactly 200, which is not less than 200, so the
        // text shows at once.
        line.emplace(c.err, now - c.progress.interval, c.progress.interval);
        line->update(ToUtf8(text), now);
    }
}

void SaySaved(CliContext& c, const RestorePoint& point)
{
    c.err << ToUtf8(kRestorePointSavedText) << ToUtf8(RestorePointClock(point)) << '\n';
}

// A stop is said as the command's own stop: nothing was changed.
int SayRefused(CliContext& c, const RestorePointError& e, std::u16string_view stoppedText)
{
    c.err << ToUtf8(e.stopped() ? stoppedText : std::u16string_view(e.message())) << '\n';
    if (e.stopped())
        return kStopped;
    // Only a real failure gets this hint; after a stop the user has already chosen to end the
    // command.
    c.err << "如确需在没有还原点的情况下继续，请加 --no-restore-point。\n";
    return kFailed;
}

// The engine's own names are no file to copy or restore.
bool HasFile(const CliContext& c) { return !IsEngineOwnDatabaseName(c.dbPath); }

}  // namespace

std::optional<size_t> RestorePointNumber(const std::u16string& operand)
{
    // The empty check is needed: all_of is true for an empty range, and stoul would throw on an
    // empty string.
    if (operand.empty() ||
        !std::all_of(operand.begin(), operand.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; }))
        return std::nullopt;
    // Seven or more digits give 0, which ChooseRestorePoint refuses as it does any number out of
    // range, so stoul never sees a value too large for it. Leading zeros count too: "0000001"
    // gives 0, "000001" gives 1.
    if (operand.size() > 6)
        return 0;
    return static_cast<size_t>(std::stoul(ToUtf8(operand)));
}

std::optional<std::vector<RestorePoint>> ListRestorePoints(CliContext& c)
{
    // No value means the reason has been said and the caller just fails; an empty list is a normal
    // result that each caller words itself.
    if (!HasFile(c) || c.restorePointsRoot.empty()) {
        c.fail(kNoRestorePointsText);
        return std::nullopt;
    }
    const RestorePointStore store(c.restorePointsRoot, c.dbPath);
    try {
        return store.list();
    } catch (const CppSQLite3Exception& e) {
        c.fail(kRestoreIndexUnreadableText, store.folder() + u"：" + e.errorMessage());
        return std::nullopt;
    }
}

const RestorePoint* ChooseRestorePoint(CliContext& c, const std::vector<RestorePoint>& points,
                                       size_t number, const std::u16string& asked)
{
    // Numbers start at 1, so 0 must be refused before the subtraction below. The pointer returned
    // points into the caller's vector, which must stay alive and unchanged while it is used.
    if (number == 0 || number > points.size()) {
        c.fail(u"没有这个还原点：" + asked,
               u"该账套有 " + FromUtf8(std::to_string(points.size())) +
                   u" 个还原点（acctmgr restore --list 列出它们）。");
        return nullptr;
    }
    return &points[number - 1];
}

int SaveRestorePoint(CliContext& c, const std::u16string& command, const std::u16string& firstLine,
                     std::u16string_view stoppedText)
{
    // Skipping counts as done, so the caller goes on to its change without a restore point.
    if (c.asked.noRestorePoint || !HasFile(c))
        return kDone;
    if (c.restorePointsRoot.empty())
        return SayRefused(c, RestorePointError(std::u16string(kRestorePointFailedText) +
                                                   kNoRestorePointsFolderText,
                                               false),
                          stoppedText);
    try {
        RestorePoint point;
        {
            // The inner scope wipes the progress line before anything else is written to the same
            // stream, on success and when save() throws.
            std::optional<ProgressLine> line;
            ShowProgress(c, kSavingRestorePointText, line);
            point = RestorePointStore(c.restorePointsRoot, c.dbPath)
                        .save(c.db, command, firstLine, std::time(nullptr), WatchFor(c));
        }
        SaySaved(c, point);
        return kDone;
    } catch (const RestorePointError& e) {
        return SayRefused(c, e, stoppedText);
    }
}

int RestoreCommand(CliContext& c)
{
    if (!c.openAccountSet())
        return kFailed;
    const std::optional<std::vector<RestorePoint>> points = ListRestorePoints(c);
    if (!points)
        return kFailed;
    if (c.asked.list) {
        for (size_t i = 0; i < points->size(); ++i)
            c.out << ToUtf8(RestorePointLine(static_cast<int>(i + 1), (*points)[i])) << '\n';
        if (points->empty())
            c.err << ToUtf8(kNoRestorePointsText) << '\n';
        return kDone;
    }
    const std::u16string& asked = c.asked.operands[0];
    // Text that is no number becomes 0 and is refused below; unlike diff, restore does not take a
    // file name here.
    const size_t n = RestorePointNumber(asked).value_or(0);
    const RestorePoint* pChosen = ChooseRestorePoint(c, *points, n, asked);
    if (!pChosen)
        return kFailed;
    const RestorePoint& chosen = *pChosen;
    // Declared before the try, so the connection is still watched while the handler below runs,
    // and let go on every return.
    const Watching watching(c);
    try {
        std::optional<RestorePoint> before;
        {
            std::optional<ProgressLine> line;
            ShowProgress(c, kRestoringText, line);
            before = RestorePointStore(c.restorePointsRoot, c.dbPath)
                         .restore(c.db, chosen, std::time(nullptr), !c.asked.noRestorePoint,
                                  WatchFor(c));
        }
        // Holds a value only when restore() gave back a point for the state it replaced.
        if (before)
            SaySaved(c, *before);
    } catch (const RestorePointError& e) {
        // An interrupted statement can surface as an ordinary error; with a stop requested it is
        // still reported as a stop, without the hint to go on without a restore point.
        if (c.stopRequested() && !e.stopped()) {
            c.err << ToUtf8(kRestoreStoppedText) << '\n';
            return kStopped;
        }
        return SayRefused(c, e, kRestoreStoppedText);
    }
    c.out << ToUtf8(u"已还原到还原点 " + RestorePointLine(static_cast<int>(n), chosen)) << '\n';
    return kDone;
}
