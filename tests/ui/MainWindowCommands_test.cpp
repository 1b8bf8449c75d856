// Every command of the two menus, as the user meets it: dialogs answered,
// messages shown once, and nothing lost on bad input.
#include "MainWindowFixture.h"

#include "AllocationLimit.h"
#include "RealInput.h"
#include "SkinTestSupport.h"

#include "CommandMenus.h"
#include "resource.h"

#include "sqlite3.h"

#include <commdlg.h>

#include <functional>
#include <new>
#include <system_error>

namespace {

using Messages = std::vector<ShownMessage>;

CString Wide(const std::filesystem::path& p) { return p.wstring(); }

// Added to a command's failure message when no database is open.
const CString kNoDatabase = L"\r\n没有打开的数据库。请用“文件”菜单的“打开数据库”打开账套。";

// The file dialog the main window shows (a dialog it owns), once it is the
// foreground window with the focus in its file name box.
HWND ShownFileDialog(HWND owner)
{
    HWND active = GetForegroundWindow();
    if (!active || active == owner || GetWindow(active, GW_OWNER) != owner)
        return nullptr;
    HWND focus = GetFocus();
    wchar_t name[16] = {};
    if (!focus || !IsChild(active, focus) || !GetClassNameW(focus, name, 16) || lstrcmpiW(name, L"Edit") != 0)
        return nullptr;
    return active;
}

// Typed as the user types it, one character at a time.
bool TypeText(const std::wstring& text)
{
    std::vector<INPUT> events;
    for (wchar_t c : text)
        for (DWORD up : {0ul, static_cast<unsigned long>(KEYEVENTF_KEYUP)}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wScan = c;
            in.ki.dwFlags = KEYEVENTF_UNICODE | up;
            events.push_back(in);
        }
    return SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT)) == events.size();
}

// What the user does in the real dialog, driven from a timer while the
// dialog's own loop runs: once the dialog shows, type `name` over the
// proposed one and press Enter; after `ticks` without a dialog, give up.
struct DialogTyping {
    HWND owner;
    std::wstring name;
    int ticks = 250;
    bool typed = false;
};
DialogTyping* g_pTyping = nullptr;

void CALLBACK TypeIntoFileDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    DialogTyping& t = *g_pTyping;
    if (HWND dialog = ShownFileDialog(t.owner)) {
        KillTimer(nullptr, timer);
        SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
        t.typed = TypeText(t.name) && TypeKey(VK_RETURN);
        if (!t.typed)
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    } else if (--t.ticks <= 0) {
        KillTimer(nullptr, timer);
    }
}

TEST_F(MainWindow, OpenDatabaseSwitchesFilesAndReportsAFailureOnce)
{
    Open();
    // Cancelled: nothing changes.
    Command(ID_OPEN_DATABASE);
    ASSERT_EQ(user.requests.size(), 1u);
    const FileDialogRequest& rq = user.requests[0];
    EXPECT_TRUE(rq.bOpen);
    EXPECT_EQ(rq.strFilter, L"支持数据库文件格式(*.db;*.zep)|*.db;*.zep||");
    // No extension for the dialog to add: a bare name is the tool's to resolve.
    EXPECT_EQ(rq.strDefExt, L"");
    EXPECT_EQ(rq.dwFlags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_TRUE(dlg->m_tools.m_db.isOpen());
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(defaultDb));

    // Another database; the registry is not read again.
    auto other = dir.file("other.db");
    MakeDatabase(other, "create table t(a); insert into t values(7);");
    ASSERT_TRUE(SetRunAppPath(CString(L"C:\\elsewhere\\AcctBook.exe")));
    user.answers.push_back(Wide(other));
    Command(ID_OPEN_DATABASE);
    EXPECT_EQ(dlg->m_tools.m_strDbPath, Wide(other));
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(other));
    dlg->m_editScript.SetWindowText(L"select a from t");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"select a from t; 执行成功。\r\na \r\n7 \r\n");

    // A file that is not a database: the failure shown once, the file
    // untouched, and the set that was open stays open and shown.
    auto text = dir.file("notes.zep");
    WriteBytes(text, "these are not the books\r\n");
    user.answers.push_back(Wide(text));
    Command(ID_OPEN_DATABASE);
    EXPECT_TRUE(dlg->m_tools.m_db.isOpen());
    EXPECT_EQ(dlg->m_tools.m_strDbPath, Wide(other));
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(other));
    EXPECT_EQ(user.messages, (Messages{{L"", L"打开数据库失败！\r\n" + Wide(text) + L": file is not a database", 0x60}}));
    EXPECT_EQ(ReadBytes(text), "these are not the books\r\n");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"select a from t; 执行成功。\r\na \r\n7 \r\n");
    EXPECT_EQ(user.messages.size(), 1u);
}

