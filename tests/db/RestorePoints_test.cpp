// Restore points: the copy holds the set as it was, a restore gives it back
// whole, the newest ten are kept, and neither a full disk, a stop, the host
// product's lock nor a killed process leaves a set in between or an index
// that lists a point that is not there.
#include "RestorePoints.h"

#include "FaultSupport.h"
#include "FaultVfs.h"
#include "FileSizeLimit.h"
#include "ScriptRunner.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include "ChildProcess.h"

#include <signal.h>

#include <chrono>
#include <iostream>
#include <random>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::time_t kNoon = 1704369600;  // 2024-01-04 12:00 UTC

// The set's content as the sqlite3 shell's .dump gives it, where the shell
// is installed (scripts/setup installs it), else as the engine lists it.
std::string Dump(const fs::path& file)
{
#ifndef _WIN32
    if (fs::exists("/usr/bin/sqlite3")) {
        const std::string command = "/usr/bin/sqlite3 -readonly '" + file.string() + "' .dump";
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                text.append(buffer, n);
            if (pclose(pipe) == 0)
                return text;
        }
        ADD_FAILURE() << "sqlite3 .dump failed on " << file;
    }
#endif
    // Without the shell: the schema, then every table's rows in key order
    // with each value's type.
    CppSQLite3DB db;
    db.openReadOnly(file.u16string().c_str());
    std::string text;
    std::vector<std::string> tables;
    for (CppSQLite3Query q = db.execQuery(u"select type, name, sql from sqlite_master order by name");
         !q.eof(); q.nextRow()) {
        text += std::string(q.fieldValueUtf8(2)) + ";\n";
        if (q.fieldValueUtf8(0) == "table")
            tables.push_back(std::string(q.fieldValueUtf8(1)));
    }
    for (const std::string& t : tables)
        for (CppSQLite3Query q = db.execQueryUtf8("select * from \"" + t + "\" order by 1"); !q.eof();
             q.nextRow()) {
            text += t + ":";
            for (int i = 0; i < q.numFields(); ++i)
                text += " " + std::to_string(q.fieldDataType(i)) + "=" + std::string(q.fieldValueUtf8(i));
            text += "\n";
        }
    return text;
}

void Open(CppSQLite3DB& db, const fs::path& file) { db.open(file.u16string().c_str()); }

class RestorePoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExecFile(set, "create table t(a integer primary key, b, c real);"
                      "create index tb on t(b);"
                      "create table w(k text primary key, v) without rowid;"
                      "insert into t values(1, '甲', 1.5), (2, x'00ff10', null), (3, null, -0.25);"
                      "insert into w values('x', 1), ('y', zeroblob(3000));");
    }
    RestorePointStore store() const { return RestorePointStore(root.u16string(), set.u16string()); }
    // Every listed point's copy is there and sound.
    void ExpectIndexConsistent() const
    {
        for (const RestorePoint& p : store().list()) {
            ASSERT_TRUE(fs::exists(fs::path(p.file))) << "listed but missing: " << fs::path(p.file);
            EXPECT_EQ(IntegrityOf(fs::path(p.file)), "ok");
            EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(fs::path(p.file))), p.size);
        }
    }

    // For the kill tests: `rows` rows of `bytes` more, a point of that saved
    // beside `root`, then the set changed. Each kill starts again from here
    // (fresh()): the set as changed, the folder with that one point.
    void keepForKills(int rows, int bytes)
    {
        ExecFile(set, "with recursive s(value) as (select 1 union all select value + 1 from s "
                      "where value < " + std::to_string(rows) + ") insert into w select 'k' || value, "
                      "randomblob(" + std::to_string(bytes) + ") from s;");
        {
            CppSQLite3DB db;
            Open(db, set);
            kept = RestorePointStore(keptRoot.u16string(), set.u16string()).save(db, u"run", u"", kNoon);
            db.execDML(u"delete from w where k like '%3'; update t set b = 'changed';");
        }
        fs::copy_file(set, keptSet);
        before = Dump(keptSet);
        after = Dump(fs::path(kept.file));
        // The point's copy as the fresh folder has it.
        kept.file = (fs::path(store().folder()) / fs::path(kept.file).filename()).u16string();
    }
    void fresh() const
    {
        fs::remove_all(root);
        fs::copy(keptRoot, root, fs::copy_options::recursive);
        fs::remove(set);
        fs::copy_file(keptSet, set);
    }

    TempDir dir;
    fs::path set = dir.file("data.zep");
    fs::path root = dir.file("state");
    fs::path keptSet = dir.file("original.zep");
    fs::path keptRoot = dir.file("original-state");
    RestorePoint kept;
    std::string before, after;
};

