// Rebuilding the monthly cash table and the cash account's amount.
#include "AcctDbTools.h"

#include "BaseControl.h"

#include <new>

void CAcctDbTools::OnVerifyAccounts()
{
    ClearMonthList();
    if (!m_db.isOpen()) {
        // Nothing can run, so nothing was changed.
        ShowMessageBox(nullptr, WithNoDatabaseReason(kMsgStatementError).c_str(), MessageBoxStyle::Error, 0, 0);
        return;
    }
    try {
        VerifyAccounts(m_db, m_monthList);
    } catch (const AccountDateOutOfRange& e) {
        // Found before the first write: the account set is as it was.
        ShowMessageBox(nullptr, FromU16(e.message()).c_str(), MessageBoxStyle::Error, 0, 0);
        return;
    } catch (const std::bad_alloc&) {
        // Rows written before it stay, as after a failing statement.
        ReportOutOfMemory();
        return;
    } catch (...) {
        // Rows written before the failing statement stay; the total is not set.
        ShowMessageBox(nullptr, kMsgStatementError, MessageBoxStyle::Error, 0, 0);
        return;
    }
    ShowMessageBox(nullptr, kMsgVerifyDone, MessageBoxStyle::Information, 0, 0);
}

void CAcctDbTools::ClearMonthList() { m_monthList.clear(); }
