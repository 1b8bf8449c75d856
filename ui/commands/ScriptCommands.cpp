// Running, loading and saving the script editor's text.
#include "AcctDbTools.h"

#include "BaseControl.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "UserTexts.h"
#include "WaitCursor.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <utility>

namespace {

// Before the line that says which byte could not be read.
constexpr wchar_t kMsgLoadUnread[] = L"文件中有无法读取的字节：";

}  // namespace

void CAcctDbTools::OnRunScript()
{
    try {
        std::u16string script = ToU16(m_script.GetWindowText());
        if (script.empty())
            return;
        StartRun(std::move(script), true);
    } catch (const std::bad_alloc&) {
        // The output pane keeps the last result.
        ReportOutOfMemory();
    }
}

void CAcctDbTools::StartRun(std::u16string script, bool bTakePoint)
{
    LongCommand run;
    run.start.stage = WorkStage::Statements;
    run.start.total = static_cast<std::int64_t>(CountStatements(script));
    run.start.n = run.start.total > 0;  // the first statement is next
    const auto point = std::make_shared<WorkPoint>();
    const auto shared = std::make_shared<const std::u16string>(std::move(script));
    run.work = [this, bTakePoint, point, shared, path = ToU16(m_strDbPath)](WorkSink& sink) {
        if (bTakePoint)
            RunScriptWithPoint(m_db, path, *shared, sink, *point);
        else
            RunScript(m_db, *shared, sink);
    };
    run.report = [this, point, shared](const WorkEnd& end) {
        // The script's own transaction still open: nothing of it is
        // committed, and the host product is locked out meanwhile.
        if (m_db.inTransaction())
            AppendToPane(m_output.m_hWnd, ToU16(kOpenTransactionLine));
        ShowPointSaved(*point);
        ShowTransactionState();
        if (point->refused) {
            // Only statements that read ran; their lines are in the pane.
            if (point->refused->stopped())
                AppendToPane(m_output.m_hWnd, kRestorePointStoppedText + std::u16string(u"\r\n"));
            else if (GoOnWithoutPoint(*point->refused))
                StartRun(*shared, false);  // from its first statement
            return;
        }
        if (!end.error)
            return;
        try {
            std::rethrow_exception(end.error);
        } catch (const std::bad_alloc&) {
            // Statements that ran before memory ran out stay
            // committed; their lines are in the pane.
            ReportOutOfMemory();
        }
    };
    run.bResultInPane = true;
    m_work.Start(std::move(run));
}

void CAcctDbTools::OnLoadScript()
{
    try {
        std::optional<CString> chosen = AskForFile(true, L"", L"支持文件格式(*.sql)|*.sql||", L"sql", L"");
        if (!chosen || chosen->empty())
            return;
        // The editor and the remembered path change only once the file is
        // read: a failed load must not lose the script being edited.
        LoadedScript loaded = LoadScriptFile(ToU16(*chosen));
        if (loaded.status == LoadStatus::Missing) {
            ShowMessageBox(nullptr, FromU16(kLoadMissingText).c_str(), MessageBoxStyle::Error, 0, 0);
            return;
        }
        if (loaded.status == LoadStatus::Unreadable) {
            const CString text = FromU16(kLoadFailedText) + (L"\r\n" + FromU16(loaded.reason));
            ShowMessageBox(nullptr, text.c_str(), MessageBoxStyle::Error, 0, 0);
            return;
        }
        ::SetWindowTextW(m_script.m_hWnd, reinterpret_cast<const wchar_t*>(loaded.text.c_str()));
        m_strScriptPath = *chosen;
        // Loaded, but not as it was written: the user must know before
        // running or saving it.
        if (loaded.unread.count > 0) {
            const CString text = kMsgLoadUnread + (L"\r\n" + FromU16(UnreadBytesText(loaded.unread, loaded.encoding)));
            ShowMessageBox(nullptr, text.c_str(), MessageBoxStyle::Notice, 0, 0);
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    } catch (const std::exception&) {
        // A file-system error on an odd path, say.
        ShowMessageBox(nullptr, FromU16(kLoadFailedText).c_str(), MessageBoxStyle::Error, 0, 0);
    }
}

void CAcctDbTools::OnSaveScript() { SaveScript(m_strScriptPath); }

void CAcctDbTools::SaveScript(CString path)
{
    try {
        bool asked = false;
        if (path.empty()) {
            // With the extension as default, the dialog's overwrite prompt
            // looks at the file that will be written.
            std::optional<CString> chosen =
                AskForFile(false, L"请选择脚本保存位置", L"sql 文件(*.sql)||", L"sql", L"*.sql");
            if (!chosen)
                return;
            path = *chosen;
            asked = true;
        }
        if (path.empty())
            return;
        const std::u16string chosen = ToU16(path);
        const std::u16string target = ScriptSavePath(chosen);
        const std::u16string text = ToU16(m_script.GetWindowText());
        // The dialog asked before giving back a file that exists, so the
        // user chose to replace it; a path the save changed (a '*' removed,
        // ".sql" added) names a file nobody was asked about. "保存" appends.
        std::error_code ec;
        const bool replace = asked && target == chosen && std::filesystem::is_regular_file(target, ec);
        SaveRefusal refusal;
        const SaveStatus status =
            replace ? ReplaceScriptFile(target, text, &refusal) : AppendScriptFile(target, text, &refusal);
        if (status == SaveStatus::Saved)
            return;
        // Not opened (held open, its folder gone), a failed write, or a
        // character the file's encoding lacks: the file is as it was. The
        // character is named, so that the user can change it.
        if (status == SaveStatus::Unencodable) {
            const CString said =
                kMsgSaveFailed + (L"\r\n" + FromU16(UnencodableText(refusal.lacking, refusal.encoding)));
            ShowMessageBox(L"", said.c_str(), MessageBoxStyle::Error, 0, 0);
            return;
        }
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return;
    } catch (const std::exception&) {
        // A file-system error on an odd path: a failed save like the others.
    }
    ShowMessageBox(L"", kMsgSaveFailed, MessageBoxStyle::Error, 0, 0);
}
