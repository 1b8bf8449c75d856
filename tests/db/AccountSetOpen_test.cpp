// Which paths open an account set, and why the default one may not be there.
#include "AccountSetOpen.h"
#include "Utf8.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// Turns a wrapper exception into its text, so that a failure can be compared like a value. An
// empty result means that nothing was thrown; exceptions of other types pass through.
std::u16string MessageOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const CppSQLite3Exception& e) {
        return e.errorMessage();
    }
    return u"";
}

TEST(AccountSetOpen, OnlyTheEnginesOwnNamesAreRefused)
{
    const struct {
        const char16_t* path;
        bool engineOwn;
    } cases[] = {
        {u"", true},
        {u":memory:", true},
        // The engine compares the name exactly; the rest are files.
        {u":MEMORY:", false},
        {u" :memory:", false},
        {u"./:memory:", false},
        {u"file::memory:", false},
        {u"data.zep", false},
        {u"C:\\AcctBook\\data.zep", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsEngineOwnDatabaseName(c.path), c.engineOwn) << ToUtf8(c.path);
}

TEST(AccountSetOpen, ARefusedNameOpensNothingAndClosesTheConnection)
{
    TempDir dir;
    const std::u16string books = dir.file("books.zep").u16string();
    WriteBytes(dir.file("books.zep"), "");
    const struct {
        const char16_t* path;
        const char16_t* reason;
    } cases[] = {
        {u"", kNoAccountSetPath},
        {u":memory:", kEngineMemoryName},
    };
    for (const auto& c : cases) {
        for (bool readOnly : {false, true}) {
            CppSQLite3DB db;
            // A real file is opened first, so the refused call has a live connection to close.
            // Without this, the check for a closed one would hold trivially.
            OpenAccountSet(db, books);
            ASSERT_TRUE(db.isOpen());
            EXPECT_EQ(MessageOf([&] { OpenAccountSet(db, c.path, readOnly); }), c.reason);
            EXPECT_FALSE(db.isOpen());
        }
    }
    // Only the file made at the start is there, so none of the refused calls created another.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"books.zep"});
}

TEST(AccountSetOpen, AFileOpensAsTheWrapperOpensIt)
{
    TempDir dir;
    WriteBytes(dir.file("books.zep"), "");
    const std::u16string books = dir.file("books.zep").u16string();
    CppSQLite3DB db;
    OpenAccountSet(db, books);
    // Written through the first connection. The count further down can succeed only if the second
    // one opened the same file.
    db.execDML(u"create table t(a);");
    // Called on a connection that is already open: it has to give up the old one and come back
    // read-only.
    OpenAccountSet(db, books, true);
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 0);
    // Only the presence of an error is checked here, not its wording: a read-only connection must
    // refuse the insert.
    EXPECT_FALSE(MessageOf([&] { db.execDML(u"insert into t values(1);"); }).empty());
    // A missing file fails in the engine's words and is not made.
    EXPECT_EQ(MessageOf([&] { OpenAccountSet(db, dir.file("none.zep").u16string()); }),
              u"unable to open database file");
    // As with a refused name, a failed open leaves the connection closed, not still on the file it
    // had before.
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"books.zep"});
}

TEST(AccountSetOpen, TheDefaultIsMissingWithoutAnEntryOrAFile)
{
    TempDir dir;
    WriteBytes(dir.file("data.zep"), "");
    std::filesystem::create_directory(dir.file("folder.zep"));
    // The folder itself is never created, so neither the file nor its parent exists.
    const std::u16string none = dir.file("none").u16string() + u"/data.zep";
    const struct {
        const char* what;
        std::u16string path;
        std::optional<std::u16string> missing;
    } cases[] = {
        {"no entry", u"", u"未找到账套：本机没有主程序的安装记录。"},
        {"no file", none, u"未找到账套：" + none + u" 不存在。"},
        {"a file", dir.file("data.zep").u16string(), std::nullopt},
        // The engine says what is wrong with anything else there.
        {"a folder", dir.file("folder.zep").u16string(), std::nullopt},
    };
    // No value means no objection. Only presence is judged, so the folder passes here and is left
    // for the open itself to reject.
    for (const auto& c : cases)
        EXPECT_EQ(DefaultAccountSetMissing(c.path), c.missing) << c.what;
}

// The reason is the path, a colon with a blank, and the engine's message unchanged.
TEST(AccountSetOpen, AFailureReasonNamesThePathAndTheEnginesWords)
{
    EXPECT_EQ(OpenFailureReason(u"C:\\AcctBook\\data.zep", u"database is locked"),
              u"C:\\AcctBook\\data.zep: database is locked");
}

}  // namespace
