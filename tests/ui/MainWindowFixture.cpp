#include "MainWindowFixture.h"

#include "DefaultDatabase.h"
#include "sqlite3.h"

#include <cwchar>

ScriptedUser::ScriptedUser() { AnswerFromQueue(); }

void ScriptedUser::AnswerFromQueue()
{
    seam.fileDialog = [this](const FileDialogRequest& request) -> std::optional<CString> {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        std::optional<CString> answer = answers.front();
        answers.pop_front();
        return answer;
    };
    seam.messageBox = [this](const CString& caption, const CString& text, UINT style) {
        messages.push_back({caption, text, style});
    };
    seam.choiceBox = [this](const CString& caption, const CString& text, UINT style,
                            const std::vector<CString>& buttons) -> size_t {
        questions.push_back({caption, text, style});
        questionButtons = buttons;
        if (choices.empty())
            return buttons.size() - 1;
        const size_t choice = choices.front();
        choices.pop_front();
        return choice;
    };
}

void MakeDatabase(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open16(file.wstring().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The text is copied before SQLite's buffer is freed, and the connection is closed before the
    // assertion can return.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

namespace {

// Appends one row to the text: each value followed by '|'.
int AppendRow(void* text, int n, char** values, char**)
{
    for (int i = 0; i < n; ++i)
        *static_cast<std::string*>(text) += std::string(values[i] ? values[i] : "NULL") + "|";
    return 0;
}

}  // namespace

std::string QueryRows(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open16(file.wstring().c_str(), &db) == SQLITE_OK)
        sqlite3_exec(db, sql, AppendRow, &out, nullptr);
    sqlite3_close(db);
    return out;
}

std::string EveryTableRows(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open16(file.wstring().c_str(), &db) == SQLITE_OK) {
        // One select a table, each row led by its table's name.
        std::string dump;
        // The first query writes the SQL for the second: a table t becomes select 't', * from "t";
        // and a row holding 1 then comes out as t|1| on a line of its own. Ordering by name keeps
        // two dumps comparable.
        sqlite3_exec(db,
                     "select 'select ''' || name || ''', * from \"' || name || '\";' "
                     "from sqlite_master where type = 'table' order by name",
                     [](void* sql, int, char** values, char**) {
                         *static_cast<std::string*>(sql) += values[0];
                         return 0;
                     },
                     &dump, nullptr);
        sqlite3_exec(
            db, dump.c_str(),
            [](void* text, int n, char** values, char** names) {
                AppendRow(text, n, values, names);
                *static_cast<std::string*>(text) += "\n";
                return 0;
            },
            &out, nullptr);
    }
    sqlite3_close(db);
    return out;
}

long StatementShown(const CString& status)
{
    const CString prefix = L"正在执行第 ";
    if (status.compare(0, prefix.size(), prefix) != 0)
        return 0;
    return std::wcstol(status.c_str() + prefix.size(), nullptr, 10);
}

const char kTinyAccountSet[] =
    "create table SaleBills(BillID integer primary key, BillDate text, GetAmount real, IsSystem int);"
    "create table PurBills(BillID integer primary key, BillDate text, GetAmount real, IsSystem int);"
    "create table Account(AccountID integer primary key, AccountDate text, InAmount real,"
    " OutAmount real, ProjectType int);"
    "create table AccountMonth(AccountMonthID integer primary key, Month text, InAmount real,"
    " OutAmount real, Balance real, SettleAcctID int, SettleAcctName text);"
    "create table SettleAcct(SettleAcctID integer primary key, CurAmount real);"
    "insert into SettleAcct values(1, 0);"
    "insert into SaleBills values(1, '2024-01-10', 100, 0);"
    "insert into PurBills values(1, '2024-02-03', 30, 0);"
    "insert into Account values(1, '2024-02-20', 5, 1, 0);";

CString ControlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    int n = GetWindowTextLengthW(control);
    // GetWindowTextW counts the terminator in its limit, hence n + 1; the reported length may
    // exceed the real one, so the text is cut to what was copied.
    CString text(static_cast<size_t>(n) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), n + 1)));
    return text;
}

CRect ChildRect(HWND dialog, int id)
{
    CRect rc;
    GetWindowRect(GetDlgItem(dialog, id), &rc);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

namespace {

std::optional<std::wstring> Environment(const wchar_t* name)
{
    wchar_t value[4096];
    const DWORD n = GetEnvironmentVariableW(name, value, 4096);
    if (n == 0 || n >= 4096)
        return std::nullopt;
    return std::wstring(value, n);
}

}  // namespace

void MainWindow::SetUp()
{
    localAppData = dir.path() / "LocalAppData";
    localAppDataBefore = Environment(L"LOCALAPPDATA");
    SetEnvironmentVariableW(L"LOCALAPPDATA", localAppData.wstring().c_str());
    defaultDb = dir.file("data.zep");
    MakeDatabase(defaultDb, kTinyAccountSet);
    ASSERT_TRUE(SetRunAppPath((dir.path() / "AcctBook.exe").wstring()));
    SetModalSeam(&user.seam);
}

void MainWindow::TearDown()
{
    if (dlg && dlg->m_hWnd)
        DestroyWindow(dlg->m_hWnd);
    ::PumpUntil([&] { return !dlg || !dlg->m_hWnd; }, 5000);
    dlg.reset();
    SetModalSeam(nullptr);
    SetRunAppPath(std::nullopt);
    SetEnvironmentVariableW(L"LOCALAPPDATA", localAppDataBefore ? localAppDataBefore->c_str() : nullptr);
}

void MainWindow::Open()
{
    dlg = std::make_unique<CAcctMgrDlg>();
    ASSERT_TRUE(dlg->Create());
    ASSERT_NE(dlg->m_hWnd, nullptr);
    UpdateWindow(dlg->m_hWnd);
    Drain();
}

bool MainWindow::PumpUntil(const std::function<bool()>& done, unsigned timeoutMs)
{
    return ::PumpUntil(done, timeoutMs, [this](MSG& msg) {
        if (dlg)
            dlg->ProcessMessage(msg);
        else
            DispatchMessageW(&msg);
    });
}

void MainWindow::Drain() { PumpUntil([] { return false; }, 0); }

void MainWindow::Command(UINT id)
{
    // Draining starts the posted command; waiting first would find the tools idle and return
    // before it had begun.
    PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Drain();
    WaitForWork();
}

bool MainWindow::WaitForWork(unsigned timeoutMs)
{
    return PumpUntil([&] { return !dlg->m_tools.IsBusy(); }, timeoutMs);
}

bool MainWindow::FocusOn(int id)
{
    SetForegroundWindow(dlg->m_hWnd);
    SetFocus(Control(id));
    return PumpUntil([&] { return GetForegroundWindow() == dlg->m_hWnd && GetFocus() == Control(id); });
}

void MainWindow::RestoreChoices() { user.AnswerFromQueue(); }

void MainWindow::LoadFile(const std::filesystem::path& file, const std::string& bytes)
{
    WriteBytes(file, bytes);
    // Answers are taken from the front, so one left over from earlier would be used before this
    // file.
    user.answers.push_back(file.wstring());
    Command(ID_LOAD_SCRIPT);
}
