// Rebuilding the monthly cash table and the cash account's amount.
#include "AcctDbTools.h"

#include "AccountVerifier.h"
#include "BaseControl.h"

#include <new>

namespace {

// "语句执行错误！", the engine's reason, and that nothing was changed.
CString VerifyFailedMessage(const char16_t* reason)
{
    CString text = kMsgStatementError;
    if (*reason)
        text += L"\r\n" + FromU16(reason);
    return text + L"\r\n" + kMsgVerifyNothingChanged;
}

}  // namespace

void CAcctDbTools::OnVerifyAccounts()
{
    if (!m_db.isOpen()) {
        // Nothing can run, so nothing was changed.
        ShowMessageBox(nullptr, WithNoDatabaseReason(kMsgStatementError).c_str(), MessageBoxStyle::Error, 0, 0);
        return;
    }
    // Whatever stops the verification, its transaction is rolled back: the
    // account set is as it was.
    try {
        VerifyAccounts(m_db);
    } catch (const AccountVerifyRefused& e) {
        ShowMessageBox(nullptr, FromU16(e.message()).c_str(), MessageBoxStyle::Error, 0, 0);
        return;
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return;
    } catch (const CppSQLite3Exception& e) {
        ShowMessageBox(nullptr, VerifyFailedMessage(e.errorMessage()).c_str(), MessageBoxStyle::Error, 0,
                       0);
        return;
    } catch (...) {
        ShowMessageBox(nullptr, VerifyFailedMessage(u"").c_str(), MessageBoxStyle::Error, 0, 0);
        return;
    }
    ShowMessageBox(nullptr, kMsgVerifyDone, MessageBoxStyle::Information, 0, 0);
}
