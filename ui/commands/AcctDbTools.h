// The database tools as the main window holds them: the one connection,
// the current database and script paths, and the commands that work on
// them. Each command is a thin handler over the core: it reads the
// controls, calls the core, and reports with the status line or a message
// box. No exception leaves a command: out of memory (a huge script or file
// in a 32-bit process) is reported with ReportOutOfMemory and leaves what
// the command would have replaced.
//
// Running a script, verifying and shrinking are long work: each hands its
// LongCommand to m_work (CLongWork), which runs it on a thread of its own
// with the connection to itself until it ends. Meanwhile the status line
// tells how far it is, the script editor is read-only, every other command
// is refused, and Escape or closing the window stops it.
#pragma once

#include "Controls.h"
#include "CppSQLite3U.h"
#include "LongWork.h"
#include "RestorePoints.h"
#include "SkinBtn.h"
#include "Text.h"
#include "TextView.h"
#include "WorkRestorePoint.h"

#include <optional>
#include <string>

class CAcctDbTools {
public:
    // The controls belong to the window that holds this object, declared
    // before it; they are only used once that window exists.
    CAcctDbTools(CWnd& owner, CSkinBtn& status, CEdit& script, CTextView& output);

    // Connection (status line 1007).
    void OpenDatabase();
    void OnOpenDatabase();
    void OnShrinkDatabase();
    // Scripts (editor 1001, output pane 1000).
    void OnRunScript();
    // The same on a private copy of the set: the set is left as it was.
    void OnDryRunScript();
    void OnLoadScript();
    void OnSaveScript();
    void SaveScript(CString path);
    // The monthly cash table.
    void OnVerifyAccounts();
    // The open set put back to one of its restore points, chosen in a
    // dialog, after its present state is saved as a point of its own.
    void OnRestore();

    // Long work (m_work): busy from the start of the work until its result
    // is in the output pane and its message shown.
    bool IsBusy() const { return m_work.IsBusy(); }
    // Escape: asks the work to stop; nothing when none runs.
    void StopWork() { m_work.Stop(); }
    // Closing: stops the work and waits for its end, without its message
    // and the rest of its result.
    void StopAndWait() { m_work.StopAndWait(); }
    // The window's part: CLongWork::kMsgDone, the work's timer, its menus.
    void OnWorkDone(WPARAM work) { m_work.OnDone(work); }
    void OnWorkTimer() { m_work.OnTimer(); }
    void SetMenuOpen(bool bOpen) { m_work.SetMenuOpen(bOpen); }
    static constexpr UINT_PTR kWorkTimerId = CLongWork::kTimerId;

    // A transaction the script began and left open holds the account set
    // locked for the host product. Before a command that would end it
    // silently (closing, another set) or cannot run inside it (verifying,
    // shrinking), the user chooses: commit, roll back, or cancel. True when
    // no such transaction is open any more; false when the user cancelled,
    // or the engine undid it while committing (the user is told), or work
    // runs: the command does not go on.
    bool EndScriptTransaction();

    CppSQLite3DB m_db;
    CString m_strDbPath;      // the open set's path, else the last one tried
    CString m_strScriptPath;  // the script file loaded last

private:
    // No database open: "打开数据库失败！" and the reason, in the status line
    // and a message box.
    void ReportOpenFailure(const CString& reason);
    // The message box of it alone.
    void ShowOpenFailure(const CString& reason);
    // The status line of the set just opened.
    void ShowOpened();
    // 打开数据库 of a chosen file: only when it opens does it replace the
    // set that is open.
    void OpenChosenDatabase(const CString& path);
    // A command's failure message, and why when no database is open.
    CString WithNoDatabaseReason(const wchar_t* message) const;
    // The system's file dialog over the window, with the options both kinds
    // use (no read-only box, a prompt before overwriting).
    std::optional<CString> AskForFile(bool bOpen, const wchar_t* title, const wchar_t* filter,
                                      const wchar_t* defExt, const wchar_t* fileName) const;

    // 执行脚本 and 校对账户数据, with a restore point first unless the user
    // chose to go on without one.
    void StartRun(std::u16string script, bool bTakePoint);
    void StartVerify(bool bTakePoint);
    // After the work: when its restore point was saved, in the status line.
    void ShowPointSaved(const WorkPoint& point);
    // A point that could not be saved: why, and whether to go on without
    // one. True for 是.
    bool GoOnWithoutPoint(const RestorePointError& refused) const;

