// Damaged account set files: opening or the first statement fails with the
// engine's message, nothing crashes, and the file is left byte for byte as
// it was (nothing tries to "repair" it).
#include "AccountVerifier.h"
#include "FaultSupport.h"
#include "ScriptRunner.h"
#include "Utf8.h"

#include "ScriptRunText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds one sound account set, damages copies of its bytes in memory, and writes each to disk for
// Use to open, query and verify. Use collects the failures in an Outcome, which the tests match
// against the engine's words before comparing the file's bytes with what was written. The page
// size here turns page numbers into byte offsets, so it has to match the page size of the built
// file.
constexpr size_t kPageSize = 4096;

// An account set of a dozen pages: the bills lie on pages after their
// table's root.
std::string SoundAccountSet(const TempDir& dir)
{
    const fs::path file = dir.file("sound.db");
    ExecFile(file, "pragma page_size=4096;");
    MakeAccountSet(file);
    // Each BillDate is 11 + 200 = 211 characters, so 200 rows hold 42,200 bytes of text, more than
    // ten 4096-byte pages.
    ExecFile(file,
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200)"
             " insert into SaleBills select printf('2010-06-15 %.200c', 'x'), 0, i from n;");
    return ReadBytes(file);
}

// Reads the file SoundAccountSet leaves in the same directory, so that must run first; without the
// table, at(0) throws.
size_t RootPageOfBills(const TempDir& dir)
{
    return std::stoul(
        RowsOf(dir.file("sound.db"), "select rootpage from sqlite_master where name='SaleBills'")
            .at(0));
}

// What the user sees: the wrapper's open failure, or the script's report
// and the verification's failure on the opened file.
struct Outcome {
    std::optional<std::string> openFailure;
    std::string report;
    std::optional<std::string> verifyFailure;
};

// A failed open returns early, leaving the report empty and verifyFailure unset. Script errors
// arrive as report text, so the verification still runs after a failed statement.
Outcome Use(const fs::path& file)
{
    Outcome out;
    CppSQLite3DB db;
    try {
        db.open(file.u16string().c_str());
    } catch (const CppSQLite3Exception& e) {
        out.openFailure = ToUtf8(e.errorMessage());
        return out;
    }
    out.report = ToUtf8(RunScriptText(db, u"select count(*) from SaleBills"));
    try {
        VerifyAccounts(db);
    } catch (const AccountVerifyError& e) {
        out.verifyFailure = ToUtf8(e.errorMessage());
    }
    return out;
}

TEST(DamagedAccountSet, FailsWithTheEnginesMessageAndKeepsItsBytes)
{
    TempDir dir;
    const std::string sound = SoundAccountSet(dir);
    const size_t root = RootPageOfBills(dir);
    ASSERT_GT(sound.size(), 10 * kPageSize);

    std::string garbagePage = sound;
    // SQLite numbers pages from 1, so root page 5 would start at byte 16384. Replacing exactly one
    // page keeps the later pages in place.
    garbagePage.replace((root - 1) * kPageSize, kPageSize, std::string(kPageSize, '\xA5'));
    std::string badHeader = sound;
    // The replacement is exactly 16 characters, the length of SQLite's header string, so nothing
    // after it shifts.
    badHeader.replace(0, 16, "not a database!!");
    std::string zeroedLeaves = sound;
    // The first page and the table's root stay intact, so the damage shows only when a scan
    // reaches the zeroed pages.
    zeroedLeaves.replace(sound.size() - 4 * kPageSize, 4 * kPageSize,
                         std::string(4 * kPageSize, '\0'));

    struct Case {
        const char* what;
        std::string bytes;
        // Selects which failure the loop expects: at open, or later in both the report and the
        // verification.
        bool opens;
        const char* message;  // the engine's words
    } cases[] = {
        {"a text file", "select 1;\r\nselect 2;\r\n", false, "file is not a database"},
        {"a header overwritten", badHeader, false, "file is not a database"},
        {"a table page overwritten with garbage", garbagePage, true, "malformed"},
        {"the last leaf pages zeroed", zeroedLeaves, true, "malformed"},
        {"cut in half", sound.substr(0, sound.size() / 2), false, "malformed"},
        {"cut inside the first page", sound.substr(0, 1000), false, "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir.file("damaged.zep");
        WriteBytes(file, c.bytes);
        const Outcome out = Use(file);
        if (c.opens) {
            // ASSERT rather than EXPECT, since the report means nothing if the open failed.
            ASSERT_EQ(out.openFailure, std::nullopt);
            EXPECT_EQ(out.report,
                      "select count(*) from SaleBills;执行失败。原因：database disk "
                      "image is malformed \r\n");
            ASSERT_NE(out.verifyFailure, std::nullopt);
            EXPECT_NE(out.verifyFailure->find(c.message), std::string::npos) << *out.verifyFailure;
        } else {
            ASSERT_NE(out.openFailure, std::nullopt);
            EXPECT_NE(out.openFailure->find(c.message), std::string::npos) << *out.openFailure;
        }
        EXPECT_EQ(ReadBytes(file), c.bytes);
    }
}

TEST(DamagedAccountSet, EmptyFileIsAnEmptyDatabaseAndStaysEmpty)
{
    TempDir dir;
    const fs::path file = dir.file("empty.zep");
    WriteBytes(file, "");
    const Outcome out = Use(file);
    EXPECT_EQ(out.openFailure, std::nullopt);
    EXPECT_EQ(out.report,
              "select count(*) from SaleBills;执行失败。原因：no such table: SaleBills \r\n");
    ASSERT_NE(out.verifyFailure, std::nullopt);
    // rfind from position 0 tests for a prefix, leaving open which table the verification misses
    // first.
    EXPECT_EQ(out.verifyFailure->rfind("no such table: ", 0), 0u) << *out.verifyFailure;
    EXPECT_EQ(ReadBytes(file), "");
}

}  // namespace