// Counts the engine's opens of a main database file while it lives: the
// engine's own file layer under another name, every call passed on. The
// layer itself stays for the process, as a connection opened through it
// goes on using it.
class MainDbOpens {
public:
    MainDbOpens()
    {
        s_nOpens = 0;
        sqlite3_vfs_register(&Shim(), 1);
    }
    ~MainDbOpens() { sqlite3_vfs_register(Real(), 1); }
    MainDbOpens(const MainDbOpens&) = delete;
    MainDbOpens& operator=(const MainDbOpens&) = delete;
    int count() const { return s_nOpens; }

private:
    static sqlite3_vfs* Real()
    {
        static sqlite3_vfs* const real = sqlite3_vfs_find(nullptr);
        return real;
    }
    static sqlite3_vfs& Shim()
    {
        static sqlite3_vfs shim = [] {
            sqlite3_vfs v = *Real();
            v.pNext = nullptr;
            v.zName = "count-opens";
            v.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
                if (flags & SQLITE_OPEN_MAIN_DB)
                    ++s_nOpens;
                return Real()->xOpen(Real(), name, file, flags, outFlags);
            };
            v.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
                return Real()->xDelete(Real(), name, syncDir);
            };
            v.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
                return Real()->xAccess(Real(), name, flags, out);
            };
            v.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
                return Real()->xFullPathname(Real(), name, n, out);
            };
            return v;
        }();
        return shim;
    }
    static inline int s_nOpens = 0;
};

// The chosen file is opened once: another program could lock or replace
// it between a trial open and a second one. Whether it opens or not, the
// set that is open is swapped out only for the one that opened.
TEST_F(MainWindow, OpenDatabaseOpensTheChosenFileOnce)
{
    Open();
    auto other = dir.file("other.db");
    MakeDatabase(other, "create table t(a); insert into t values(7);");
    auto text = dir.file("notes.zep");
    WriteBytes(text, "these are not the books\r\n");
    {
        MainDbOpens opens;
        user.answers.push_back(Wide(other));
        Command(ID_OPEN_DATABASE);
        EXPECT_EQ(opens.count(), 1);
    }
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(other));
    {
        MainDbOpens opens;
        user.answers.push_back(Wide(text));
        Command(ID_OPEN_DATABASE);
        EXPECT_EQ(opens.count(), 1);
    }
    EXPECT_EQ(user.messages, (Messages{{L"", L"打开数据库失败！\r\n" + Wide(text) + L": file is not a database", 0x60}}));
    // The set that was open still answers on the window's connection.
    dlg->m_editScript.SetWindowText(L"select a from t");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"select a from t; 执行成功。\r\na \r\n7 \r\n");
}

TEST_F(MainWindow, ANameTypedWithoutAnExtensionOpensItsZepElseItsDbFile)
{
    Open();
    MakeDatabase(dir.file("demo2.zep"), "create table zep(a);");
    MakeDatabase(dir.file("demo3.db"), "create table db(a);");
    MakeDatabase(dir.file("demo4.db"), "create table db(a);");
    MakeDatabase(dir.file("demo4.zep"), "create table zep(a);");
    const struct {
        const char* typed;
        const char* opened;
    } cases[] = {{"demo2", "demo2.zep"}, {"demo3", "demo3.db"}, {"demo4", "demo4.zep"}, {"demo4.db", "demo4.db"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        user.answers.push_back(Wide(dir.file(c.typed)));
        Command(ID_OPEN_DATABASE);
        EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(dir.file(c.opened)));
    }
    // Neither there: the .db file is named, and the set that was open stays.
    user.answers.push_back(Wide(dir.file("demo5")));
    Command(ID_OPEN_DATABASE);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(dir.file("demo4.db")));
    EXPECT_EQ(user.messages,
              (Messages{{L"", L"打开数据库失败！\r\n" + Wide(dir.file("demo5.db")) + L": unable to open database file", 0x60}}));
}

