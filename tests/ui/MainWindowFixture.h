// The real main window, created from its template in this test program,
// with the modal boxes answered and observed through the test seam and the
// host product's registry entry pointing into a fresh folder.
#pragma once

#include "AcctMgrDlg.h"
#include "HostRegistry.h"
#include "MessagePump.h"
#include "ModalSeam.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ShownMessage {
    CString caption;
    CString text;
    UINT style;
    bool operator==(const ShownMessage& o) const
    {
        return caption == o.caption && text == o.text && style == o.style;
    }
};

// Answers file dialogs from a queue (nothing queued: the user cancels) and
// questions from another (nothing queued: the last button, cancel), and
// records every request, message and question.
struct ScriptedUser {
    ModalSeam seam;
    std::deque<std::optional<CString>> answers;
    std::vector<FileDialogRequest> requests;
    std::vector<ShownMessage> messages;
    std::deque<size_t> choices;  // the index of the button each question gets
    std::vector<ShownMessage> questions;
    std::vector<CString> questionButtons;  // of the last question
    ScriptedUser();
    void AnswerFromQueue();  // the file dialogs' answers come from `answers`
};


// A database file made with the engine directly, holding `sql`.
void MakeDatabase(const std::filesystem::path& file, const char* sql);
// The rows of a query on the file, each value followed by '|'.
std::string QueryRows(const std::filesystem::path& file, const char* sql);
// Every row of every table, as the engine renders the values: to compare a
// file before and after a command.
std::string EveryTableRows(const std::filesystem::path& file);
// The statement number the status line shows, 0 when it shows none.
long StatementShown(const CString& status);

// The account tables of a tiny account set with two months of records.
extern const char kTinyAccountSet[];

CString ControlText(HWND dialog, int id);
CRect ChildRect(HWND dialog, int id);  // in the dialog's client coordinates

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window (as DoModal would, without its loop).
    void Open();
    // Pumps through the dialog's own loop step until done() holds.
    bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000);
    // Runs what is queued now through the dialog's loop step.
    void Drain();
    // Sends a command as the menu would (WM_COMMAND, code 0) and lets it
    // run, long work to its end.
    void Command(UINT id);
    // Pumps until no long work runs (its result shown, its message given).
    bool WaitForWork(unsigned timeoutMs = 60000);
    // Writes `bytes` to the file and loads it with 打开SQL文件.
    void LoadFile(const std::filesystem::path& file, const std::string& bytes);
    HWND Control(int id) const { return ::GetDlgItem(dlg->m_hWnd, id); }
    // Makes the window the foreground one, with the keyboard focus on the
    // control, so that typed keys reach it.
    bool FocusOn(int id);
    // The next file dialogs throw `error` instead of answering, until
    // RestoreChoices: a failure met inside a command.
    template <class Error>
    void ChoiceThrows(Error error)
    {
        user.seam.fileDialog = [error](const FileDialogRequest&) -> std::optional<CString> { throw error; };
    }
    void RestoreChoices();

    TempDir dir;
    std::filesystem::path defaultDb;  // data.zep in the host folder
    // The user's own folder, where the restore points go: the test's.
    std::filesystem::path localAppData;
    std::optional<std::wstring> localAppDataBefore;
    ScriptedUser user;
    std::unique_ptr<CAcctMgrDlg> dlg;
};