TEST_F(RestorePoints, AScriptTakesOnePointBeforeItsFirstWritingStatementAndAReadingOneNone)
{
    struct Quiet : Utf8ScriptOutput {
        void write(std::string_view) override {}
    };
    const struct {
        const char* script;
        int points;
    } cases[] = {
        {"select * from t; select count(*) from w; pragma table_info(t); begin; select 1; commit;", 0},
        {"select * from t; update t set b = 0; delete from w; insert into t values(9, 9, 9);", 1},
        {"begin; update t set b = 1; commit; create table z(x); drop table z;", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string before = Dump(set);
        const size_t listed = store().list().size();
        CppSQLite3DB db;
        Open(db, set);
        int saved = 0;
        db.setBeforeWrite([&] {
            if (saved++ == 0)
                store().save(db, u"run", u"", kNoon);
        });
        Quiet output;
        RunScript(db, c.script, output);
        db.close();
        EXPECT_EQ(store().list().size(), listed + static_cast<size_t>(c.points));
        if (c.points) {
            EXPECT_EQ(Dump(fs::path(store().list().front().file)), before);
            EXPECT_NE(Dump(set), before);
        } else {
            EXPECT_EQ(saved, 0);
            EXPECT_EQ(Dump(set), before);
        }
    }
}

TEST_F(RestorePoints, ARestoreGivesTheContentBackAndASecondRestoreUndoesIt)
{
    CppSQLite3DB db;
    Open(db, set);
    const std::string before = Dump(set);
    const RestorePoint point = store().save(db, u"run", u"update t set b = 0;", kNoon);
    db.execDML(u"update t set b = 0; drop index tb; create table n(x); delete from w;");
    const std::string changed = Dump(set);

    const std::optional<RestorePoint> undo = store().restore(db, point, kNoon + 1);
    ASSERT_TRUE(undo);
    EXPECT_EQ(Dump(set), before);
    EXPECT_EQ(Dump(fs::path(undo->file)), changed);
    EXPECT_EQ(store().list().front().command, u"restore");

    store().restore(db, *undo, kNoon + 2);
    EXPECT_EQ(Dump(set), changed);
    ExpectIndexConsistent();
    // The connection goes on working on the restored set.
    EXPECT_EQ(db.execScalar(u"select count(*) from n"), 0);
}

// A set too large for memory is copied through the file, and one in WAL mode
// too; each point holds the set as it was.
TEST_F(RestorePoints, EveryWayOfCopyingGivesAWholeCheckedPoint)
{
    const struct {
        const char* name;
        std::int64_t memoryLimit;
        bool wal;
    } cases[] = {
        {"in memory", kRestorePointMemoryCopyLimit, false},
        {"beyond the memory limit", 4096, false},
        {"in WAL mode", kRestorePointMemoryCopyLimit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        CppSQLite3DB db;
        Open(db, set);
        db.execDML(c.wal ? u"PRAGMA journal_mode=WAL" : u"PRAGMA journal_mode=DELETE");
        const std::string before = Dump(set);
        RestorePointStore limited(root.u16string(), set.u16string(), c.memoryLimit);
        const RestorePoint point = limited.save(db, u"run", u"", kNoon);
        EXPECT_EQ(Dump(fs::path(point.file)), before);
        EXPECT_EQ(IntegrityOf(fs::path(point.file)), "ok");
        EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(fs::path(point.file))), point.size);
        EXPECT_EQ(limited.list().size(), 1u);
    }
}