TEST_F(MainWindow, ANameTypedIntoTheRealDialogWithoutAnExtensionOpensTheZepFile)
{
    Open();
    MakeDatabase(dir.file("demo2.zep"), "create table zep(a);");
    // The real dialog, with the main window's own request.
    user.seam.fileDialog = [&](const FileDialogRequest& request) -> std::optional<CString> {
        SetModalSeam(nullptr);
        std::optional<CString> returned = ShowFileDialog(request);
        SetModalSeam(&user.seam);
        return returned;
    };
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    // Typed as a bare name in the folder the dialog shows.
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.path().wstring().c_str()));
    DialogTyping typing{dlg->m_hWnd, L"demo2"};
    g_pTyping = &typing;
    SetTimer(nullptr, 0, 20, &TypeIntoFileDialog);
    Command(ID_OPEN_DATABASE);
    g_pTyping = nullptr;
    SetCurrentDirectoryW(before);
    ASSERT_TRUE(typing.typed) << "the open dialog never showed";
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(dir.file("demo2.zep")));
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(MainWindow, AnEmptyFileOpensWithTheStatusLineSayingItHasNoTables)
{
    Open();
    auto empty = dir.file("new.zep");
    WriteBytes(empty, "");
    user.answers.push_back(Wide(empty));
    Command(ID_OPEN_DATABASE);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(empty) + L"（空数据库，没有任何表）");
    EXPECT_TRUE(user.messages.empty());
    // A set with tables says nothing more.
    user.answers.push_back(Wide(defaultDb));
    Command(ID_OPEN_DATABASE);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(defaultDb));
}

TEST_F(MainWindow, ShrinkAndVerifyReportCompletionOrFailure)
{
    Open();
    Command(ID_SHRINK_DATABASE);
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages, (Messages{{L"", L"压缩数据库完成！", 0x60}, {L"", L"校验账户数据完成！", 0x10}}));
    dlg->m_editScript.SetWindowText(L"select count(*) from AccountMonth;select CurAmount from SettleAcct");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT),
              L"select count(*) from AccountMonth; 执行成功。\r\ncount(*) \r\n2 \r\n"
              L"select CurAmount from SettleAcct; 执行成功。\r\nCurAmount \r\n74.0 \r\n");

    // With no database open both fail, each with its own message and why.
    dlg->m_tools.m_db.close();
    user.messages.clear();
    Command(ID_SHRINK_DATABASE);
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages, (Messages{{L"", L"压缩数据库失败！" + kNoDatabase, 0x40},
                                       {L"", L"语句执行错误！" + kNoDatabase, 0x40}}));
}

TEST_F(MainWindow, WithoutTheHostProductsAccountSetNothingIsOpenedAndNothingSucceeds)
{
    ASSERT_TRUE(SetRunAppPath(std::nullopt));
    Open();
    EXPECT_FALSE(dlg->m_tools.m_db.isOpen());
    EXPECT_EQ(dlg->m_tools.m_strDbPath, L"");
    const CString reason = L"未找到账套：本机没有主程序的安装记录。请用“文件”菜单的“打开数据库”打开账套。";
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"打开数据库失败！" + reason);
    EXPECT_EQ(user.messages, (Messages{{L"", L"打开数据库失败！\r\n" + reason, 0x60}}));

    // Every command that needs a database says none is open.
    user.messages.clear();
    dlg->m_editScript.SetWindowText(L"create table x(a); select 1");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT),
              L"create table x(a);执行失败。原因：没有打开的数据库 \r\nselect 1;执行失败。原因：没有打开的数据库 \r\n");
    Command(ID_SHRINK_DATABASE);
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages, (Messages{{L"", L"压缩数据库失败！" + kNoDatabase, 0x40},
                                       {L"", L"语句执行错误！" + kNoDatabase, 0x40}}));
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"打开数据库失败！" + reason);

    // "打开数据库" opens one as the message says.
    user.answers.push_back(Wide(defaultDb));
    Command(ID_OPEN_DATABASE);
    EXPECT_TRUE(dlg->m_tools.m_db.isOpen());
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(defaultDb));
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"create table x(a); 执行成功。\r\nselect 1; 执行成功。\r\n1 \r\n1 \r\n");
}

