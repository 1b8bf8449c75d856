// What the package tests work on: the unpacked package and a copy-source of
// the demo account set (both named by package_test.sh), and programs started
// from the package.
#pragma once

#include "HostRegistry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The unpacked package's AcctMgr folder (ACCTMGR_PACKAGE_DIR).
std::filesystem::path PackageFolder();
// The demo account set (ACCTMGR_DEMO_DB).
std::filesystem::path DemoAccountSet();
// The folder of this test program: the Windows build's bin folder.
std::filesystem::path BuildFolder();

// The entry set for one test and removed after it, also when it fails.
struct RunAppPathEntry {
    explicit RunAppPathEntry(const std::wstring& value) { EXPECT_TRUE(SetRunAppPath(value)); }
    ~RunAppPathEntry() { SetRunAppPath(std::nullopt); }
    RunAppPathEntry(const RunAppPathEntry&) = delete;
    RunAppPathEntry& operator=(const RunAppPathEntry&) = delete;
};

// A program started with arguments in a working folder of our choice.
class StartedProgram {
public:
    StartedProgram(const std::filesystem::path& exe, const std::vector<std::wstring>& args,
                   const std::filesystem::path& workingFolder);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool started() const { return m_pi.hProcess != nullptr; }
    DWORD id() const { return m_pi.dwProcessId; }
    // The exit code, or STILL_ACTIVE if it has not ended within timeoutMs.
    DWORD WaitForExit(DWORD timeoutMs = 30000);

private:
    PROCESS_INFORMATION m_pi{};
};