TEST_F(RestorePoints, TheNewestTenAreKeptAndTheOlderCopiesRemoved)
{
    CppSQLite3DB db;
    Open(db, set);
    for (int i = 1; i <= 12; ++i) {
        db.execDML((u"update t set c = " + std::u16string(1, char16_t(u'0' + i % 10)) + u";").c_str());
        store().save(db, u"run", u"第 " + std::u16string(1, char16_t(u'0' + i % 10)), kNoon + i);
    }
    const std::vector<RestorePoint> points = store().list();
    ASSERT_EQ(points.size(), 10u);
    EXPECT_EQ(points.front().time, kNoon + 12);
    EXPECT_EQ(points.back().time, kNoon + 3);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(store().folder())))
        files += entry.path().filename().string().rfind("point-", 0) == 0;
    EXPECT_EQ(files, 10u);
    ExpectIndexConsistent();
}

TEST_F(RestorePoints, TwoSetsOfOneNameHaveFoldersOfTheirOwn)
{
    fs::create_directory(dir.file("other"));
    const RestorePointStore other(root.u16string(), (dir.file("other") / "data.zep").u16string());
    EXPECT_NE(other.folder(), store().folder());
    // However the path is written.
    EXPECT_EQ(RestorePointStore(root.u16string(), (dir.path() / "." / "data.zep").u16string()).folder(),
              store().folder());
}

#ifndef _WIN32
TEST_F(RestorePoints, AFullDiskSavesNoPointAndListsNone)
{
    ExecFile(set, "with recursive s(value) as (select 1 union all select value + 1 from s where value < 200) insert into w select 'k' || value, randomblob(2000) from s;");
    CppSQLite3DB db;
    Open(db, set);
    store().save(db, u"run", u"", kNoon);  // the folder and index exist
    const std::string before = Dump(set);
    const std::vector<char> bytes(fs::file_size(set));
    try {
        const FileSizeLimit full(64 * 1024);
        store().save(db, u"run", u"", kNoon + 1);
        ADD_FAILURE() << "saved on a full disk";
    } catch (const RestorePointError& e) {
        EXPECT_FALSE(e.stopped());
        EXPECT_EQ(e.message().rfind(u"无法保存还原点，未更改任何数据：", 0), 0u);
    }
    EXPECT_EQ(store().list().size(), 1u);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(store().folder())))
        files += entry.path().filename().string().rfind("point-", 0) == 0;
    EXPECT_EQ(files, 1u) << "the half copy is gone";
    EXPECT_EQ(Dump(set), before);
    ExpectIndexConsistent();
}
#endif

TEST_F(RestorePoints, AFailingDiskSavesNoPoint)
{
    CppSQLite3DB db;
    Open(db, set);
    FaultVfs vfs;
    vfs.FailWritesAfter(0);
    EXPECT_THROW(store().save(db, u"verify", u"", kNoon), RestorePointError);
    vfs.FailWritesAfter(-1);
    EXPECT_TRUE(store().list().empty());
}

// A restore that could not save its own point may go on without one; one
// that failed or was stopped later may not be told so.
TEST_F(RestorePoints, ARestoreSaysWhenOnlyItsOwnPointFailed)
{
    CppSQLite3DB db;
    Open(db, set);
    const RestorePoint point = store().save(db, u"run", u"", kNoon);
    db.execDML(u"delete from t;");
    const std::string before = Dump(set);
    const auto failure = [&](const RestorePoint& from) -> RestorePointError {
        try {
            store().restore(db, from, kNoon + 1);
        } catch (const RestorePointError& e) {
            return e;
        }
        ADD_FAILURE() << "restored";
        return RestorePointError(u"", false);
    };
    {
        FaultVfs vfs;
        vfs.FailWritesAfter(0);
        EXPECT_TRUE(RestorePointNotSaved(failure(point)));
        vfs.FailWritesAfter(-1);
    }
    EXPECT_EQ(Dump(set), before);
    RestorePoint gone = point;
    gone.file += u".gone";
    EXPECT_FALSE(RestorePointNotSaved(failure(gone)));
    db.interrupt();
    EXPECT_FALSE(RestorePointNotSaved(failure(point)));
    db.clearInterrupt();
    EXPECT_EQ(Dump(set), before);
}

TEST_F(RestorePoints, AStopEndsASaveAndARestoreWithNothingChanged)
{
    CppSQLite3DB db;
    Open(db, set);
    const RestorePoint point = store().save(db, u"run", u"", kNoon);
    db.execDML(u"delete from t;");
    const std::string before = Dump(set);
    db.interrupt();
    try {
        store().restore(db, point, kNoon + 1);
        ADD_FAILURE() << "not stopped";
    } catch (const RestorePointError& e) {
        EXPECT_TRUE(e.stopped());
    }
    db.clearInterrupt();
    EXPECT_EQ(Dump(set), before);
    EXPECT_EQ(store().list().size(), 1u);
}

