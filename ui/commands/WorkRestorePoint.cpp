#include "WorkRestorePoint.h"

#include "AccountSetPath.h"
#include "AcctDbTools.h"
#include "BaseControl.h"
#include "ScriptRunner.h"
#include "ScriptTransaction.h"
#include "UserTexts.h"

#include <ctime>
#include <string_view>
#include <utility>

namespace {

// Enough of the script for its first line in the index.
constexpr size_t kFirstLineChars = 1024;

// Thrown from before the first writing statement when its point was
// refused: that statement and the rest do not run.
struct PointRefused {};

// The hook points into the run's frame: cleared on every way out.
class BeforeWriteScope {
public:
    BeforeWriteScope(CppSQLite3DB& db, CppSQLite3DB::BeforeWrite hook) : m_db(db)
    {
        m_db.setBeforeWrite(std::move(hook));
    }
    ~BeforeWriteScope() { m_db.setBeforeWrite({}); }
    BeforeWriteScope(const BeforeWriteScope&) = delete;
    BeforeWriteScope& operator=(const BeforeWriteScope&) = delete;

private:
    CppSQLite3DB& m_db;
};

// For as long as the save lasts: the status line's words, and no
// connection of its own left for a stop to reach once it closes.
class Saving {
public:
    explicit Saving(WorkSink& sink) : m_sink(sink) { m_sink.SavingPoint(true); }
    ~Saving()
    {
        m_sink.Watch(nullptr);
        m_sink.SavingPoint(false);
    }
    Saving(const Saving&) = delete;
    Saving& operator=(const Saving&) = delete;

private:
    WorkSink& m_sink;
};

RestorePoint Save(CppSQLite3DB& db, const std::u16string& root, const std::u16string& path,
                  const std::u16string& command, const std::u16string& firstLine, WorkSink& sink)
{
    RestorePointStore store(root, path);
    const RestoreWatch watch = [&sink](CppSQLite3DB* on) { sink.Watch(on); };
    if (!db.inTransaction())
        return store.save(db, command, firstLine, std::time(nullptr), watch);
    // Inside the script's transaction: the set as committed, read on a
    // connection of its own, since the engine copies no database that its
    // connection is writing.
    CppSQLite3DB committed;
    try {
        committed.openReadOnly(path.c_str());
    } catch (const CppSQLite3Exception& e) {
        throw RestorePointError(std::u16string(kRestorePointFailedText) + e.errorMessage(), false);
    }
    const WatchedConnection watching(sink, committed);
    return store.save(committed, command, firstLine, std::time(nullptr), watch);
}

}  // namespace

bool SaveWorkPoint(CppSQLite3DB& db, const std::u16string& path, const std::u16string& command,
                   const std::u16string& firstLine, WorkSink& sink, WorkPoint& point)
{
    if (IsEngineOwnDatabaseName(path))
        return true;  // no file to copy
    const Saving saving(sink);
    try {
        const std::u16string root = RestorePointsRoot();
        if (root.empty())
            throw RestorePointError(std::u16string(kRestorePointFailedText) + kNoRestorePointsFolderText,
                                    false);
        point.saved = Save(db, root, path, command, firstLine, sink);
        return true;
    } catch (const RestorePointError& e) {
        // After Escape, whatever failed is the stop the user asked for.
        point.refused = sink.StopAsked() && !e.stopped() ? RestorePointError(kRestorePointStoppedText, true) : e;
        return false;
    }
}

void RunScriptWithPoint(CppSQLite3DB& db, const std::u16string& path, const std::u16string& script,
                        WorkSink& sink, WorkPoint& point)
{
    const bool bInTransactionBefore = db.inTransaction();
    bool bTaken = false;
    const BeforeWriteScope hook(db, [&] {
        if (std::exchange(bTaken, true))
            return;
        const std::u16string firstLine = ScriptFirstLine(std::u16string_view(script).substr(0, kFirstLineChars));
        if (!SaveWorkPoint(db, path, u"run", firstLine, sink, point))
            throw PointRefused();
    });
    try {
        RunScript(db, script, sink);
    } catch (const PointRefused&) {
        // The run's own BEGIN, nothing in it yet. One open before the run
        // holds the user's earlier changes: theirs to end, as before.
        if (!bInTransactionBefore)
            RollBackOpenTransaction(db);
    }
}

void CAcctDbTools::ShowPointSaved(const WorkPoint& point)
{
    if (!point.saved)
        return;
    const CString text = FromU16(kRestorePointSavedText + RestorePointClock(*point.saved));
    // Under the note of the script's open transaction, shown again once it ends.
    if (m_bTransactionShown)
        m_strStatusBeforeTransaction = text;
    else
        m_status.SetWindowText(text);
}

bool CAcctDbTools::GoOnWithoutPoint(const RestorePointError& refused) const
{
    const CString text = FromU16(refused.message()) + L"\r\n" + kAskWithoutRestorePoint;
    return ShowChoiceBox(nullptr, text.c_str(), MessageBoxStyle::Warning, {kAnswerYes, kAnswerNo}) == 0;
}