TEST_F(MainWindow, AFailedOpenSaysWhyAndTheLockedDefaultOpensOnceTheLockIsGone)
{
    // The host product holds a write transaction while the tool starts.
    sqlite3* host = nullptr;
    ASSERT_EQ(sqlite3_open16(defaultDb.wstring().c_str(), &host), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(host, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
    Open();  // after the busy timeout
    EXPECT_FALSE(dlg->m_tools.m_db.isOpen());
    const CString locked = Wide(defaultDb) + L": database is locked";
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"打开数据库失败！" + locked);
    EXPECT_EQ(user.messages, (Messages{{L"", L"打开数据库失败！\r\n" + locked, 0x60}}));
    ASSERT_EQ(sqlite3_exec(host, "commit;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(host);

    // Chosen files that cannot be opened, each in the engine's words.
    auto text = dir.file("notes.zep");
    WriteBytes(text, "not the books");
    std::filesystem::create_directory(dir.file("folder.zep"));
    MakeDatabase(dir.file("held.zep"), "create table t(a);");
    // Held as a program holds a file it shares with no one.
    HANDLE held = CreateFileW(dir.file("held.zep").wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const struct {
        const char* what;
        CString path;
        const wchar_t* reason;
    } failures[] = {
        {"not a database", Wide(text), L"file is not a database"},
        {"no such file", Wide(dir.file("missing.zep")), L"unable to open database file"},
        {"a folder", Wide(dir.file("folder.zep")), L"这是文件夹，不是数据库文件"},
        {"held by another program", Wide(dir.file("held.zep")), L"文件正被另一个程序独占使用，无法读取"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        user.messages.clear();
        user.answers.push_back(f.path);
        Command(ID_OPEN_DATABASE);
        EXPECT_FALSE(dlg->m_tools.m_db.isOpen());
        EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"打开数据库失败！" + f.path + L": " + f.reason);
        EXPECT_EQ(user.messages, (Messages{{L"", L"打开数据库失败！\r\n" + f.path + L": " + f.reason, 0x60}}));
    }
    CloseHandle(held);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.zep")));

    // With the lock gone, "打开数据库" on the same file opens it.
    user.messages.clear();
    user.answers.push_back(Wide(defaultDb));
    Command(ID_OPEN_DATABASE);
    EXPECT_TRUE(dlg->m_tools.m_db.isOpen());
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + Wide(defaultDb));
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(MainWindow, RunShowsTheRowsOfEveryStatementThatReturnsThem)
{
    Open();
    dlg->m_editScript.SetWindowText(L"-- 查询本月销售\r\nselect count(*) from SaleBills;\r\n"
                                    L"insert into SettleAcct values(2, 5) returning SettleAcctID;\r\n"
                                    L"pragma table_info(SettleAcct)");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT),
              L"-- 查询本月销售\r\nselect count(*) from SaleBills; 执行成功。\r\ncount(*) \r\n1 \r\n"
              L"insert into SettleAcct values(2, 5) returning SettleAcctID; 执行成功。\r\nSettleAcctID \r\n2 \r\n"
              L"pragma table_info(SettleAcct); 执行成功。\r\ncid name type notnull dflt_value pk \r\n"
              L"0 SettleAcctID INTEGER 0  1 \r\n1 CurAmount REAL 0  0 \r\n");
}

TEST_F(MainWindow, AShrinkThatCannotMakeItsJournalSaysWhy)
{
    Open();
    std::filesystem::create_directory(dir.file("data.zep-journal"));
    Command(ID_SHRINK_DATABASE);
    EXPECT_EQ(user.messages, (Messages{{L"", L"压缩数据库失败！\r\nunable to open database file", 0x40}}));
}

TEST_F(MainWindow, ShrinkOfALockedAccountSetWaitsThenFailsAndLosesNothing)
{
    Open();
    // The host product holds a write transaction on the same file.
    sqlite3* host = nullptr;
    ASSERT_EQ(sqlite3_open16(defaultDb.wstring().c_str(), &host), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(host, "begin exclusive; insert into SaleBills values(2, '2024-03-01', 9, 0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Command(ID_SHRINK_DATABASE);  // after the busy timeout
    EXPECT_EQ(user.messages, (Messages{{L"", L"压缩数据库失败！\r\ndatabase is locked", 0x40}}));
    ASSERT_EQ(sqlite3_exec(host, "commit;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(host);

    user.messages.clear();
    Command(ID_SHRINK_DATABASE);
    EXPECT_EQ(user.messages, (Messages{{L"", L"压缩数据库完成！", 0x60}}));
    dlg->m_editScript.SetWindowText(L"select * from pragma_integrity_check;select count(*) from SaleBills");
    Command(ID_RUN_SCRIPT);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT),
              L"select * from pragma_integrity_check; 执行成功。\r\nintegrity_check \r\nok \r\n"
              L"select count(*) from SaleBills; 执行成功。\r\ncount(*) \r\n2 \r\n");
}

TEST_F(MainWindow, LoadScriptFillsTheEditorOrSaysWhyNot)
{
    Open();
    auto script = dir.file("a.sql");
    // Code page 936 text: two statements on one line, a blank line.
    LoadFile(script, "select 1;select 2;\r\n\r\n-- \xd5\xcb\xcc\xd7\r\n");
    ASSERT_EQ(user.requests.size(), 1u);
    EXPECT_EQ(user.requests[0].strFilter, L"支持文件格式(*.sql)|*.sql||");
    EXPECT_EQ(user.requests[0].strDefExt, L"sql");
    EXPECT_EQ(user.requests[0].dwFlags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT), L"select 1;\r\nselect 2;\r\n-- 账套\r\n");
    EXPECT_EQ(dlg->m_tools.m_strScriptPath, Wide(script));
    EXPECT_TRUE(user.messages.empty());

    // Cancelled: nothing changes.
    Command(ID_LOAD_SCRIPT);
    EXPECT_EQ(dlg->m_tools.m_strScriptPath, Wide(script));

    // A load that fails says why and leaves the script being edited and
    // the remembered path as they were.
    dlg->m_editScript.SetWindowText(L"select 'being edited';");
    std::filesystem::create_directory(dir.file("folder.sql"));
    auto held = dir.file("held.sql");
    WriteBytes(held, "select 4;\r\n");
    HANDLE holder = CreateFileW(held.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const struct {
        const char* what;
        std::filesystem::path file;
        const wchar_t* message;
    } failures[] = {
        {"no file there", dir.file("missing.sql"), L"加载文件不存在！"},
        {"a folder", dir.file("folder.sql"), L"加载文件失败！\r\n这是文件夹，不是文件"},
        {"held open by another program", held, L"加载文件失败！\r\n没有读取权限，或文件正被其他程序独占"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        user.messages.clear();
        user.answers.push_back(Wide(f.file));
        Command(ID_LOAD_SCRIPT);
        EXPECT_EQ(user.messages, (Messages{{L"", f.message, 0x40}}));
        EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT), L"select 'being edited';");
        EXPECT_EQ(dlg->m_tools.m_strScriptPath, Wide(script));
    }
    CloseHandle(holder);

    // A file-system error on the way (an odd path) is a failed load too.
    ChoiceThrows(std::filesystem::filesystem_error("odd path", std::make_error_code(std::errc::invalid_argument)));
    user.messages.clear();
    Command(ID_LOAD_SCRIPT);
    EXPECT_EQ(user.messages, (Messages{{L"", L"加载文件失败！", 0x40}}));
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT), L"select 'being edited';");
    EXPECT_EQ(dlg->m_tools.m_strScriptPath, Wide(script));
    RestoreChoices();

    // An empty file loads as an empty script.
    auto empty = dir.file("empty.sql");
    user.messages.clear();
    LoadFile(empty, "");
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT), L"");
    EXPECT_EQ(dlg->m_tools.m_strScriptPath, Wide(empty));
    EXPECT_TRUE(user.messages.empty());

    // Bytes valid in neither UTF-8 nor code page 936 load as UTF-8, the bad
    // ones as U+FFFD, and the user is told where; the file itself is left
    // as it was.
    auto bad = dir.file("bad.sql");
    user.messages.clear();
    LoadFile(bad, "select 'a\xff';\r\nselect 3;\r\n");
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT), L"select 'a\uFFFD';\r\nselect 3;\r\n");
    EXPECT_EQ(user.messages, (Messages{{L"", L"文件中有无法读取的字节：\r\n"
                                             L"第 1 行第 10 个字节（0xFF）无法按 UTF-8 读取，已显示为 U+FFFD。", 0x60}}));
    EXPECT_EQ(ReadBytes(bad), "select 'a\xff';\r\nselect 3;\r\n");

    // So it can be saved back, in UTF-8.
    user.messages.clear();
    Command(ID_SAVE_SCRIPT);
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(ReadBytes(bad), "select 'a\xff';\r\nselect 3;\r\nselect 'a\xEF\xBF\xBD';\r\nselect 3;\r\n\r\n\r\n");
}

