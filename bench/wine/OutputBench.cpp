// How long F9 takes on a large query under Wine, from the key to the text
// being in the output pane, and where that time goes: the run and its
// result text, the conversion for the window, and the edit control taking
// the text (as the window sets it, and in the ways that could be cheaper).
#include "AcctMgrDlg.h"
#include "Clock.h"
#include "EngineSettings.h"
#include "ModalSeam.h"
#include "ScriptRunner.h"
#include "ScriptRunText.h"
#include "sqlite3.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The median of `runs` timings of step(); prepare() runs untimed before each.
double Median(int runs, const std::function<void()>& prepare, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        double t0 = Now();
        step();
        times.push_back(Now() - t0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Pump(CAcctMgrDlg& dlg)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        dlg.ProcessMessage(msg);
}

const wchar_t* kQuery = L"select GoodsID, GoodsName, Qty, Price from Goods;";

void MakeGoods(CppSQLite3DB& db, int rows)
{
    db.execDML(u"drop table if exists Goods;");
    db.execDML(u"create table Goods(GoodsID integer primary key, GoodsName text, Qty integer, Price real);");
    std::u16string fill = u"insert into Goods select x, '商品名称' || x, x % 100, (x % 1000) * 1.25 from "
                          u"(with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
                          std::u16string(ToU16(std::to_wstring(rows))) + u") select x from c);";
    db.execDML(fill.c_str());
}

void Measure(CAcctMgrDlg& dlg, int rows, int runs)
{
    MakeGoods(dlg.m_tools.m_db, rows);
    HWND pane = dlg.m_editOutput.m_hWnd;
    HWND editor = dlg.m_editScript.m_hWnd;
    dlg.m_editScript.SetWindowText(kQuery);
    auto clear = [&] {
        SetWindowTextW(pane, L"");
        UpdateWindow(pane);
    };

    // As the user meets it: F9 in the editor through the window's own loop,
    // until the pane has painted the text.
    SetFocus(editor);
    double f9 = Median(runs, clear, [&] {
        PostMessageW(editor, WM_KEYDOWN, VK_F9, 0x00430001);
        Pump(dlg);
        UpdateWindow(pane);
    });

    std::u16string result;
    double run = Median(runs, [] {}, [&] { result = RunScriptText(dlg.m_tools.m_db, ToU16(kQuery)); });
    CString converted;
    double convert = Median(runs, [] {}, [&] { converted = FromU16(result); });
    const auto* text = reinterpret_cast<const wchar_t*>(result.c_str());

    double setText = Median(runs, clear, [&] {
        SetWindowTextW(pane, text);
        UpdateWindow(pane);
    });
    double noRedraw = Median(runs, clear, [&] {
        SendMessageW(pane, WM_SETREDRAW, FALSE, 0);
        SetWindowTextW(pane, text);
        SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(pane, nullptr, TRUE);
        UpdateWindow(pane);
    });
    double hidden = Median(runs, clear, [&] {
        ShowWindow(pane, SW_HIDE);
        SetWindowTextW(pane, text);
        ShowWindow(pane, SW_SHOW);
        UpdateWindow(pane);
    });
    // The same text into a plain edit of the same style with the system
    // font: what the pane's own font costs.
    HWND plain = CreateWindowExW(0, L"EDIT", L"", GetWindowLongW(pane, GWL_STYLE), 0, 0, 400, 200,
                                 dlg.m_hWnd, nullptr, nullptr, nullptr);
    SendMessageW(plain, EM_SETLIMITTEXT, 0, 0);
    double systemFont = Median(
        runs, [&] { SetWindowTextW(plain, L""); }, [&] { SetWindowTextW(plain, text); });
    DestroyWindow(plain);
    clear();

    const size_t lines = std::count(result.begin(), result.end(), u'\n');
    std::printf("%d rows: %zu lines, %.1f MB of UTF-16 text, medians of %d runs\n", rows, lines,
                static_cast<double>(result.size() * 2) / 1e6, runs);
    std::printf("  %-44s %8.0f ms\n", "F9 to the text painted in the pane", f9);
    std::printf("  %-44s %8.0f ms\n", "of it: RunScript (query and result text)", run);
    std::printf("  %-44s %8.0f ms\n", "a copy of the text (the window makes none now)", convert);
    std::printf("  %-44s %8.0f ms\n", "of it: WM_SETTEXT and paint, as the window sets it", setText);
    std::printf("  %-44s %8.0f ms\n", "WM_SETTEXT with redraw off, then paint", noRedraw);
    std::printf("  %-44s %8.0f ms\n", "WM_SETTEXT while the pane is hidden", hidden);
    std::printf("  %-44s %8.0f ms\n", "WM_SETTEXT, a plain edit, system font", systemFont);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    ApplyEngineSettings();  // as the program does before its first connection
    ModalSeam quiet;  // a missing default database must not stop the run
    quiet.messageBox = [](const CString&, const CString&, UINT) {};
    SetModalSeam(&quiet);

    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    CreateDirectoryW(folder, nullptr);  // a fresh prefix may lack it
    const CString file = CString(folder) + L"output_bench.db";
    DeleteFileW(file.c_str());
    sqlite3* made = nullptr;  // the tool opens existing files only
    sqlite3_open16(file.c_str(), &made);
    sqlite3_close(made);

    CAcctMgrDlg dlg;
    if (!dlg.Create()) {
        std::fprintf(stderr, "output_bench: the main window could not be created\n");
        return 1;
    }
    dlg.m_tools.m_strDbPath = file;
    dlg.m_tools.OpenDatabase();
    if (!dlg.m_tools.m_db.isOpen()) {
        std::fprintf(stderr, "output_bench: no database at %ls\n", file.c_str());
        return 1;
    }
    // output_bench [RUNS [ROWS]]: one size only, for a profiler.
    const int runs = argc > 1 ? _wtoi(argv[1]) : 3;
    std::vector<int> sizes = {100000, 400000};
    if (argc > 2)
        sizes = {_wtoi(argv[2])};
    for (int rows : sizes)
        Measure(dlg, rows, runs);
    DestroyWindow(dlg.m_hWnd);
    dlg.m_tools.m_db.close();
    DeleteFileW(file.c_str());
    SetModalSeam(nullptr);
    return 0;
}
