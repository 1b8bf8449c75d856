// Long work in the window under Wine, against the command-line program on
// the same file, and how quickly the window answers meanwhile:
// - F9 on a script of small INSERTs on disk (each commits by itself) against
//   `acctmgr-cli.exe run --db FILE -`;
// - 校对账户数据 on the ten-year account set against `acctmgr-cli.exe verify`;
// - F9 on a 400,000-row query, until the whole result is in the pane.
// Another thread asks the window with SendMessageTimeout(WM_NULL) all along.
#include "AcctMgrDlg.h"
#include "Clock.h"
#include "EngineSettings.h"
#include "ModalSeam.h"
#include "ScriptRunner.h"
#include "ScriptRunText.h"
#include "TenYearSet.h"
#include "Utf8.h"
#include "WindowBench.h"
#include "sqlite3.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

CString Folder()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    CreateDirectoryW(folder, nullptr);  // a fresh prefix may lack it
    return CString(folder) + L"long_work_bench\\";
}

void CreateEmpty(const CString& file)
{
    DeleteFileW(file.c_str());
    DeleteFileW((file + L"-journal").c_str());
    sqlite3* made = nullptr;  // the tool opens existing files only
    sqlite3_open16(file.c_str(), &made);
    sqlite3_close(made);
}

void Open(CAcctMgrDlg& dlg, const CString& file)
{
    dlg.m_tools.m_strDbPath = file;
    dlg.m_tools.OpenDatabase();
}

void PressF9(CAcctMgrDlg& dlg)
{
    SetFocus(dlg.m_editScript.m_hWnd);
    PostMessageW(dlg.m_editScript.m_hWnd, WM_KEYDOWN, VK_F9, 0x00430001);
}

void Inserts(CAcctMgrDlg& dlg, const CString& folder, int n, int rounds)
{
    std::string script = "create table t(id integer, name text, price real);\r\n";
    for (int i = 1; i <= n; ++i)
        script += "insert into t values(" + std::to_string(i) + ", 'name " + std::to_string(i) + "', 1.25);\r\n";
    const CString scriptFile = folder + L"inserts.sql";
    std::ofstream(scriptFile.c_str(), std::ios::binary) << script;

    const CString file = folder + L"inserts.db";
    // The disk's syncs wait on whatever else the machine writes, which
    // changes by the minute: the two take turns, each going first in every
    // other round, and the medians are compared.
    std::vector<double> window, cli;
    auto runWindow = [&] {
        CreateEmpty(file);
        Open(dlg, file);
        dlg.m_editScript.SetWindowText(CString(script.begin(), script.end()));
        Prober prober(dlg.m_hWnd);
        window.push_back(RunInWindow(dlg, [&] { PressF9(dlg); }));
        prober.Stop();
        prober.Print();
        dlg.m_tools.m_db.close();
    };
    // The reference of the answers: the window with nothing to do, asked
    // the same way while the program does the same work beside it. Under
    // Wine every thread's calls pass through the one wine server, which
    // itself waits on the disk when it opens and removes the journal.
    auto runCli = [&] {
        CreateEmpty(file);
        Prober prober(dlg.m_hWnd);
        cli.push_back(RunCli(L"run --db \"" + file + L"\" -", scriptFile));
        prober.Stop();
        prober.Print("the same, idle, while the program runs");
    };
    TakeTurns(rounds, runWindow, runCli, window, cli);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::printf("%d small INSERTs, each committing, in %ls, %d rounds\n", n, folder.c_str(), rounds);
    std::printf("  %-44s %8.0f ms\n", "F9 in the window, to the last line shown", median(window));
    std::printf("  %-44s %8.0f ms\n", "acctmgr-cli.exe run on the same script", median(cli));
    std::printf("  %-44s %8.2fx (goal: at most 1.2x)\n", "window / command line", median(window) / median(cli));
}

void Verify(CAcctMgrDlg& dlg, const CString& folder)
{
    const CString base = folder + L"ten-years.zep";
    CreateEmpty(base);
    {
        CppSQLite3DB db;
        db.open(ToU16(base).c_str());
        std::ifstream demo(ACCTMGR_DEMO_SCRIPT, std::ios::binary);
        std::stringstream bytes;
        bytes << demo.rdbuf();
        const std::string demoScript = bytes.str();
        RunScriptText(db, FromUtf8(demoScript));
        db.execDMLUtf8(TenYearGrowSql(db));
    }
    const CString file = folder + L"verify.zep";
    CopyFileW(base.c_str(), file.c_str(), FALSE);
    Open(dlg, file);
    Prober prober(dlg.m_hWnd);
    const double window = RunInWindow(dlg, [&] { dlg.OnMenuCommand(ID_VERIFY_ACCOUNTS); });
    prober.Stop();
    dlg.m_tools.m_db.close();

    CopyFileW(base.c_str(), file.c_str(), FALSE);
    const double cli = RunCli(L"verify --db \"" + file + L"\"", L"");
    std::printf("校对账户数据 on the ten-year set (120 months)\n");
    std::printf("  %-44s %8.0f ms\n", "in the window, to its message", window);
    std::printf("  %-44s %8.0f ms\n", "acctmgr-cli.exe verify on the same file", cli);
    std::printf("  %-44s %8.2fx (goal: at most 1.5x)\n", "window / command line", window / cli);
    prober.Print();
}

