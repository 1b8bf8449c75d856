// Loading a large code page 936 script into the editor text, against reading
// the file and decoding it alone.
#include "BenchSupport.h"
#include "Cp936.h"
#include "ScriptFile.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

using namespace bench;

// ScriptLine picks a name with n % 5, so this list and that 5 have to change together.
const char* const kCustomers[] = {"北京华联商贸有限公司", "东城百货商行", "金桥食品批发部",
                                  "顺达物流有限公司", "聚丰餐饮店"};

// Three statements on one line, a remark after the last ';' (the loader
// leaves it out), and now and then a line of remarks only.
std::string ScriptLine(long n)
{
    // snprintf silently cuts a line that does not fit, losing its CRLF, so a longer format needs a
    // larger array.
    char line[768];
    if (n % 25 == 0) {
        std::snprintf(line, sizeof line, "-- 第%ld批 销售单据，核对后导入\r\n", n / 25);
        return line;
    }
    // Days stop at 28 so that every month has them; n = 1 gives month 2, day 2.
    const int month = 1 + static_cast<int>(n % 12), day = 1 + static_cast<int>(n % 28);
    // The remainder scatters the amounts between 25.00 and 1620.52. For n = 1, 2500 + 7919 * 16
    // makes 129204 cents, printed as 1292.04.
    const long cents = 2500 + n * 7919 % 9973 * 16;
    std::snprintf(line, sizeof line,
                  "INSERT INTO SaleBills (BillNo, BillDate, CustomerName, GetAmount, Memo) VALUES "
                  "('XS2016%02d%07ld', '2016-%02d-%02d', '%s', %ld.%02ld, '货款已结清，发票随货');  "
                  "UPDATE Customer SET Memo = '老客户，按月结账' WHERE CustomerID = %ld; "
                  "INSERT INTO Account (AccountDate, ProjectName, InAmount) VALUES "
                  "('2016-%02d-%02d', '销售收入', %ld.%02ld); -- 第%ld笔\r\n",
                  month, n, month, day, kCustomers[n % 5], cents / 100, cents % 100, n % 12 + 1,
                  month, day, cents / 100, cents % 100, n);
    return line;
}

// At least `bytes` of code page 936 text, written once.
const fs::path& Cp936Script(long bytes)
{
    // References handed out stay valid when other sizes are added, since a std::map does not move
    // its entries.
    static std::map<long, fs::path> files;
    auto found = files.find(bytes);
    if (found != files.end())
        return found->second;
    std::string gbk;
    gbk.reserve(static_cast<size_t>(bytes) + 4096);
    // Whole blocks of 1000 lines are encoded, so no character is split and the file exceeds
    // `bytes` by less than one block. n runs on across blocks, which keeps the bill numbers
    // distinct.
    for (long n = 1; static_cast<long>(gbk.size()) < bytes;) {
        std::string block;
        for (int i = 0; i < 1000; ++i)
            block += ScriptLine(n++);
        const std::optional<std::string> encoded = EncodeCp936(FromUtf8(block));
        if (!encoded)
            throw std::runtime_error("the generated script has no code page 936 form");
        gbk += *encoded;
    }
    const fs::path file = ScratchDir() / ("cp936-" + std::to_string(bytes >> 20) + "MB.sql");
    WriteBytes(file, gbk);
    return files.emplace(bytes, file).first->second;
}

void LoaderCase(benchmark::State& state, long bytes)
{
    Guarded(state, [&] {
        // Made or looked up before the loop, so that generating and encoding the script is not
        // timed.
        const fs::path& file = Cp936Script(bytes);
        const std::u16string path = file.u16string();
        const PeakMemory memory;
        LoadedScript loaded;
        for (auto _ : state) {
            // The previous text is dropped before the next load, inside the timed loop; DecodeCase
            // does the same, which keeps the two alike.
            loaded = LoadedScript();
            loaded = LoadScriptFile(path);
        }
        memory.report(state);
        if (loaded.status != LoadStatus::Loaded)
            throw std::runtime_error("the script did not load");
        ReportTextSize(state, loaded.text);
        state.SetBytesProcessed(state.iterations() * static_cast<long>(fs::file_size(file)));
    });
}

void DecodeCase(benchmark::State& state, long bytes)
{
    Guarded(state, [&] {
        const fs::path& file = Cp936Script(bytes);
        const PeakMemory memory;
        std::u16string text;
        for (auto _ : state) {
            text = std::u16string();
            text = DecodeCp936(ReadFileBytes(file));
        }
        memory.report(state);
        ReportTextSize(state, text);
        // Counted in bytes of the file, not of the decoded text, as in LoaderCase, so the two
        // rates compare directly.
        state.SetBytesProcessed(state.iterations() * static_cast<long>(fs::file_size(file)));
    });
}

// Initializing this constant registers the cases. The scripts are written only once a case runs,
// and by then the loop is over, hence the capture of `bytes` by value.
[[maybe_unused]] const bool kRegistered = [] {
    for (long megabytes : {25L, 50L, 100L}) {
        const std::string name = "Loader/Cp936_" + std::to_string(megabytes) + "MB";
        const long bytes = megabytes << 20;
        AddCase(name, 5, [bytes](benchmark::State& s) { LoaderCase(s, bytes); });
        AddCase(name + "_DecodeLimit", 5, [bytes](benchmark::State& s) { DecodeCase(s, bytes); });
    }
    return true;
}();

}  // namespace
