// What the tools tell from an account set's path and from a failed open:
// the engine's own names and its journals, a folder, the missing default
// set, an unfinished transaction; and a new file made only where nothing is.
#include "AccountSetPath.h"
#include "NewFile.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(IsEngineOwnDatabaseName, OnlyTheEnginesOwnNamesAreRefused)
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

// The match is on the end of the whole string, without regard to case. "-shm" counts although
// nothing stands before it, while "a.zep-journal.bak" does not, because its end is ".bak". "a-sh"
// falls one letter short of a suffix.
TEST(IsCompanionFileName, TheNamesTheEngineGivesItsJournalsInAnyCase)
{
    for (const char16_t* name : {u"a.zep-journal", u"a.zep-wal", u"a.zep-shm", u"A.ZEP-JOURNAL",
                                 u"D:\\x\\data.zep-Wal", u"-shm"})
        EXPECT_TRUE(IsCompanionFileName(name)) << ToUtf8(name);
    for (const char16_t* name : {u"a.zep", u"a.zep-journal.bak", u"journal", u"a.wal", u"a-sh",
                                 u"a.zep.20260105-090703.bak"})
        EXPECT_FALSE(IsCompanionFileName(name)) << ToUtf8(name);
}

TEST(EngineFailureText, AnUnfinishedTransactionIsNamedElseTheEngineSpeaks)
{
    // Both read-only cases pass the same engine text, so the code alone decides the answer.
    // SQLITE_READONLY_ROLLBACK is an extended result code whose low byte is SQLITE_READONLY; a
    // caller that passes only the primary code gets the engine's text back.
    EXPECT_EQ(ToUtf8(EngineFailureText(SQLITE_READONLY_ROLLBACK, u"attempt to write a readonly database")),
              "文件有未完成的事务（写入它的程序没有正常结束）；下次以写方式打开它时，该事务将被回滚。");
    EXPECT_EQ(ToUtf8(EngineFailureText(SQLITE_READONLY, u"attempt to write a readonly database")),
              "attempt to write a readonly database");
    EXPECT_EQ(ToUtf8(EngineFailureText(SQLITE_NOTADB, u"file is not a database")),
              "file is not a database");
}

TEST(PathReason, NamesThePathAndWhy)
{
    EXPECT_EQ(PathReason(u"C:\\AcctBook\\data.zep", u"database is locked"),
              u"C:\\AcctBook\\data.zep: database is locked");
}

TEST(DefaultAccountSetMissing, WithoutAnEntryOrAFile)
{
    TempDir dir;
    WriteBytes(dir.file("data.zep"), "");
    std::filesystem::create_directory(dir.file("folder.zep"));
    // The folder "none" is never made, so the file cannot exist. The slash is joined by hand and
    // the same string goes into the expected message, which must repeat the path as it was given.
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
    for (const auto& c : cases)
        EXPECT_EQ(DefaultAccountSetMissing(c.path), c.missing) << c.what;
}

TEST(NotAFileReason, AFolderIsNamedAnythingElseIsTheEnginesToJudge)
{
    TempDir dir;
    WriteBytes(dir.file("data.zep"), "");
    // A plain file and a missing one both give no reason, so nullopt does not mean that the path
    // exists. It means only that the path is not known to be a folder.
    EXPECT_EQ(NotAFileReason(dir.path().u16string()), u"这是文件夹，不是数据库文件");
    EXPECT_EQ(NotAFileReason(dir.file("data.zep").u16string()), std::nullopt);
    EXPECT_EQ(NotAFileReason(dir.file("missing.zep").u16string()), std::nullopt);
}

TEST(ChosenAccountSetPath, ANameWithoutAnExtensionIsTheZepFileIfThereElseTheDbFile)
{
    // The order is .zep first, then .db, and the .db name is returned even if no such file is
    // there. So demo4 with both files gives demo4.zep, and demo5 with neither gives demo5.db. An
    // empty choice stays empty, although ".zep" is listed as present.
    const struct {
        const char16_t* chosen;
        std::vector<std::u16string> files;
        const char16_t* opened;
    } cases[] = {
        {u"C:\\Books\\demo2", {u"C:\\Books\\demo2.zep"}, u"C:\\Books\\demo2.zep"},
        {u"C:\\Books\\demo4", {u"C:\\Books\\demo4.db", u"C:\\Books\\demo4.zep"}, u"C:\\Books\\demo4.zep"},
        {u"C:\\Books\\demo3", {u"C:\\Books\\demo3.db"}, u"C:\\Books\\demo3.db"},
        {u"C:\\Books\\demo5", {}, u"C:\\Books\\demo5.db"},
        {u"/home/books/demo2", {u"/home/books/demo2.zep"}, u"/home/books/demo2.zep"},
        // A name with an extension, whatever it is, is taken as it is.
        {u"C:\\Books\\demo4.db", {u"C:\\Books\\demo4.zep"}, u"C:\\Books\\demo4.db"},
        {u"C:\\Books\\data.bak", {u"C:\\Books\\data.bak.zep"}, u"C:\\Books\\data.bak"},
        // A dot in a folder's name is no extension of the file.
        {u"C:\\账套.2024\\demo", {u"C:\\账套.2024\\demo.zep"}, u"C:\\账套.2024\\demo.zep"},
        {u"D:/v1.2/demo", {}, u"D:/v1.2/demo.db"},
        {u"", {u".zep"}, u""},
    };
    for (const auto& c : cases) {
        // Stands in for the disk by looking the path up in the case's list. The comparison is
        // exact, so Windows and POSIX paths can be tested on either system, and the function must
        // build the name without changing its separators.
        auto isFile = [&](const std::u16string& path) {
            return std::find(c.files.begin(), c.files.end(), path) != c.files.end();
        };
        EXPECT_EQ(ToUtf8(ChosenAccountSetPath(c.chosen, isFile)), ToUtf8(c.opened)) << ToUtf8(c.chosen);
    }
}

TEST(ChosenAccountSetPath, LooksAtTheFilesThere)
{
    // Without the second argument the function looks at the real file system, which the table
    // above does not touch.
    TempDir dir;
    WriteBytes(dir.file("demo2.zep"), "");
    std::filesystem::create_directory(dir.file("demo3.zep"));
    EXPECT_EQ(ChosenAccountSetPath(dir.file("demo2").u16string()), dir.file("demo2.zep").u16string());
    // A folder of that name is no file to open.
    EXPECT_EQ(ChosenAccountSetPath(dir.file("demo3").u16string()), dir.file("demo3.db").u16string());
}

TEST(CreateNewFile, OnlyWhereNothingIs)
{
    TempDir dir;
    const std::u16string fresh = dir.file("new.zep").u16string();
    EXPECT_EQ(CreateNewFile(fresh), NewFile::Created);
    EXPECT_EQ(ReadBytes(dir.file("new.zep")), "");
    // Puts content into the file, so that a second call that emptied it would show in the read
    // below.
    WriteBytes(dir.file("new.zep"), "kept");
    EXPECT_EQ(CreateNewFile(fresh), NewFile::Exists);
    EXPECT_EQ(ReadBytes(dir.file("new.zep")), "kept");
    // A folder at the path counts as something that exists, while a missing parent folder is a
    // failure, since the parent is not created.
    EXPECT_EQ(CreateNewFile(dir.path().u16string()), NewFile::Exists);
    EXPECT_EQ(CreateNewFile((dir.file("no such folder") / "x.zep").u16string()), NewFile::Failed);
}

}  // namespace