    // The verification's and the shrink's reports.
    void ReportVerification(const WorkEnd& end, const CString& notes);
    void ReportVerifyFailure(std::exception_ptr error);
    void ReportShrink(const WorkEnd& end);
    // The restore as long work, and its report; without `bSaveFirst` no
    // point of its own is saved first (the user chose so after it failed).
    void StartRestore(const RestorePoint& point, bool bSaveFirst);
    void ReportRestore(const WorkEnd& end, const RestorePoint& point, const std::optional<RestorePoint>& saved);
    // The status line's note of the script's open transaction, put up or
    // taken down as the connection now is.
    void ShowTransactionState();

    CWnd& m_owner;
    CSkinBtn& m_status;
    CEdit& m_script;
    CTextView& m_output;

    bool m_bTransactionShown = false;
    CString m_strStatusBeforeTransaction;  // the status line before that note

public:
    // Last, so that it goes first: its thread uses the connection.
    CLongWork m_work{m_db, m_owner, m_status, m_script, m_output};
};


// Tells the user, in an error box, that a command stopped for want of memory.
void ReportOutOfMemory();

// The messages and their box styles.
inline constexpr wchar_t kMsgShrinkDone[] = L"压缩数据库完成！";
inline constexpr wchar_t kMsgStatementError[] = L"语句执行错误！";
inline constexpr wchar_t kMsgVerifyDone[] = L"校验账户数据完成！";
inline constexpr wchar_t kMsgSaveFailed[] = L"保存文件失败！";
inline constexpr wchar_t kMsgOutOfMemory[] = L"内存不足，操作未能完成！";
inline constexpr wchar_t kStatusOpenPrefix[] = L"当前数据库:";
// Said wherever no account set is open, after the reason.
inline constexpr wchar_t kHowToOpen[] = L"请用“文件”菜单的“打开数据库”打开账套。";
// On a line of its own after a command's failure message when no database
// is open, followed by kHowToOpen.
inline constexpr wchar_t kNoDatabaseOpen[] = L"没有打开的数据库。";
// A run that ended inside the script's own transaction: after the result
// in the output pane, and in the status line until it ends.
inline constexpr wchar_t kOpenTransactionLine[] =
    L"事务未提交：脚本开始的事务没有结束，其中的更改既未提交也未回滚；"
    L"在执行 commit; 或 rollback; 之前，主程序不能使用此账套。\r\n";
inline constexpr wchar_t kStatusOpenTransaction[] = L"事务未提交：更改既未提交也未回滚，主程序不能使用此账套。";
// The question before a command that would end it, and its answers, the one
// that changes nothing last.
inline constexpr wchar_t kAskOpenTransaction[] =
    L"脚本开始的事务没有结束，其中的更改既未提交也未回滚，主程序不能使用此账套。\r\n"
    L"提交这些更改，还是回滚（放弃）它们？";
inline constexpr wchar_t kAnswerCommit[] = L"提交";
inline constexpr wchar_t kAnswerRollback[] = L"回滚";
inline constexpr wchar_t kAnswerCancel[] = L"取消";
// Before the question again, or before kTransactionUndone, with the reason.
inline constexpr wchar_t kCommitFailed[] = L"提交失败：";
inline constexpr wchar_t kRollbackFailed[] = L"回滚失败：";
inline constexpr wchar_t kTransactionUndone[] = L"事务已被回滚，更改未保存。";
// After why a restore point could not be saved: the question, and its
// answers, the one that changes nothing last.
inline constexpr wchar_t kAskWithoutRestorePoint[] = L"是否在没有还原点的情况下继续？";
inline constexpr wchar_t kAnswerYes[] = L"是";
inline constexpr wchar_t kAnswerNo[] = L"否";
// 还原…: the question before it (the point's time between its two parts),
// and the one when its own point could not be saved (after why), with their
// answers.
inline constexpr wchar_t kAskRestore[] = L"将账套还原到 ";
inline constexpr wchar_t kAskRestoreEnd[] =
    L" 的还原点？\r\n还原前会先把账套的当前状态保存为一个还原点，还原之后也可以再还原回来。";
inline constexpr wchar_t kAskRestoreWithoutPoint[] =
    L"\r\n不保存还原点而直接还原吗？那样这次还原将无法撤销。";
// The status line after a restore: the point saved first, then the one
// restored.
inline constexpr wchar_t kStatusRestored[] = L"账套已还原到 ";
inline constexpr wchar_t kStatusRestoredEnd[] = L" 的还原点。";
