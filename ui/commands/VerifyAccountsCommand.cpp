// Rebuilding the monthly cash table and the cash account's amount.
#include "AcctDbTools.h"

#include "AccountVerifier.h"
#include "BaseControl.h"
#include "UserTexts.h"

#include <memory>
#include <new>
#include <utility>

namespace {

// "语句执行错误！", the engine's reason, and that nothing was changed.
CString VerifyFailedMessage(const char16_t* reason)
{
    CString text = kMsgStatementError;
    if (*reason)
        text += L"\r\n" + FromU16(reason);
    return text + L"\r\n" + FromU16(kVerifyNothingChangedText);
}

// What a completed verification could not do, each on a line of its own
// after the completion message.
CString NotesText(const VerifyOutcome& outcome)
{
    CString text;
    for (const std::u16string& note : VerifyNotes(outcome))
        text += L"\r\n" + FromU16(note);
    return text;
}

}  // namespace

void CAcctDbTools::OnVerifyAccounts()
{
    if (!EndScriptTransaction())
        return;  // its own transaction cannot start inside the script's
    if (!m_db.isOpen()) {
        // Nothing can run, so nothing was changed.
        ShowMessageBox(nullptr, WithNoDatabaseReason(kMsgStatementError).c_str(), MessageBoxStyle::Error, 0, 0);
        return;
    }
    StartVerify(true);
}

void CAcctDbTools::StartVerify(bool bTakePoint)
{
    // Written on the work's thread, read by the report once it has ended.
    const auto outcome = std::make_shared<VerifyOutcome>();
    const auto point = std::make_shared<WorkPoint>();
    LongCommand verify;
    verify.start.stage = WorkStage::Walk;
    verify.work = [this, outcome, point, bTakePoint, path = ToU16(m_strDbPath)](WorkSink& sink) {
        if (bTakePoint && !SaveWorkPoint(m_db, path, u"verify", u"", sink, *point))
            return;
        // A stop asked between statements throws from here: the
        // verification rolls back as after a failure.
        *outcome = VerifyAccounts(m_db, [&sink](VerifyStage stage, std::int64_t n, std::int64_t total) {
            sink.ThrowIfStopAsked();
            sink.Publish({stage == VerifyStage::Walk ? WorkStage::Walk : WorkStage::Recompute, n, total});
        });
    };
    verify.report = [this, outcome, point](const WorkEnd& end) {
        ShowPointSaved(*point);
        if (!point->refused) {
            ReportVerification(end, NotesText(*outcome));
            return;
        }
        if (point->refused->stopped())
            ShowMessageBox(nullptr, FromU16(kRestorePointStoppedText).c_str(), MessageBoxStyle::Notice, 0, 0);
        else if (GoOnWithoutPoint(*point->refused))
            StartVerify(false);
    };
    m_work.Start(std::move(verify));
}

void CAcctDbTools::ReportVerification(const WorkEnd& end, const CString& notes)
{
    if (!end.error) {
        ShowMessageBox(nullptr, (kMsgVerifyDone + notes).c_str(), MessageBoxStyle::Information, 0, 0);
        return;
    }
    // Whatever stopped the verification, its transaction is rolled back:
    // the account set is as it was.
    try {
        std::rethrow_exception(end.error);
    } catch (const AccountVerifyRefused& e) {
        ShowMessageBox(nullptr, FromU16(e.message()).c_str(), MessageBoxStyle::Error, 0, 0);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    } catch (...) {
        // A statement the stop interrupted fails too: the stop is what the
        // user is told of.
        if (end.bStopped)
            ShowMessageBox(nullptr, FromU16(kVerifyStoppedText).c_str(), MessageBoxStyle::Notice, 0, 0);
        else
            ReportVerifyFailure(std::current_exception());
    }
}

void CAcctDbTools::ReportVerifyFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CppSQLite3Exception& e) {
        ShowMessageBox(nullptr, VerifyFailedMessage(e.errorMessage()).c_str(), MessageBoxStyle::Error, 0, 0);
    } catch (...) {
        ShowMessageBox(nullptr, VerifyFailedMessage(u"").c_str(), MessageBoxStyle::Error, 0, 0);
    }
}