TEST_F(MainWindow, SaveAppendsToTheLoadedFileAndSaveAsAlwaysAsks)
{
    Open();
    auto a = dir.file("a.sql");
    LoadFile(a, "select 1;\r\n");
    dlg->m_editScript.SetWindowText(L"select '账';\r\nselect 2;");

    // 另存为 asks even though a path is known; "*" removed, ".sql" added.
    user.requests.clear();
    user.answers.push_back(Wide(dir.path()) + L"\\b*");
    Command(ID_SAVE_SCRIPT_AS);
    ASSERT_EQ(user.requests.size(), 1u);
    const FileDialogRequest& rq = user.requests[0];
    EXPECT_FALSE(rq.bOpen);
    EXPECT_EQ(rq.strTitle, L"请选择脚本保存位置");
    EXPECT_EQ(rq.strFilter, L"sql 文件(*.sql)||");
    EXPECT_EQ(rq.strDefExt, L"sql");
    EXPECT_EQ(rq.strFileName, L"*.sql");
    EXPECT_EQ(rq.dwFlags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    const std::string saved = "select '\xd5\xcb';\r\nselect 2;\r\n\r\n";
    EXPECT_EQ(ReadBytes(dir.file("b.sql")), saved);

    // 保存 then writes to the loaded file without asking.
    user.requests.clear();
    Command(ID_SAVE_SCRIPT);
    EXPECT_TRUE(user.requests.empty());
    EXPECT_EQ(ReadBytes(a), "select 1;\r\n" + saved);
    EXPECT_EQ(dlg->m_tools.m_strScriptPath, Wide(a));

    // Cancelled save-as: nothing written, nothing reported.
    Command(ID_SAVE_SCRIPT_AS);
    EXPECT_TRUE(user.messages.empty());

    // Text code page 936 cannot hold: "保存文件失败！" once, with the
    // character and its line; nothing written.
    dlg->m_editScript.SetWindowText(L"select 1;\r\nselect '\U0001F600';");
    Command(ID_SAVE_SCRIPT);
    EXPECT_EQ(user.messages,
              (Messages{{L"", L"保存文件失败！\r\n第 2 行的字符“\U0001F600”（U+1F600）无法以 GBK 保存。", 0x40}}));
    EXPECT_EQ(ReadBytes(a), "select 1;\r\n" + saved);
}

TEST_F(MainWindow, AUtf8FileLoadsWholeAndIsSavedInUtf8AndSaveAsReplacesAConfirmedFile)
{
    Open();
    // UTF-8 with its mark; a trigger over three lines after a statement.
    auto a = dir.file("a.sql");
    const std::string file = "\xEF\xBB\xBF" "DROP TRIGGER IF EXISTS tr; CREATE TRIGGER tr AFTER INSERT ON log BEGIN\n"
                             "DELETE FROM t;\nEND;\nselect '\xE7\x8E\xB0\xE9\x87\x91';\n";
    LoadFile(a, file);
    const CString editor = L"DROP TRIGGER IF EXISTS tr;\r\nCREATE TRIGGER tr AFTER INSERT ON log BEGIN\r\n"
                           L"DELETE FROM t;\r\nEND;\r\nselect '现金';\r\n";
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT), editor);
    EXPECT_TRUE(user.messages.empty());

    // 保存 appends in the file's UTF-8, without a second mark.
    dlg->m_editScript.SetWindowText(L"select '账';");
    Command(ID_SAVE_SCRIPT);
    const std::string saved = "select '\xE8\xB4\xA6';\r\n\r\n";
    EXPECT_EQ(ReadBytes(a), file + saved);

    // 另存为 onto an existing file the dialog asked about: replaced, in its
    // own encoding, and nothing is left beside it.
    auto b = dir.file("b.sql");
    WriteBytes(b, std::string("\xFF\xFE" "o\0l\0d\0", 8));
    user.answers.push_back(Wide(b));
    Command(ID_SAVE_SCRIPT_AS);
    EXPECT_EQ(ReadBytes(b), std::string("\xFF\xFEs\0e\0l\0e\0c\0t\0 \0'\0\x26\x8D'\0;\0\r\0\n\0\r\0\n\0", 32));
    // 另存为 to a name the save changes (".sql" added): that file was never
    // asked about, so the text is appended to it.
    auto c = dir.file("c.sql");
    WriteBytes(c, "old;");
    WriteBytes(dir.file("c"), "kept;");
    user.answers.push_back(Wide(dir.file("c")));
    Command(ID_SAVE_SCRIPT_AS);
    EXPECT_EQ(ReadBytes(c), "old;\r\nselect '\xD5\xCB';\r\n\r\n");  // on a line of its own
    EXPECT_EQ(ReadBytes(dir.file("c")), "kept;");
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.sql", "b.sql", "c", "c.sql", "data.zep"}));

    // 保存 still appends to the loaded file.
    Command(ID_SAVE_SCRIPT);
    EXPECT_EQ(ReadBytes(a), file + saved + saved);
}

