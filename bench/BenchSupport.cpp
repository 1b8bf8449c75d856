/*
 * Gives the benchmarks their fixtures, their way to run other programs and their memory figures.
 * Scratch folders are made on first use and live until the program exits, so the files that cases
 * put there are shared by the whole run. Engine and the free statement functions turn SQLite error
 * codes into exceptions, whose text is read from the connection before it closes. External
 * programs run either through a shell line or, when their peak memory matters, under GNU time,
 * which leaves the figure in a scratch file. PeakMemory instead measures this process and must be
 * constructed just before the work it measures.
 */
#include "BenchSupport.h"

#include "Utf8.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

class ScratchFolder {
public:
    explicit ScratchFolder(const fs::path& base)
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable,
        // null-terminated buffer rather than the string itself.
        std::string pattern = (base / "acctmgr-bench-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data()))
            throw std::runtime_error("cannot create a scratch folder in " + pattern);
        m_path = name.data();
    }
    ~ScratchFolder()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor while the
        // program is ending.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

[[noreturn]] void ThrowEngine(sqlite3* db, const std::string& what)
{
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}

}  // namespace

const fs::path& ScratchDir()
{
    static const ScratchFolder folder(fs::temp_directory_path());
    return folder.path();
}

const fs::path& RamDiskDir()
{
    // Without /dev/shm this is a second folder under the temporary directory, so the cases still
    // run, but syncs may then wait on a disk.
    static const ScratchFolder folder(fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                                    : fs::temp_directory_path());
    return folder.path();
}

std::string ReadFileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // The buffer has the file's size, so a file that cannot be read to that length sets the
    // stream's fail state and throws. An empty file gives an empty string.
    std::string bytes(static_cast<size_t>(fs::file_size(file)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return bytes;
}

void CreateEmptyDatabase(const fs::path& file)
{
    // Removing a missing file is no error here. An existing one must go first, because
    // SQLITE_OPEN_CREATE would open it with its old contents.
    fs::remove(file);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.string().c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot create " + file.string());
}

Engine::Engine(const fs::path& file)
{
    if (sqlite3_open_v2(file.string().c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. The close has
        // to happen here because a constructor that throws gets no destructor call.
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_close_v2(m_db);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
}

Engine::~Engine()
{
    sqlite3_close_v2(m_db);
}

// Compiles the first statement of a null-terminated text. The tail points into the caller's own
// text, just past that statement, and is valid only as long as that text. Blanks or a comment
// alone give a null statement without an error.
sqlite3_stmt* Prepare16(sqlite3* db, const char16_t* sql, const char16_t** tail)
{
    sqlite3_stmt* stmt = nullptr;
    const void* rest = nullptr;
    if (sqlite3_prepare16_v2(db, sql, -1, &stmt, &rest) != SQLITE_OK)
        ThrowEngine(db, "prepare");
    if (tail)
        *tail = static_cast<const char16_t*>(rest);
    return stmt;
}

void StepToEnd(sqlite3* db, sqlite3_stmt* stmt)
{
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    // Finalizing comes before the check so that a failed statement is released too; the connection
    // still holds the step's error for the message.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        ThrowEngine(db, "step");
}

void Engine::exec(const char16_t* sql)
{
    // A text of blanks only prepares to no statement: that ends the loop.
    while (sql && *sql) {
        const char16_t* tail = nullptr;
        sqlite3_stmt* stmt = Prepare16(m_db, sql, &tail);
        if (!stmt)
            break;
        StepToEnd(m_db, stmt);
        sql = tail;
    }
}

void Engine::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and then freed before the throw.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// Reads the first column of the first row only; a query without rows gives 0.
long long Engine::scalar(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        ThrowEngine(m_db, "prepare");
    const long long value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    return value;
}

const std::string& ShellPath()
{
    static const std::string path = [] {
        const char* dirs = std::getenv("PATH");
        std::istringstream list(dirs ? dirs : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(list, dir, ':')) {
            // An empty entry in PATH means the current directory.
            const fs::path candidate = fs::path(dir.empty() ? "." : dir) / "sqlite3";
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
        return std::string();
    }();
    return path;
}

// Single quotes protect everything but a single quote, which is written by closing the quotes,
// adding an escaped one and opening them again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

bool RunCommand(const std::string& commandLine)
{
    const int status = std::system(commandLine.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunProgram(const std::vector<std::string>& argv, const fs::path& input,
                const fs::path& output, long& peakKb)
{
    // Through GNU time: a child spawned from this process starts its peak at
    // this process's size, while time's own child starts from time's.
    const fs::path peakFile = ScratchDir() / "program-peak.txt";
    // posix_spawn does not search PATH, hence the full path of time. With -q, time adds no line
    // about a failing exit status, which would stand before the number read below.
    std::vector<std::string> command{"/usr/bin/time", "-q", "-f", "%M", "-o", peakFile.string()};
    command.insert(command.end(), argv.begin(), argv.end());
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    // The pointers refer to the strings in command, which must not change until the spawn is done.
    for (const std::string& arg : command)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // time writes the figure after its child has ended, so the file is read only after the wait.
    std::ifstream peak(peakFile);
    if (!(peak >> peakKb))
        return false;
    // time passes on the exit status of the program it ran, so this tests the program itself.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::string& AcctMgrPath()
{
    static const std::string path = ACCTMGR_CLI;
    return path;
}

void ReportProgramPeak(benchmark::State& state, long peakKb)
{
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

void TimeProgram(benchmark::State& state, const std::vector<std::string>& argv,
                 const fs::path& input, const std::function<void()>& beforeEach)
{
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        beforeEach();
        state.ResumeTiming();
        long runPeakKb = 0;
        if (!RunProgram(argv, input, "/dev/null", runPeakKb))
            throw std::runtime_error(argv[0] + " failed");
        // The highest peak counts: runs of 10240, 20480 and 15360 kB report 20 MB.
        peakKb = std::max(peakKb, runPeakKb);
    }
    ReportProgramPeak(state, peakKb);
}

namespace {

// A "Name:   1234 kB" line of /proc/self/status, or -1.
long StatusKb(const char* name)
{
    std::ifstream status("/proc/self/status");
    // The colon keeps a name from matching a longer one that begins with it. strtol then skips the
    // blanks and stops before the unit.
    const std::string prefix = std::string(name) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

}  // namespace

PeakMemory::PeakMemory()
{
    // "5" resets the peak (VmHWM) to the current size, so each case sees its own.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    m_reset = static_cast<bool>(clear);
    m_startKb = StatusKb("VmRSS");
}

// Without a successful reset the peak could stem from an earlier case, so no figure is given. A
// start of 51200 kB and a peak of 153600 kB report 100 MB.
void PeakMemory::report(benchmark::State& state) const
{
    const long peakKb = StatusKb("VmHWM");
    if (!m_reset || peakKb < 0 || m_startKb < 0)
        return;
    state.counters["peak_MB"] = static_cast<double>(peakKb - m_startKb) / 1024.0;
}

void ReportTextSize(benchmark::State& state, const std::u16string& text)
{
    state.counters["text_MB"] =
        static_cast<double>(text.size() * sizeof(char16_t)) / (1024.0 * 1024.0);
}

// Only exact multiples are shortened, the larger unit first: 1500000 becomes "1500k" and 1234
// stays "1234".
std::string CountName(long count)
{
    if (count % 1000000 == 0)
        return std::to_string(count / 1000000) + "M";
    if (count % 1000 == 0)
        return std::to_string(count / 1000) + "k";
    return std::to_string(count);
}

}  // namespace bench