// The host product writing: the restore waits for its lock, and goes on
// when it is released; a stop while it waits changes nothing.
TEST_F(RestorePoints, TheHostsLockIsWaitedForAndAStopEndsTheWait)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while waiting" : "lock released");
        CppSQLite3DB db;
        Open(db, set);
        const RestorePoint point = store().save(db, u"run", u"", kNoon);
        db.execDML(u"delete from t;");
        const std::string pointDump = Dump(fs::path(point.file));
        const std::string before = Dump(set);

        CppSQLite3DB host;
        Open(host, set);
        host.execDML(u"begin immediate; update w set v = 2 where k = 'x';");
        std::atomic<bool> waiting{false};
        db.setLockWaitListener([&](bool w) {
            if (w)
                waiting = true;
        });
        std::optional<RestorePointError> failed;
        std::thread work([&] {
            try {
                store().restore(db, point, kNoon + 1);
            } catch (const RestorePointError& e) {
                failed = e;
            }
        });
        // Bounded: the lock is waited for at most the busy timeout.
        for (int i = 0; i < 4000 && !waiting; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(waiting);
        if (stop)
            db.interrupt();
        host.execDML(u"rollback;");
        work.join();
        db.clearInterrupt();
        db.close();
        if (stop) {
            ASSERT_TRUE(failed);
            EXPECT_TRUE(failed->stopped());
            EXPECT_EQ(Dump(set), before);
        } else {
            EXPECT_FALSE(failed) << std::string(failed ? "failed" : "");
            EXPECT_EQ(Dump(set), pointDump);
        }
        ExpectIndexConsistent();
    }
}

#ifndef _WIN32
constexpr int kKilled = 77;

// A restore in a child that ends at its n-th write or sync, as if killed there.
int RestoreKilledAt(const fs::path& root, const fs::path& set, const RestorePoint& point, bool sync,
                    int n)
{
    return RunInChild([&] {
        FaultVfs vfs;
        if (sync)
            vfs.ExitAtSync(n, kKilled);
        else
            vfs.ExitAtWrite(n, kKilled);
        CppSQLite3DB db;
        Open(db, set);
        RestorePointStore(root.u16string(), set.u16string()).restore(db, point, kNoon + 5);
    });
}

TEST_F(RestorePoints, AKilledRestoreLeavesTheSetAsBeforeOrAfterAndTheIndexWhole)
{
    keepForKills(300, 1500);
    const RestorePoint& point = kept;
    // One whole restore, counting what it writes and syncs.
    int writes = 0, syncs = 0;
    fresh();
    {
        FaultVfs vfs;
        CppSQLite3DB db;
        Open(db, set);
        try {
            store().restore(db, point, kNoon + 5);
        } catch (const RestorePointError& e) {
            FAIL() << fs::path(e.message()).string();
        }
        writes = vfs.Writes();
        syncs = vfs.Syncs();
    }
    ASSERT_GE(writes, 20);
    EXPECT_EQ(Dump(set), after);

    // Kills spread over the whole restore: the point saved first, the copy
    // into the set, its commit and the index's.
    std::vector<std::pair<bool, int>> kills;
    for (int i = 1; i <= 24; ++i)
        kills.push_back({false, std::max(1, writes * i / 25)});
    for (int n = 1; n <= syncs; ++n)
        kills.push_back({true, n});
    ASSERT_GE(kills.size(), 20u);
    for (const auto& [sync, n] : kills) {
        SCOPED_TRACE((sync ? "killed at sync " : "killed at write ") + std::to_string(n));
        fresh();
        ASSERT_EQ(RestoreKilledAt(root, set, point, sync, n), kKilled);
        {
            CppSQLite3DB reopen;  // rolls back what the kill cut short
            Open(reopen, set);
        }
        EXPECT_EQ(IntegrityOf(set), "ok");
        const std::string now = Dump(set);
        EXPECT_TRUE(now == before || now == after) << "a set in between";
        ExpectIndexConsistent();
        // The next save and restore work as ever.
        CppSQLite3DB db;
        Open(db, set);
        store().restore(db, point, kNoon + 6);
        EXPECT_EQ(Dump(set), after);
        ExpectIndexConsistent();
    }
}