TEST_F(MainWindow, SaveThatCannotOpenItsFileSaysSoAndWritesNothing)
{
    Open();
    namespace fs = std::filesystem;
    const std::string before = "select 1;\r\n";
    // (A read-only file cannot be shown here: the tests run as root, and
    // Wine keeps the attribute as Unix mode bits, which root passes.)
    struct Case {
        const char* what;
        UINT command;
        std::function<fs::path()> prepare;  // the file the save goes to
        std::function<void()> undo;
    };
    HANDLE held = INVALID_HANDLE_VALUE;
    const fs::path folder = dir.file("scripts");
    const Case cases[] = {
        {"file another program holds open", ID_SAVE_SCRIPT_AS,
         [&] {
             auto f = dir.file("held.sql");
             WriteBytes(f, before);
             held = CreateFileW(f.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             user.answers.push_back(Wide(f));
             return f;
         },
         [&] { CloseHandle(held); }},
        {"new file in a folder that does not exist", ID_SAVE_SCRIPT_AS,
         [&] {
             auto f = dir.file("no such folder") / "c.sql";
             user.answers.push_back(Wide(f));
             return f;
         },
         [] {}},
        {"the loaded file's folder is gone", ID_SAVE_SCRIPT,
         [&] {
             fs::create_directory(folder);
             auto f = folder / "a.sql";
             LoadFile(f, before);
             fs::remove_all(folder);
             return f;
         },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = c.prepare();
        const bool existed = fs::exists(file);
        dlg->m_editScript.SetWindowText(L"select 2;");
        user.messages.clear();
        Command(c.command);
        c.undo();
        EXPECT_EQ(user.messages, (Messages{{L"", L"保存文件失败！", 0x40}}));
        if (existed)
            EXPECT_EQ(ReadBytes(file), before);
        else
            EXPECT_FALSE(fs::exists(file.parent_path()));
    }
}

TEST_F(MainWindow, OutOfMemoryInACommandSaysSoAndChangesNothing)
{
    Open();
    auto loaded = dir.file("a.sql");
    LoadFile(loaded, "select 1;\r\n");
    const size_t kLimit = size_t(1) << 18;
    auto big = dir.file("big.sql");
    WriteBytes(big, std::string(2 * kLimit, '-'));
    const CString query = L"select x from (with recursive c(x) as (select 1 union all select x + 1 from c"
                          L" where x < 30000) select x from c);";
    const CString bigScript(kLimit, L'x');  // twice the limit in UTF-16
    const struct {
        const char* what;
        UINT command;
        const CString& script;
    } cases[] = {
        {"a run of a script larger than memory", ID_RUN_SCRIPT, bigScript},
        {"loading a file larger than memory", ID_LOAD_SCRIPT, query},
        {"saving a script larger than memory", ID_SAVE_SCRIPT, bigScript},
        {"opening a database", ID_OPEN_DATABASE, query},
    };
    const CString status = ControlText(dlg->m_hWnd, IDC_BTN_STATUS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg->m_editScript.SetWindowText(c.script);
        dlg->m_editOutput.SetWindowText(L"the last result");
        user.messages.clear();
        user.answers.push_back(Wide(big));
        if (c.command == ID_OPEN_DATABASE)
            ChoiceThrows(std::bad_alloc());
        {
            AllocationLimit limit(kLimit);
            Command(c.command);
        }
        RestoreChoices();
        user.answers.clear();
        EXPECT_EQ(user.messages, (Messages{{L"", L"内存不足，操作未能完成！", 0x40}}));
        EXPECT_FALSE(dlg->IsEnded());
        EXPECT_TRUE(ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT) == c.script);
        EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"the last result");
        EXPECT_EQ(dlg->m_tools.m_strScriptPath, Wide(loaded));
        EXPECT_TRUE(dlg->m_tools.m_db.isOpen());
        EXPECT_EQ(dlg->m_tools.m_strDbPath, Wide(defaultDb));
        EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), status);
        EXPECT_EQ(ReadBytes(loaded), "select 1;\r\n");
    }
    // A result many times the limit goes to the pane in pieces: the window
    // never holds it whole.
    dlg->m_editScript.SetWindowText(query);
    user.messages.clear();
    {
        AllocationLimit limit(kLimit);
        Command(ID_RUN_SCRIPT);
    }
    EXPECT_TRUE(user.messages.empty());
    const CString shown = ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT);
    EXPECT_EQ(shown.size(), query.size() + 8 + 4 + 9 * 4 + 90 * 5 + 900 * 6 + 9000 * 7 + 20001 * 8);
    EXPECT_NE(shown.find(L"\r\n30000 \r\n"), CString::npos);
}