void LargeResult(CAcctMgrDlg& dlg, const CString& folder, int rows)
{
    const CString file = folder + L"goods.db";
    CreateEmpty(file);
    Open(dlg, file);
    dlg.m_tools.m_db.execDML(u"create table Goods(GoodsID integer primary key, GoodsName text, Qty integer, Price real);");
    dlg.m_tools.m_db.execDMLUtf8("insert into Goods select x, '商品名称' || x, x % 100, (x % 1000) * 1.25 from "
                                 "(with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
                                 std::to_string(rows) + ") select x from c);");
    dlg.m_editScript.SetWindowText(L"select GoodsID, GoodsName, Qty, Price from Goods;");
    SetWindowTextW(dlg.m_editOutput.m_hWnd, L"");
    Prober prober(dlg.m_hWnd);
    const double window = RunInWindow(dlg, [&] { PressF9(dlg); });
    prober.Stop();
    const int lines = static_cast<int>(SendMessageW(dlg.m_editOutput.m_hWnd, EM_GETLINECOUNT, 0, 0));
    std::printf("F9 on a %d-row query\n", rows);
    std::printf("  %-44s %8.0f ms (%d lines in the pane)\n", "F9 to the whole result painted", window, lines);
    prober.Print();
    SetWindowTextW(dlg.m_editOutput.m_hWnd, L"");
    dlg.m_tools.m_db.close();
}

// What one EM_REPLACESEL of a few hundred lines at the end costs as the
// pane grows, and its parts.
void AppendCost(CAcctMgrDlg& dlg)
{
    HWND pane = dlg.m_editOutput.m_hWnd;
    SetWindowTextW(pane, L"");
    std::wstring step;
    for (int i = 0; i < 350; ++i)
        step += L"123456 商品名称123456 56 70.0 \r\n";
    std::wstring block;
    for (int i = 0; i < 20000; ++i)
        block += L"123456 商品名称123456 56 70.0 \r\n";
    for (int n : {1, 10, 100, 300, 1000, 3000, 10000}) {
        std::wstring text;
        for (int i = 0; i < n; ++i)
            text += L"123456 商品名称123456 56 70.0 \r\n";
        const LRESULT end = SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0);
        SendMessageW(pane, EM_SETSEL, static_cast<WPARAM>(end), end);
        const double t0 = Now();
        SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        const double t = Now() - t0;
        std::printf("  EM_REPLACESEL of %5d lines at the end: %7.2f ms, %6.1f us a line\n", n, t, 1000 * t / n);
    }
    SetWindowTextW(pane, L"");
    {
        const double t0 = Now();
        SetWindowTextW(pane, block.c_str());
        std::printf("  WM_SETTEXT of 20000 lines: %.0f ms\n", Now() - t0);
        SetWindowTextW(pane, L"");
    }
    std::printf("One EM_REPLACESEL of %zu characters (350 lines) at the end of the pane\n", step.size());
    for (int round = 0; round < 4; ++round) {
        const LRESULT lines = SendMessageW(pane, EM_GETLINECOUNT, 0, 0);
        double t0 = Now();
        const LRESULT length = SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0);
        double t1 = Now();
        SendMessageW(pane, EM_SETSEL, static_cast<WPARAM>(length), length);
        double t2 = Now();
        SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(step.c_str()));
        double t3 = Now();
        UpdateWindow(pane);
        double t4 = Now();
        std::printf("  at %7ld lines: length %.2f ms, set selection %.2f ms, replace %.2f ms, paint %.2f ms\n",
                    static_cast<long>(lines), t1 - t0, t2 - t1, t3 - t2, t4 - t3);
        // Grow by a block for the next round.
        const LRESULT end = SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0);
        SendMessageW(pane, EM_SETSEL, static_cast<WPARAM>(end), end);
        double b0 = Now();
        SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(block.c_str()));
        std::printf("  (a 20000-line block: %.0f ms)\n", Now() - b0);
    }
    SetWindowTextW(pane, L"");
}

}  // namespace

// long_work_bench [--folder=DIR] [--rounds=N] [inserts|verify|result|append ...]:
// the cases named, all without; their files in DIR (a temporary folder
// without), e.g. one on a RAM disk, to see what the window costs with no disk
// to wait on; N rounds of the INSERT case (3 without).
int wmain(int argc, wchar_t** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);  // each figure as it comes
    ApplyEngineSettings();  // as the program does before its first connection
    ModalSeam quiet;  // no boxes: a missing default database, the verification's message
    quiet.messageBox = [](const CString&, const CString&, UINT) {};
    SetModalSeam(&quiet);
    const CString folderOption = L"--folder=", roundsOption = L"--rounds=";
    CString folder = Folder();
    int rounds = 3;
    std::vector<CString> cases;
    for (int i = 1; i < argc; ++i) {
        const CString argument = argv[i];
        if (argument.rfind(folderOption, 0) == 0)
            folder = argument.substr(folderOption.size()) + L"\\";
        else if (argument.rfind(roundsOption, 0) == 0)
            rounds = std::max(1, _wtoi(argument.substr(roundsOption.size()).c_str()));
        else
            cases.push_back(argument);
    }
    CreateDirectoryW(folder.c_str(), nullptr);

    CAcctMgrDlg dlg;
    if (!dlg.Create()) {
        std::fprintf(stderr, "long_work_bench: the main window could not be created\n");
        return 1;
    }
    auto wanted = [&](const wchar_t* name) {
        return cases.empty() || std::find(cases.begin(), cases.end(), CString(name)) != cases.end();
    };
    if (wanted(L"append"))
        AppendCost(dlg);
    if (wanted(L"inserts"))
        Inserts(dlg, folder, 20000, rounds);
    if (wanted(L"verify"))
        Verify(dlg, folder);
    if (wanted(L"result")) {
        LargeResult(dlg, folder, 100000);
        LargeResult(dlg, folder, 400000);
    }
    DestroyWindow(dlg.m_hWnd);
    SetModalSeam(nullptr);
    return 0;
}
