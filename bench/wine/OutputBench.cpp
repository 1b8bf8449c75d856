// Large results in the output pane under Wine:
// - F9 on a 400,000-row query (and 100,000), from the key to the whole
//   result in the pane and painted, against `acctmgr-cli.exe run` writing
//   the same result to a file, with the window's answer times meanwhile;
// - a scroll step and a repaint of the pane holding 1,000,000 lines;
// - copying all of the 400,000 rows to the clipboard.
#include "AcctMgrDlg.h"
#include "Clock.h"
#include "EngineSettings.h"
#include "ModalSeam.h"
#include "ScriptRunText.h"
#include "Utf8.h"
#include "WindowBench.h"
#include "sqlite3.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const wchar_t kQuery[] = L"select GoodsID, GoodsName, Qty, Price from Goods;";

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

CString Folder()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    CreateDirectoryW(folder, nullptr);  // a fresh prefix may lack it
    return CString(folder) + L"output_bench\\";
}

void MakeGoods(const CString& file, int rows)
{
    DeleteFileW(file.c_str());
    sqlite3* made = nullptr;  // the tool opens existing files only
    sqlite3_open16(file.c_str(), &made);
    sqlite3_close(made);
    CppSQLite3DB db;
    db.open(ToU16(file).c_str());
    db.execDML(u"create table Goods(GoodsID integer primary key, GoodsName text, Qty integer, Price real);");
    db.execDMLUtf8("insert into Goods select x, '商品名称' || x, x % 100, (x % 1000) * 1.25 from "
                   "(with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
                   std::to_string(rows) + ") select x from c);");
}

// F9 in the window and the program on the same file take turns, each going
// first in every other round; the medians are compared.
void F9AgainstTheProgram(CAcctMgrDlg& dlg, const CString& folder, int rows, int rounds)
{
    const CString file = folder + L"goods.db";
    MakeGoods(file, rows);
    const CString scriptFile = folder + L"query.sql";
    std::ofstream(scriptFile.c_str(), std::ios::binary) << ToUtf8(ToU16(kQuery));
    const CString resultFile = folder + L"result.txt";
    dlg.m_tools.m_strDbPath = file;
    dlg.m_tools.OpenDatabase();
    const size_t expected = RunScriptText(dlg.m_tools.m_db, ToU16(kQuery)).size();
    HWND pane = dlg.m_editOutput.m_hWnd;
    std::vector<double> window, cli;
    auto runWindow = [&] {
        dlg.m_editScript.SetWindowText(kQuery);
        SetWindowTextW(pane, L"");
        UpdateWindow(pane);
        Prober prober(dlg.m_hWnd);
        window.push_back(RunInWindow(dlg, [&] {
            SetFocus(dlg.m_editScript.m_hWnd);
            PostMessageW(dlg.m_editScript.m_hWnd, WM_KEYDOWN, VK_F9, 0x00430001);
        }));
        prober.Stop();
        prober.Print();
        const auto got = static_cast<size_t>(SendMessageW(pane, WM_GETTEXTLENGTH, 0, 0));
        if (got != expected)
            std::printf("  the pane holds %zu characters, the runner made %zu\n", got, expected);
    };
    auto runCli = [&] { cli.push_back(RunCli(L"run --db \"" + file + L"\" -", scriptFile, resultFile)); };
    TakeTurns(rounds, runWindow, runCli, window, cli);
    const LRESULT lines = SendMessageW(pane, EM_GETLINECOUNT, 0, 0);
    std::printf("F9 on a %d-row query (%ld lines, %.1f MB of UTF-16 text), %d rounds\n", rows,
                static_cast<long>(lines), static_cast<double>(expected * 2) / 1e6, rounds);
    std::printf("  %-44s %8.0f ms\n", "F9 to the whole result painted in the pane", Median(window));
    std::printf("  %-44s %8.0f ms\n", "acctmgr-cli.exe run, the result to a file", Median(cli));
    std::printf("  %-44s %8.2fx (goal: at most 1.5x)\n", "window / command line", Median(window) / Median(cli));

    // Copying all of it: Ctrl+A's selection, then the copy.
    SendMessageW(pane, EM_SETSEL, 0, -1);
    std::vector<double> copies;
    for (int i = 0; i < 3; ++i) {
        const double t0 = Now();
        SendMessageW(pane, WM_COPY, 0, 0);
        copies.push_back(Now() - t0);
    }
    size_t copied = 0;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
            copied = GlobalSize(data) / sizeof(wchar_t) - 1;
        EmptyClipboard();
        CloseClipboard();
    }
    std::printf("  %-44s %8.0f ms (%zu characters; goal: at most 1 s)\n", "copying all of it to the clipboard",
                Median(copies), copied);
    SetWindowTextW(pane, L"");
    dlg.m_tools.m_db.close();
    DeleteFileW(resultFile.c_str());
}