// kill -9 at moments drawn from a seeded generator (ACCTMGR_KILL_SEED gives a
// run's seed again), one in each stretch of a whole restore so that they
// cover all of it: the point saved first, the copy into the set, the
// commits, the index's row.
TEST_F(RestorePoints, KilledAtRandomMomentsARestoreLeavesTheSetBeforeOrAfterAndTheIndexWhole)
{
    using Clock = std::chrono::steady_clock;
    keepForKills(3000, 2000);  // 6 MB: a restore takes a while
    const RestorePoint& point = kept;
    const auto restore = [&] {
        CppSQLite3DB db;
        Open(db, set);
        RestorePointStore(root.u16string(), set.u16string()).restore(db, point, kNoon + 5);
    };

    // Whole restores first, in a child as the killed ones run: how long one
    // takes (the shorter of two, so that the moments fall inside it).
    std::chrono::duration<double> whole{1e9};
    for (int i = 0; i < 2; ++i) {
        fresh();
        const Clock::time_point started = Clock::now();
        ASSERT_EQ(RunInChild(restore), 0);
        whole = std::min<std::chrono::duration<double>>(whole, Clock::now() - started);
        ASSERT_EQ(Dump(set), after);
    }

    const char* given = std::getenv("ACCTMGR_KILL_SEED");
    const unsigned seed =
        given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::cout << "kill seed " << seed << " (ACCTMGR_KILL_SEED), a whole restore " << whole.count() * 1000
              << " ms\n";
    SCOPED_TRACE("ACCTMGR_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> within(0.0, 1.0);
    constexpr int kKills = 24;
    int cutShort = 0;
    for (int i = 0; i < kKills; ++i) {
        const std::chrono::duration<double> moment = whole * ((i + within(random)) / kKills);
        SCOPED_TRACE("killed after " + std::to_string(moment.count() * 1000) + " ms");
        fresh();
        const Clock::time_point start = Clock::now();
        const pid_t child = StartChild(restore);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(moment));
        kill(child, SIGKILL);
        if (WaitForChild(child) == -1)
            ++cutShort;

        EXPECT_EQ(IntegrityOf(set), "ok");  // its first read rolls back what the kill cut short
        const std::string now = Dump(set);
        EXPECT_TRUE(now == before || now == after) << "a set in between";
        const std::vector<RestorePoint> listed = store().list();
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.back().id, point.id) << "the point restored from is still listed";
        for (const RestorePoint& p : listed) {
            EXPECT_EQ(fs::path(p.file).extension(), ".zep")
                << "a half copy listed: " << fs::path(p.file);
            ASSERT_TRUE(fs::exists(fs::path(p.file))) << "listed but missing: " << fs::path(p.file);
            EXPECT_EQ(RowsOf(fs::path(p.file), "pragma quick_check"), std::vector<std::string>{"ok"});
            EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(fs::path(p.file))), p.size);
        }
    }
    // How many landed inside the restore moves with the machine's load; the
    // earliest, in its first stretch, always does.
    std::cout << cutShort << " of " << kKills << " kills cut the restore short\n";
    EXPECT_GE(cutShort, 1);
}
#endif

TEST(RestorePointText, FirstLinesAndListLines)
{
    EXPECT_EQ(ScriptFirstLine(u"\r\n  \t\r\n  update t set b=0; \r\nselect 1;"), u"update t set b=0;");
    EXPECT_EQ(ScriptFirstLine(u""), u"");
    EXPECT_EQ(ScriptFirstLine(std::u16string(100, u'甲')), std::u16string(80, u'甲') + u"…");
    RestorePoint p;
    p.time = kNoon;
    p.command = u"run";
    p.size = 4096;
    p.firstLine = u"delete from t;";
    const std::u16string line = RestorePointLine(3, p);
    EXPECT_EQ(line.rfind(u"3  ", 0), 0u);
    EXPECT_NE(line.find(u"  run  4096 字节  delete from t;"), std::u16string::npos);
}

}  // namespace
