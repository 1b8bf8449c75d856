// Opening the default or a chosen database, and shrinking it.
#include "AcctDbTools.h"

#include "AccountSetOpen.h"
#include "AccountSetPath.h"
#include "AccountSetShrink.h"
#include "BaseControl.h"
#include "DefaultDatabase.h"
#include "FileDialog.h"
#include "UserTexts.h"

#include <commdlg.h>

#include <new>
#include <utility>

CAcctDbTools::CAcctDbTools(CWnd& owner, CSkinBtn& status, CEdit& script, CTextView& output)
    : m_owner(owner), m_status(status), m_script(script), m_output(output)
{
}

void CAcctDbTools::OpenDatabase()
{
    const bool bDefault = m_strDbPath.empty();
    if (bDefault) {
        // The file the host product really uses: the status line shows it.
        m_strDbPath = FromU16(FindHostAccountSet().path);
    }
    try {
        // Without the host product's account set nothing is opened: work
        // done in a stand-in database would be lost at close.
        if (bDefault) {
            if (std::optional<std::u16string> missing = DefaultAccountSetMissing(ToU16(m_strDbPath))) {
                ReportOpenFailure(FromU16(*missing) + kHowToOpen);
                return;
            }
        }
        if (std::optional<std::u16string> reason = OpenAccountSet(m_db, ToU16(m_strDbPath))) {
            ReportOpenFailure(FromU16(*reason));
            return;
        }
        ShowOpened();
    } catch (...) {
        ReportOpenFailure(L"");
    }
}

void CAcctDbTools::OpenChosenDatabase(const CString& path)
{
    // Opened once, aside: only a file that opens replaces the set that is
    // open; a failure leaves that open, and the status line showing it.
    if (std::optional<std::u16string> reason = OpenAccountSet(m_db, ToU16(path))) {
        if (m_db.isOpen()) {
            ShowOpenFailure(FromU16(*reason));
        } else {
            m_strDbPath = path;
            ReportOpenFailure(FromU16(*reason));
        }
        return;
    }
    m_strDbPath = path;
    ShowOpened();
}

void CAcctDbTools::ShowOpened()
{
    m_status.SetWindowText(kStatusOpenPrefix + m_strDbPath + FromU16(OpenedAccountSetNote(m_db)));
}

void CAcctDbTools::ReportOpenFailure(const CString& reason)
{
    if (m_db.isOpen())
        m_db.close();
    m_status.SetWindowText(FromU16(kOpenFailedText) + reason);
    ShowOpenFailure(reason);
}

void CAcctDbTools::ShowOpenFailure(const CString& reason)
{
    const CString failed = FromU16(kOpenFailedText);
    const CString text = reason.empty() ? failed : failed + (L"\r\n" + reason);
    ShowMessageBox(nullptr, text.c_str(), MessageBoxStyle::Notice, 0, 0);
}

std::optional<CString> CAcctDbTools::AskForFile(bool bOpen, const wchar_t* title, const wchar_t* filter,
                                               const wchar_t* defExt, const wchar_t* fileName) const
{
    FileDialogRequest request;
    request.bOpen = bOpen;
    request.strTitle = title;
    request.strFilter = filter;
    request.strDefExt = defExt;
    request.strFileName = fileName;
    request.dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.hOwner = m_owner.m_hWnd;
    return ShowFileDialog(request);
}

void ReportOutOfMemory() { ShowMessageBox(nullptr, kMsgOutOfMemory, MessageBoxStyle::Error, 0, 0); }

CString CAcctDbTools::WithNoDatabaseReason(const wchar_t* message) const
{
    CString text = message;
    if (!m_db.isOpen())
        text = text + L"\r\n" + kNoDatabaseOpen + kHowToOpen;
    return text;
}

void CAcctDbTools::OnOpenDatabase()
{
    if (!EndScriptTransaction())
        return;
    try {
        // No extension for the dialog to add: a name typed without one is
        // resolved to a *.zep or *.db file here, as the dialog cannot.
        std::optional<CString> chosen =
            AskForFile(true, L"", L"支持数据库文件格式(*.db;*.zep)|*.db;*.zep||", L"", L"");
        if (!chosen)
            return;
        if (!chosen->empty())
            OpenChosenDatabase(FromU16(ChosenAccountSetPath(ToU16(*chosen))));
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
}

void CAcctDbTools::OnShrinkDatabase()
{
    if (!EndScriptTransaction())
        return;  // VACUUM cannot run inside it
    LongCommand shrink;
    shrink.start.stage = WorkStage::Shrink;
    shrink.work = [this](WorkSink&) { ShrinkAccountSet(m_db); };
    shrink.report = [this](const WorkEnd& end) { ReportShrink(end); };
    shrink.bStoppableToTheEnd = false;  // not once the shrunk file is copied back
    m_work.Start(std::move(shrink));
}

void CAcctDbTools::ReportShrink(const WorkEnd& end)
{
    if (!end.error) {
        ShowMessageBox(nullptr, kMsgShrinkDone, MessageBoxStyle::Notice, 0, 0);
        return;
    }
    // Stopped (VACUUM is one transaction: the file is as it was), or a
    // locked or full disk, or no database open: say so rather than report
    // a completion that did not happen.
    if (end.bStopped) {
        ShowMessageBox(nullptr, FromU16(kShrinkStoppedText).c_str(), MessageBoxStyle::Notice, 0, 0);
        return;
    }
    if (!m_db.isOpen()) {
        ShowMessageBox(nullptr, WithNoDatabaseReason(FromU16(kShrinkFailedText).c_str()).c_str(), MessageBoxStyle::Error, 0, 0);
        return;
    }
    // The engine's reason on the next line, as the command line gives it.
    CString text = FromU16(kShrinkFailedText);
    try {
        std::rethrow_exception(end.error);
    } catch (const CppSQLite3Exception& e) {
        text += L"\r\n" + FromU16(e.errorMessage());
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return;
    } catch (...) {
    }
    ShowMessageBox(nullptr, text.c_str(), MessageBoxStyle::Error, 0, 0);
}
