// 试运行脚本: the script run on a private copy of the set, its result and
// what it changed there in the output pane. The set is only read.
#include "AcctDbTools.h"

#include "BaseControl.h"
#include "DryRun.h"
#include "ScriptRunner.h"
#include "UserTexts.h"

#include <memory>
#include <new>
#include <utility>

namespace {

// The pane's lines end in CR LF.
std::u16string PaneLines(const std::u16string& text)
{
    std::u16string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const char16_t c : text) {
        if (c == u'\n')
            lines += u'\r';
        lines += c;
    }
    return lines;
}

// Written on the work's thread, read by the report once it has ended.
struct DryRunOutcome {
    CppSQLite3DB copy;
    // The set as committed, read on a connection of its own while the
    // script's transaction holds the window's: the engine copies no
    // database that its connection is writing.
    CppSQLite3DB committed;
    bool bCopied = false;
    std::u16string changes;  // the summary and the last line, once compared
};

}  // namespace

void CAcctDbTools::OnDryRunScript()
{
    try {
        std::u16string script = ToU16(m_script.GetWindowText());
        if (script.empty())
            return;
        const auto outcome = std::make_shared<DryRunOutcome>();
        outcome->copy.open(u"");
        LongCommand run;
        run.start.stage = WorkStage::Statements;
        run.start.total = static_cast<std::int64_t>(CountStatements(script));
        run.start.n = run.start.total > 0;
        const bool bInTransaction = m_db.isOpen() && m_db.inTransaction();
        run.work = [this, outcome, bInTransaction, path = ToU16(m_strDbPath),
                    script = std::move(script)](WorkSink& sink) {
            const WatchedConnection watching(sink, outcome->copy);
            if (bInTransaction)
                outcome->committed.openReadOnly(path.c_str());
            CppSQLite3DB& set = bInTransaction ? outcome->committed : m_db;
            CopyForDryRun(set, outcome->copy);
            outcome->bCopied = true;
            RunScript(outcome->copy, script, sink);
            if (!sink.StopAsked())
                outcome->changes = DryRunChangesText(outcome->copy, set);
        };
        run.report = [this, outcome](const WorkEnd& end) {
            // Whatever ended it, the set was only read.
            AppendToPane(m_output.m_hWnd,
                         PaneLines(outcome->changes.empty() ? std::u16string(kDryRunUnchangedText) + u"\n"
                                                            : outcome->changes));
            if (!end.error || end.bStopped)
                return;
            try {
                std::rethrow_exception(end.error);
            } catch (const std::bad_alloc&) {
                ReportOutOfMemory();
            } catch (const CppSQLite3Exception& e) {
                const std::u16string said =
                    std::u16string(outcome->bCopied ? kDiffFailedText : kDryRunCopyFailedText) + u"\r\n" +
                    e.errorMessage();
                ShowMessageBox(nullptr, FromU16(said).c_str(), MessageBoxStyle::Error, 0, 0);
            }
        };
        run.bResultInPane = true;
        m_work.Start(std::move(run));
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    } catch (const CppSQLite3Exception& e) {
        const std::u16string said = std::u16string(kDryRunCopyFailedText) + u"\r\n" + e.errorMessage();
        ShowMessageBox(nullptr, FromU16(said).c_str(), MessageBoxStyle::Error, 0, 0);
    }
}