TEST_F(MainWindow, SaveWithoutALoadedFileAsksForOne)
{
    Open();
    dlg->m_editScript.SetWindowText(L"select 1;");
    Command(ID_SAVE_SCRIPT);  // cancelled
    ASSERT_EQ(user.requests.size(), 1u);
    EXPECT_EQ(user.requests[0].strTitle, L"请选择脚本保存位置");
    EXPECT_TRUE(dir.names() == std::vector<std::string>{"data.zep"});
}

TEST_F(MainWindow, SaveAsThroughTheRealDialogAddsTheExtensionToATypedName)
{
    Open();
    dlg->m_editScript.SetWindowText(L"select 1;");
    // The real dialog, with the main window's own request; what it hands
    // back is kept.
    std::optional<CString> returned;
    user.seam.fileDialog = [&](const FileDialogRequest& request) -> std::optional<CString> {
        SetModalSeam(nullptr);
        returned = ShowFileDialog(request);
        SetModalSeam(&user.seam);
        return returned;
    };
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    DialogTyping typing{dlg->m_hWnd, Wide(dir.file("修复脚本"))};
    g_pTyping = &typing;
    SetTimer(nullptr, 0, 20, &TypeIntoFileDialog);
    Command(ID_SAVE_SCRIPT_AS);
    g_pTyping = nullptr;
    ASSERT_TRUE(typing.typed) << "the save dialog never showed";
    // The dialog itself added ".sql": its overwrite prompt looks at the file
    // that is written.
    EXPECT_EQ(returned, std::optional<CString>(Wide(dir.file("修复脚本.sql"))));
    EXPECT_EQ(ReadBytes(dir.file("修复脚本.sql")), "select 1;\r\n\r\n");
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(MainWindow, StatusLineShowsAnAmpersandInThePathAsItIs)
{
    Open();
    std::filesystem::create_directory(dir.file("A&B"));
    const auto db = dir.file("A&B") / "data.zep";
    MakeDatabase(db, "create table t(a);");
    user.answers.push_back(Wide(db));
    Command(ID_OPEN_DATABASE);
    const CString shown = L"当前数据库:" + Wide(db);
    ASSERT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), shown);
    HWND status = Control(IDC_BTN_STATUS);
    const std::vector<COLORREF> drawn = RenderClient(status);

    // The same text drawn with prefixes, its '&' doubled: "&B" not a mnemonic.
    CString doubled;
    for (wchar_t c : shown)
        doubled += c == L'&' ? CString(L"&&") : CString(1, c);
    dlg->m_btnStatus.SetNoPrefix(false);
    dlg->m_btnStatus.SetWindowText(doubled);
    EXPECT_EQ(drawn, RenderClient(status));
}

}  // namespace