// What a step of the view costs, however much text it holds.
void ScrollAtAMillionLines(CAcctMgrDlg& dlg)
{
    HWND pane = dlg.m_editOutput.m_hWnd;
    std::wstring text;
    const int kLines = 1000000;
    text.reserve(static_cast<size_t>(kLines) * 34);
    for (int i = 0; i < kLines; ++i)
        text += std::to_wstring(100000 + i) + L" 商品名称" + std::to_wstring(i) + L" 56 70.0 \r\n";
    double t0 = Now();
    SetWindowTextW(pane, text.c_str());
    const double set = Now() - t0;
    UpdateWindow(pane);
    auto timeSteps = [&](const char* what, int steps, const std::function<void(int)>& step) {
        std::vector<double> times;
        for (int i = 0; i < steps; ++i) {
            const double s0 = Now();
            step(i);
            // Painted, its scroll bars too.
            RedrawWindow(pane, nullptr, nullptr, RDW_UPDATENOW | RDW_FRAME);
            times.push_back(Now() - s0);
        }
        std::sort(times.begin(), times.end());
        std::printf("  %-44s median %6.2f ms, max %6.2f ms (goal: at most 16 ms)\n", what, times[times.size() / 2],
                    times.back());
    };
    std::printf("The pane holding %d lines (WM_SETTEXT: %.0f ms)\n", kLines, set);
    SendMessageW(pane, WM_VSCROLL, SB_TOP, 0);
    timeSteps("a line down (WM_VSCROLL, painted)", 200, [&](int) { SendMessageW(pane, WM_VSCROLL, SB_LINEDOWN, 0); });
    timeSteps("a page down (WM_VSCROLL, painted)", 100, [&](int) { SendMessageW(pane, WM_VSCROLL, SB_PAGEDOWN, 0); });
    timeSteps("EM_LINESCROLL to far lines, painted", 50,
              [&](int i) { SendMessageW(pane, EM_LINESCROLL, 0, (i % 2 ? -1 : 1) * 400000); });
    timeSteps("the whole pane repainted", 100, [&](int) { InvalidateRect(pane, nullptr, FALSE); });
    timeSteps("the wheel a notch, painted", 100,
              [&](int i) { SendMessageW(pane, WM_MOUSEWHEEL, MAKEWPARAM(0, i % 2 ? WHEEL_DELTA : -WHEEL_DELTA), 0); });
    SetWindowTextW(pane, L"");
}

}  // namespace

// output_bench [ROUNDS]: the rounds of each F9 case (3 without).
int wmain(int argc, wchar_t** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);  // each figure as it comes
    ApplyEngineSettings();  // as the program does before its first connection
    ModalSeam quiet;  // a missing default database must not stop the run
    quiet.messageBox = [](const CString&, const CString&, UINT) {};
    SetModalSeam(&quiet);
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    const CString folder = Folder();
    CreateDirectoryW(folder.c_str(), nullptr);

    CAcctMgrDlg dlg;
    if (!dlg.Create()) {
        std::fprintf(stderr, "output_bench: the main window could not be created\n");
        return 1;
    }
    for (int rows : {100000, 400000})
        F9AgainstTheProgram(dlg, folder, rows, rounds);
    ScrollAtAMillionLines(dlg);
    DestroyWindow(dlg.m_hWnd);
    SetModalSeam(nullptr);
    return 0;
}
