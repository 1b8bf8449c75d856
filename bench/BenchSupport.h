// What every benchmark of the database core shares: a scratch folder, raw
// engine calls for the limits, the sqlite3 shell, and per-case peak memory.
#pragma once

#include "CppSQLite3U.h"
#include "TempDir.h"  // WriteBytes
#include "Utf8.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// One folder for the whole run, removed when the program ends.
const fs::path& ScratchDir();
// The same on a RAM disk (/dev/shm), where no sync waits on the disk.
const fs::path& RamDiskDir();

// The whole file in one pre-sized read: part of the timed limits.
std::string ReadFileBytes(const fs::path& file);

// The wrapper never creates a database: this makes an empty one in its place.
void CreateEmptyDatabase(const fs::path& file);

// A raw engine connection, for the limits and for building fixtures.
class Engine {
public:
    explicit Engine(const fs::path& file);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    sqlite3* handle() const { return m_db; }
    // Every statement of the text, stepped to its end; throws on failure.
    void exec(const char16_t* sql);
    void exec(const char* sql);
    long long scalar(const char* sql);

private:
    sqlite3* m_db = nullptr;
};

// Steps a prepared statement to its end and finalizes it; throws on failure.
void StepToEnd(sqlite3* db, sqlite3_stmt* stmt);
sqlite3_stmt* Prepare16(sqlite3* db, const char16_t* sql, const char16_t** tail = nullptr);

// The sqlite3 shell on PATH, empty when it is not installed.
const std::string& ShellPath();
std::string ShellQuote(const std::string& text);
// Runs a shell command line; false unless it exits with 0.
bool RunCommand(const std::string& commandLine);

// Runs a program (no shell between) with standard input from `input` and
// standard output into `output` (truncated); false unless it exits with 0.
// `peakKb` gets the program's own peak resident memory (GNU time's %M).
bool RunProgram(const std::vector<std::string>& argv, const fs::path& input,
                const fs::path& output, long& peakKb);

// Runs a program once per iteration, `beforeEach` outside the timing (a
// fresh database file, say), as RunProgram does; throws when it fails.
// Reports the slowest of the iterations' peaks (ReportProgramPeak).
void TimeProgram(benchmark::State& state, const std::vector<std::string>& argv,
                 const fs::path& input, const std::function<void()>& beforeEach);
// The command-line program acctmgr of this tree.
const std::string& AcctMgrPath();

// Cases that run a program: the slowest of the iterations' peaks, as
// "peak_MB".
void ReportProgramPeak(benchmark::State& state, long peakKb);

// The peak resident memory of one case above what the process held when it
// began (Linux's peak counter is reset for it).
class PeakMemory {
public:
    PeakMemory();
    void report(benchmark::State& state) const;

private:
    long m_startKb = 0;
    bool m_reset = false;
};

void ReportTextSize(benchmark::State& state, const std::u16string& text);

// A case's size in its name: 50000 is "50k", 1000000 is "1M".
std::string CountName(long count);

// Registers one case: milliseconds, wall-clock time (the shell cases spend it
// in another process, and commits wait on the disk), a fixed iteration count
// because each iteration takes a second or more.
template <class Body>
void AddCase(const std::string& name, int iterations, Body body)
{
    benchmark::RegisterBenchmark(name.c_str(), body)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->UseRealTime();
}

// Runs a case's body; a failure of the fixture or of a statement skips the
// case with its message instead of ending the whole run.
template <class Body>
void Guarded(benchmark::State& state, Body body)
{
    try {
        body();
    } catch (const CppSQLite3Exception& e) {
        state.SkipWithError(ToUtf8(e.errorMessage()).c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

}  // namespace bench
