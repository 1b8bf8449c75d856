// acctmgr itself, stopped by a real SIGINT as Ctrl+C in a terminal sends it.
#include "CppSQLite3U.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

namespace {

constexpr int kStatements = 200000;  // far more than run before the signal

// Starts acctmgr with standard output into `out` (and standard error into
// `err`, when given); its process id.
pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& out,
            const std::filesystem::path& err = {})
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!err.empty())
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // Its own Ctrl+C disposition, whatever the test runner's.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    std::vector<std::string> all{ACCTMGR_CLI};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, ACCTMGR_CLI, &files, &attr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    return pid;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(CtrlC, StopsARunAfterItsStatementWithTheStopLineAndStatus130)
{
    TempDir dir;
    std::string script = "create table t(n);\n";
    for (int i = 0; i < kStatements; ++i)
        script += "insert into t values(" + std::to_string(i) + ");\n";
    WriteBytes(dir.file("long.sql"), script);
    const std::filesystem::path out = dir.file("out.txt");
    // On disk, every statement committing by itself: slow enough to stop.
    const pid_t pid = Start({"run", "--create", "--db", dir.file("data.zep").string(),
                             dir.file("long.sql").string()},
                            out);
    ASSERT_GT(pid, 0);
    // Until the table is committed (the file's second page): the INSERTs
    // are under way. Then some more of them.
    const std::filesystem::path file = dir.file("data.zep");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto size = [&file] {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(file, ec);
        return ec ? 0 : bytes;
    };
    while (size() < 8192 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(size(), 8192u) << "the run did not start within the bound";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 130);

    const std::string report = ReadBytes(out);
    std::smatch stop;
    ASSERT_TRUE(std::regex_search(report, stop, std::regex("\r\n已停止执行：还有 ([0-9]+) 条语句未执行。\r\n$")))
        << report.substr(report.size() > 300 ? report.size() - 300 : 0);
    ASSERT_EQ(report.rfind("create table t(n); 执行成功。\r\n", 0), 0u);
    const size_t inserted = Count(report, "); 执行成功。\r\n") - 1;
    const size_t failed = Count(report, "执行失败。原因：");
    EXPECT_LE(failed, 1u);  // at most the statement the signal interrupted
    EXPECT_EQ(1 + inserted + failed + std::stoul(stop[1]), size_t(kStatements) + 1);
    EXPECT_LT(inserted, size_t(kStatements));

    // Exactly the rows of the success lines, in a sound file.
    CppSQLite3DB db;
    db.open(file.u16string().c_str());
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), static_cast<int>(inserted));
    EXPECT_EQ(std::u16string(db.execQuery(u"pragma integrity_check").fieldValue(0)), u"ok");
}

// A backup whose copy and check take a while: rows of an indexed table.
std::filesystem::path MakeLargeAccountSet(const TempDir& dir)
{
    const std::filesystem::path file = dir.file("large.zep");
    WriteBytes(file, "");
    CppSQLite3DB db;
    db.open(file.u16string().c_str());
    db.execDML(u"create table t(a, b); create index tb on t(b);"
               u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 600000)"
               u" insert into t select i, printf('%.40c%d', 'x', i * 7919 % 1000003) from n;");
    return file;
}

// The copy has begun (a file of its name, or beside it, with pages in it),
// or the process has ended.
void WaitForTheCopy(const TempDir& dir, pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::error_code ec;
            if (entry.path().filename().string().rfind("copy.bak", 0) == 0 &&
                std::filesystem::file_size(entry.path(), ec) > 0)
                return;
        }
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool IsWholeCopy(const std::filesystem::path& file)
{
    try {
        CppSQLite3DB db;
        db.open(file.u16string().c_str());
        return std::u16string(db.execQuery(u"pragma integrity_check").fieldValue(0)) == u"ok" &&
               db.execScalar(u"select count(*) from t") == 600000;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// Ctrl+C or a kill while the copy is made or checked: nothing ever has the
// copy's name but a whole, checked copy, and the same name works again
// afterwards. Where the work was over before the signal came (a fast
// machine), the copy must be whole; one of a few tries must land inside it.
TEST(CtrlC, StopsABackupAndAKillLeavesNothingUnderItsName)
{
    TempDir dir;
    const std::filesystem::path source = MakeLargeAccountSet(dir);
    const std::filesystem::path dest = dir.file("copy.bak");
    const std::vector<std::string> args{"backup", "--db", source.string(), dest.string()};
    for (const int signal : {SIGINT, SIGKILL}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGKILL");
        bool landed = false;
        for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
            const pid_t pid = Start(args, dir.file("out.txt"), dir.file("err.txt"));
            ASSERT_GT(pid, 0);
            WaitForTheCopy(dir, pid);
            kill(pid, signal);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            if (std::filesystem::exists(dest)) {  // done before the signal
                EXPECT_TRUE(IsWholeCopy(dest));
                std::filesystem::remove(dest);
                continue;
            }
            landed = true;
            if (signal == SIGINT) {
                ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
                EXPECT_EQ(WEXITSTATUS(status), 130);
                EXPECT_EQ(ReadBytes(dir.file("out.txt")), "");
                EXPECT_EQ(ReadBytes(dir.file("err.txt")), "已停止备份，未生成备份文件。\n");
                // The unfinished copy is gone too.
                EXPECT_EQ(dir.names(), (std::vector<std::string>{"err.txt", "large.zep", "out.txt"}));
            } else {
                ASSERT_TRUE(WIFSIGNALED(status));
                const std::vector<std::string> names = dir.names();
                EXPECT_EQ(std::count(names.begin(), names.end(), "copy.bak"), 0);
            }
        }
        EXPECT_TRUE(landed) << "every backup was over before the signal";

        // The same name again: a whole copy.
        const pid_t pid = Start(args, dir.file("out.txt"));
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadBytes(dir.file("out.txt")), dest.string() + "\n");
        EXPECT_TRUE(IsWholeCopy(dest));
        std::filesystem::remove(dest);
    }
}

}  // namespace
