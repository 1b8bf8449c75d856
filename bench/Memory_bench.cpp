// How much memory the two largest jobs a user can give the tool take: loading
// a 200 MB script file into the editor text, and a 2,000,000-row SELECT whose
// whole result text the runner builds. One iteration each; the figures are
// the counters, not the time.
#include "BenchSupport.h"
#include "Cp936.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "ScriptRunText.h"

#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>

namespace {

using namespace bench;

constexpr long kScriptBytes = 200L << 20;
constexpr long kRows = 2000000;

double MaxRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A bill and its account entry per line, in code page 936, written once.
const fs::path& LargeScript()
{
    static const fs::path file = [] {
        std::string gbk;
        gbk.reserve(static_cast<size_t>(kScriptBytes) + 4096);
        for (long n = 1; static_cast<long>(gbk.size()) < kScriptBytes;) {
            std::string block;
            for (int i = 0; i < 1000; ++i, ++n) {
                char line[512];
                std::snprintf(line, sizeof line,
                              "INSERT INTO SaleBills (BillNo, BillDate, CustomerName, GetAmount) "
                              "VALUES ('XS%09ld', '2016-%02ld-%02ld', '东城百货商行', %ld.50); "
                              "INSERT INTO Account (AccountDate, ProjectName, InAmount) VALUES "
                              "('2016-%02ld-%02ld', '销售收入', %ld.50); -- 第%ld笔\r\n",
                              n, n % 12 + 1, n % 28 + 1, n % 9973, n % 12 + 1, n % 28 + 1, n % 9973,
                              n);
                block += line;
            }
            const std::optional<std::string> encoded = EncodeCp936(FromUtf8(block));
            if (!encoded)
                throw std::runtime_error("the generated script has no code page 936 form");
            gbk += *encoded;
        }
        const fs::path path = ScratchDir() / "memory-200MB.sql";
        WriteBytes(path, gbk);
        return path;
    }();
    return file;
}

const fs::path& LargeTable()
{
    static const fs::path file = [] {
        const fs::path path = ScratchDir() / "memory-goods.db";
        CreateEmptyDatabase(path);
        Engine db(path);
        db.exec(("CREATE TABLE Goods (GoodsID INTEGER PRIMARY KEY, GoodsName TEXT, Qty INTEGER, "
                 "Price REAL);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(kRows) +
                 ") INSERT INTO Goods SELECT i, '商品' || i || ' 食用油 5升', i * 37 % 500, "
                 "(i * 7919 % 100000) / 100.0 + 0.5 FROM n;")
                    .c_str());
        return path;
    }();
    return file;
}

// Resident memory when the case began, its peak above that (peak_MB), the
// absolute peak getrusage reports afterwards (the reset of the peak for the
// case applies to it too), and the size of what the case made.
void Report(benchmark::State& state, const PeakMemory& memory, double rssBeforeMb,
            const std::u16string& text)
{
    memory.report(state);
    state.counters["rss_before_MB"] = rssBeforeMb;
    state.counters["maxrss_after_MB"] = MaxRssMb();
    ReportTextSize(state, text);
}

double RssMb()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

void LoadCase(benchmark::State& state)
{
    Guarded(state, [&] {
        const fs::path& file = LargeScript();
        state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
        const double before = RssMb();
        const PeakMemory memory;
        LoadedScript loaded;
        for (auto _ : state)
            loaded = LoadScriptFile(file.u16string());
        if (loaded.status != LoadStatus::Loaded)
            throw std::runtime_error("the script did not load");
        Report(state, memory, before, loaded.text);
    });
}

void SelectCase(benchmark::State& state)
{
    Guarded(state, [&] {
        CppSQLite3DB db;
        db.open(LargeTable().u16string().c_str());
        const double before = RssMb();
        const PeakMemory memory;
        std::u16string out;
        for (auto _ : state)
            out = RunScriptText(db, u"SELECT GoodsID, GoodsName, Qty, Price FROM Goods;");
        if (out.find(u"执行失败") != std::u16string::npos)
            throw std::runtime_error("the query failed in the runner");
        Report(state, memory, before, out);
    });
}

[[maybe_unused]] const bool kRegistered = [] {
    AddCase("Memory/Load200MB", 1, LoadCase);
    AddCase("Memory/Select" + CountName(kRows), 1, SelectCase);
    return true;
}();

}  // namespace
