// A transaction the script began and left open: said after the run, and
// ended as the user chooses before a command that would end it unasked.
#include "AcctDbTools.h"

#include "BaseControl.h"
#include "ScriptTransaction.h"

#include <new>

bool CAcctDbTools::EndScriptTransaction()
{
    if (IsBusy())
        return false;  // the work has the connection
    try {
        // A failure is said above the question, which comes again: a
        // commit the host product's lock refused can still be rolled back.
        CString failure;
        while (m_db.inTransaction()) {
            const size_t answer = ShowChoiceBox(nullptr, (failure + kAskOpenTransaction).c_str(),
                                                MessageBoxStyle::Warning,
                                                {kAnswerCommit, kAnswerRollback, kAnswerCancel});
            if (answer != 0 && answer != 1)
                return false;  // cancelled: everything as it was
            const bool bCommit = answer == 0;
            try {
                CWaitCursor wait;  // a commit may wait for the host product's lock
                EndOpenTransaction(m_db, bCommit ? TransactionEnd::Commit : TransactionEnd::RollBack);
            } catch (const CppSQLite3Exception& e) {
                failure = (bCommit ? kCommitFailed : kRollbackFailed) + FromU16(e.errorMessage()) + L"\r\n";
                if (bCommit && !m_db.inTransaction()) {
                    // The engine undid it: the changes the user meant to keep are lost.
                    ShowTransactionState();
                    ShowMessageBox(nullptr, (failure + kTransactionUndone).c_str(), MessageBoxStyle::Error, 0, 0);
                    return false;
                }
            }
        }
        ShowTransactionState();
        return true;
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return false;
    }
}

void CAcctDbTools::ShowTransactionState()
{
    const bool bOpen = m_db.inTransaction();
    if (bOpen == m_bTransactionShown)
        return;
    if (bOpen) {
        m_strStatusBeforeTransaction = m_status.GetWindowText();
        m_status.SetWindowText(kStatusOpenTransaction);
    } else {
        m_status.SetWindowText(m_strStatusBeforeTransaction);
    }
    m_bTransactionShown = bOpen;
}