// Opening another set, the close button and Alt+F4 leave no journal beside
// the set the window leaves, and the host product's next connection finds
// the file in the engine's default journal mode, as before.
TEST_F(MainWindow, NoJournalIsLeftBesideASetTheWindowLeaves)
{
    const auto journalBeside = [](std::filesystem::path file) {
        file += "-journal";
        return std::filesystem::exists(file);
    };
    const auto freshMode = [](const std::filesystem::path& file) {
        sqlite3* db = nullptr;
        sqlite3_open(file.u8string().c_str(), &db);
        sqlite3_stmt* vm = nullptr;
        std::string mode;
        if (sqlite3_prepare_v2(db, "pragma journal_mode", -1, &vm, nullptr) == SQLITE_OK &&
            sqlite3_step(vm) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(vm, 0));
        sqlite3_finalize(vm);
        sqlite3_close(db);
        return mode;
    };
    const auto other = dir.file("other.db");
    MakeDatabase(other, "create table t(a);");
    for (bool altF4 : {false, true}) {
        SCOPED_TRACE(altF4 ? "Alt+F4" : "close button");
        Open();
        dlg->m_editScript.SetWindowText(L"create table if not exists w(a); insert into w values(1)");
        Command(ID_RUN_SCRIPT);
        user.answers.push_back(Wide(other));
        Command(ID_OPEN_DATABASE);
        ASSERT_EQ(dlg->m_tools.m_strDbPath, Wide(other));
        EXPECT_FALSE(journalBeside(defaultDb));
        dlg->m_editScript.SetWindowText(L"insert into t values(1)");
        Command(ID_RUN_SCRIPT);
        if (altF4) {
            ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
            ASSERT_TRUE(TypeKey(VK_F4, {VK_MENU}));
            EXPECT_TRUE(PumpUntil([&] { return dlg->IsEnded(); }));
        } else {
            SendMessageW(Control(IDC_BTN_CLOSE), BM_CLICK, 0, 0);
            Drain();
            EXPECT_TRUE(dlg->IsEnded());
        }
        DestroyWindow(dlg->m_hWnd);
        dlg.reset();
        EXPECT_FALSE(journalBeside(other));
        EXPECT_FALSE(journalBeside(defaultDb));
        EXPECT_EQ(freshMode(other), "delete");
        EXPECT_EQ(freshMode(defaultDb), "delete");
    }
}
