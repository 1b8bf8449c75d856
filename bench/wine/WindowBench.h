// What the window benchmarks share: the window's answer times from another
// thread, the command-line program run beside the window, and the window's
// own loop until its work is done.
#pragma once

#include "AcctMgrDlg.h"
#include "Clock.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The window's answer times from another thread, while a case runs.
class Prober {
public:
    explicit Prober(HWND window)
        : m_thread([this, window] {
              while (!m_bStop.load()) {
                  DWORD_PTR result = 0;
                  const double t0 = Now();
                  const bool answered =
                      SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
                  const double t = answered ? Now() - t0 : 5000.0;
                  {
                      std::lock_guard<std::mutex> lock(m_mutex);
                      m_times.push_back(t);
                  }
                  Sleep(50);  // the asking pace
              }
          })
    {
    }
    ~Prober() { Stop(); }
    void Stop()
    {
        m_bStop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    void Print(const char* what = "SendMessageTimeout(WM_NULL) answers") const
    {
        std::vector<double> t = m_times;
        if (t.empty())
            return;
        std::sort(t.begin(), t.end());
        const size_t late = static_cast<size_t>(std::count_if(t.begin(), t.end(), [](double x) { return x > 100; }));
        std::printf("  %-44s %zu asks: median %.2f ms, 99th pct. %.2f ms, max %.1f ms, %zu over 100 ms\n",
                    what, t.size(), t[t.size() / 2], t[t.size() * 99 / 100],
                    t.back(), late);
    }

private:
    std::atomic<bool> m_bStop{false};
    std::mutex m_mutex;
    std::vector<double> m_times;
    std::thread m_thread;
};

// The program beside this one, with standard input from a file (or none)
// and its output into `output` (thrown away by default); its wall time in
// ms, or -1. Meanwhile this thread takes its messages, so that the window,
// idle, can be asked too.
inline double RunCli(const CString& arguments, const CString& input, const CString& output = L"NUL")
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    CString program = self;
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"acctmgr-cli.exe";
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE in = input.empty() ? INVALID_HANDLE_VALUE
                              : CreateFileW(input.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0,
                                            nullptr);
    HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, &inherit,
                             output == L"NUL" ? OPEN_EXISTING : CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = out;
    PROCESS_INFORMATION pi{};
    CString line = L"\"" + program + L"\" " + arguments;
    const double t0 = Now();
    double t = -1;
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        while (MsgWaitForMultipleObjectsEx(1, &pi.hProcess, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
               WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        t = code == 0 ? Now() - t0 : -1;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
    CloseHandle(out);
    return t;
}

// The window's own loop step until the work and its result are done.
inline double RunInWindow(CAcctMgrDlg& dlg, const std::function<void()>& start)
{
    const double t0 = Now();
    start();
    MSG msg;
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            dlg.ProcessMessage(msg);
        if (!dlg.m_tools.IsBusy())
            break;
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    UpdateWindow(dlg.m_editOutput.m_hWnd);
    return Now() - t0;
}


// The window and the program take turns, each going first in every other
// round, so that a slower minute of the machine falls on both; each round's
// times are printed.
inline void TakeTurns(int rounds, const std::function<void()>& runWindow, const std::function<void()>& runCli,
                      const std::vector<double>& window, const std::vector<double>& cli)
{
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            runWindow();
            runCli();
        } else {
            runCli();
            runWindow();
        }
        std::printf("  round %d: window %.0f ms, acctmgr-cli.exe %.0f ms, %.2fx\n", round + 1, window.back(),
                    cli.back(), window.back() / cli.back());
    }
}
