/*
 * Locates what the package tests work on and starts the packaged program for them. Two folders
 * come from environment variables, the third from the test program's own path. A StartedProgram
 * owns one child process: every method keys off the process handle, which stays null when the
 * start failed.
 */
#include "PackageFolder.h"

#include "DefaultDatabase.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

fs::path PathFromEnvironment(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
    // ADD_FAILURE records the failure without leaving the function, so the caller still gets a
    // path back.
    if (n == 0 || n >= MAX_PATH)
        ADD_FAILURE() << fs::path(name).u8string() << " is not set: run the test through ctest";
    return value;
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

}  // namespace

fs::path PackageFolder() { return PathFromEnvironment(L"ACCTMGR_PACKAGE_DIR"); }

fs::path DemoAccountSet() { return PathFromEnvironment(L"ACCTMGR_DEMO_DB"); }

fs::path BuildFolder()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path();
}

StartedProgram::StartedProgram(const fs::path& exe, const std::vector<std::wstring>& args,
                               const fs::path& workingFolder)
{
    // The program's own path goes first, quoted so that spaces don't split it, because the child
    // takes the first token as its program name.
    std::wstring cmd = Quoted(exe.wstring());
    for (const std::wstring& arg : args)
        cmd += L" " + Quoted(arg);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    if (!CreateProcessW(exe.wstring().c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.wstring().c_str(), &si, &m_pi))
        m_pi = PROCESS_INFORMATION{};
}

StartedProgram::~StartedProgram()
{
    if (!m_pi.hProcess)
        return;
    // A zero timeout only polls.
    if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_pi.hProcess, 1);  // a failed test leaves nothing running
    CloseHandle(m_pi.hThread);
    CloseHandle(m_pi.hProcess);
}

DWORD StartedProgram::WaitForExit(DWORD timeoutMs)
{
    // Also the answer for a program that never started.
    DWORD code = STILL_ACTIVE;
    if (m_pi.hProcess && WaitForSingleObject(m_pi.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(m_pi.hProcess, &code);
    return code;
}
