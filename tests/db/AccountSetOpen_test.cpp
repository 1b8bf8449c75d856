// Opening an account set: the set, or the one reason with the set that was
// open left open; what the system says of a file that cannot be read.
#include "AccountSetOpen.h"
#include "UserTexts.h"
#include "Utf8.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

TEST(AccountSetOpen, ARefusedNameOpensNothingAndLeavesTheOpenSetOpen)
{
    TempDir dir;
    const std::u16string books = dir.file("books.zep").u16string();
    WriteBytes(dir.file("books.zep"), "");
    const struct {
        const char16_t* path;
        std::u16string reason;
    } cases[] = {
        {u"", kNoAccountSetPath},
        {u":memory:", std::u16string(u":memory:: ") + kEngineMemoryName},
    };
    for (const auto& c : cases) {
        for (bool readOnly : {false, true}) {
            CppSQLite3DB db;
            ASSERT_EQ(OpenAccountSet(db, books), std::nullopt);
            db.execDML(u"create table if not exists t(a);");
            EXPECT_EQ(OpenAccountSet(db, c.path, readOnly), c.reason);
            ASSERT_TRUE(db.isOpen());
            EXPECT_EQ(db.execScalar(u"select count(*) from sqlite_master where name = 't'"), 1);
        }
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"books.zep"});
}

TEST(AccountSetOpen, AFileOpensAsTheWrapperOpensIt)
{
    TempDir dir;
    WriteBytes(dir.file("books.zep"), "");
    const std::u16string books = dir.file("books.zep").u16string();
    CppSQLite3DB db;
    ASSERT_EQ(OpenAccountSet(db, books), std::nullopt);
    db.execDML(u"create table t(a);");
    ASSERT_EQ(OpenAccountSet(db, books, true), std::nullopt);
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 0);
    EXPECT_THROW(db.execDML(u"insert into t values(1);"), CppSQLite3Exception);
    // A missing file fails in the engine's words and is not made.
    const std::u16string none = dir.file("none.zep").u16string();
    EXPECT_EQ(OpenAccountSet(db, none), none + u": unable to open database file");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"books.zep"});
}

// Every way an open fails leaves the set that was open as it was, on the
// same connection: still open, still writable, still the same file.
TEST(AccountSetOpen, AFailedOpenLeavesTheOpenSetOpen)
{
    TempDir dir;
    WriteBytes(dir.file("books.zep"), "");
    std::filesystem::create_directory(dir.file("folder.zep"));
    WriteBytes(dir.file("notes.zep"), "these are not the books\r\n");
    CppSQLite3DB db;
    ASSERT_EQ(OpenAccountSet(db, dir.file("books.zep").u16string()), std::nullopt);
    db.execDML(u"create table t(a);");
    for (const char* name : {"folder.zep", "missing.zep", "notes.zep"}) {
        for (bool readOnly : {false, true}) {
            SCOPED_TRACE(name);
            EXPECT_NE(OpenAccountSet(db, dir.file(name).u16string(), readOnly), std::nullopt);
            ASSERT_TRUE(db.isOpen());
            EXPECT_EQ(db.execDML(u"insert into t values(1);"), 1);
        }
    }
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 6);
}

// Opened for writing, the set keeps its journal file between statements;
// opening another set or closing removes it, and the host product's next
// connection finds the file in the engine's default mode, as before.
TEST(AccountSetOpen, TheJournalIsKeptOnlyWhileTheSetIsOpenForWriting)
{
    TempDir dir;
    WriteBytes(dir.file("books.zep"), "");
    WriteBytes(dir.file("other.zep"), "");
    // Not on Windows, where an open file cannot be deleted (the wrapper's
    // keepJournalWhileOpen): there nothing is kept.
#ifdef _WIN32
    constexpr bool kKept = false;
#else
    constexpr bool kKept = true;
#endif
    const auto with = [&](std::vector<std::string> names, const char* journal) {
        if (kKept)
            names.push_back(journal);
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto names = [&] { return dir.names(); };
    CppSQLite3DB db;
    ASSERT_EQ(OpenAccountSet(db, dir.file("books.zep").u16string()), std::nullopt);
    db.execDML(u"create table t(a); insert into t values(1);");
    EXPECT_EQ(names(), with({"books.zep", "other.zep"}, "books.zep-journal"));
    ASSERT_EQ(OpenAccountSet(db, dir.file("other.zep").u16string()), std::nullopt);
    db.execDML(u"create table o(a);");
    EXPECT_EQ(names(), with({"books.zep", "other.zep"}, "other.zep-journal"));
    // Read-only: nothing is written, nothing kept, and the set left before is closed.
    ASSERT_EQ(OpenAccountSet(db, dir.file("books.zep").u16string(), true), std::nullopt);
    EXPECT_EQ(names(), (std::vector<std::string>{"books.zep", "other.zep"}));
    db.close();
    for (const char* name : {"books.zep", "other.zep"}) {
        sqlite3* fresh = nullptr;
        ASSERT_EQ(sqlite3_open_v2(dir.file(name).u8string().c_str(), &fresh, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* vm = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(fresh, "pragma journal_mode", -1, &vm, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(vm), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(vm, 0)), "delete") << name;
        sqlite3_finalize(vm);
        sqlite3_close(fresh);
    }
}

// An account set made from `sql` (an empty file is an empty database).
void MakeSet(const std::filesystem::path& file, const char16_t* sql)
{
    WriteBytes(file, "");
    CppSQLite3DB db;
    ASSERT_EQ(OpenAccountSet(db, file.u16string()), std::nullopt);
    db.execDML(sql);
}

// The reason the front ends give for a failed open of `path`.
std::u16string ReasonForOpening(const std::u16string& path)
{
    CppSQLite3DB db;
    return OpenAccountSet(db, path).value_or(u"(opened)");
}

TEST(AccountSetOpen, AFailedOpenSaysWhyTheFileCannotBeRead)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.zep"));
    WriteBytes(dir.file("notes.zep"), "these are not the books\r\n");
    const struct {
        const char* name;
        std::u16string reason;
    } cases[] = {
        {"folder.zep", u"这是文件夹，不是数据库文件"},
        // What the engine says itself stays its own.
        {"missing.zep", u"unable to open database file"},
        {"notes.zep", u"file is not a database"},
    };
    for (const auto& c : cases) {
        const std::u16string path = dir.file(c.name).u16string();
        EXPECT_EQ(ToUtf8(ReasonForOpening(path)), ToUtf8(path + u": " + c.reason)) << c.name;
    }
}

#ifdef _WIN32
TEST(AccountSetOpen, AFileAnotherProgramHoldsIsNamedSo)
{
    TempDir dir;
    MakeSet(dir.file("data.zep"), u"create table t(a);");
    const std::u16string path = dir.file("data.zep").u16string();
    // Held as a program holds a file it shares with no one.
    HANDLE held = CreateFileW(dir.file("data.zep").wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ToUtf8(ReasonForOpening(path)), ToUtf8(path + u": " + kFileHeldByAnother));
    CloseHandle(held);
    EXPECT_EQ(ToUtf8(ReasonForOpening(path)), "(opened)");
}
#else
// Leaves the file's owner without its rights for the test's steps, also
// where the tests run as root (who reads anything): those steps then run
// as another user.
class WithoutReadRights {
public:
    explicit WithoutReadRights(const std::filesystem::path& file) : m_file(file)
    {
        chmod(file.parent_path().c_str(), 0755);
        chmod(file.c_str(), 0);
        if (geteuid() == 0)
            m_bWasRoot = seteuid(65534) == 0;
    }
    ~WithoutReadRights()
    {
        if (m_bWasRoot && seteuid(0) != 0)
            std::abort();
        chmod(m_file.c_str(), 0644);
    }

private:
    std::filesystem::path m_file;
    bool m_bWasRoot = false;
};

TEST(AccountSetOpen, AFileWithoutReadRightsIsNamedSo)
{
    TempDir dir;
    MakeSet(dir.file("data.zep"), u"create table t(a);");
    const std::u16string path = dir.file("data.zep").u16string();
    {
        WithoutReadRights locked(dir.file("data.zep"));
        EXPECT_EQ(ToUtf8(ReasonForOpening(path)), ToUtf8(path + u": " + kNoReadPermission));
    }
    EXPECT_EQ(ToUtf8(ReasonForOpening(path)), "(opened)");
}

TEST(AccountSetOpen, AReadThatFailsIsNamedAsAnInputOutputError)
{
    // Page 0 of the process's own memory: it opens, but reading it fails.
    EXPECT_EQ(UnreadableFileReason(u"/proc/self/mem"), std::u16string(kFileReadError));
}
#endif

TEST(AccountSetOpen, UnreadableFileReasonLeavesReadableMissingAndFoldersAlone)
{
    TempDir dir;
    WriteBytes(dir.file("data.zep"), "");
    for (const char* name : {"data.zep", "missing.zep", ""})
        EXPECT_EQ(UnreadableFileReason(dir.file(name).u16string()), std::nullopt) << name;
}

TEST(AccountSetOpen, AnEmptySetIsNotedAnyOtherIsNot)
{
    TempDir dir;
    WriteBytes(dir.file("empty.zep"), "");
    MakeSet(dir.file("view.zep"), u"create view v as select 1;");
    MakeSet(dir.file("books.zep"), u"create table t(a);");
    const struct {
        const char* name;
        std::u16string note;
    } cases[] = {
        {"empty.zep", kEmptyAccountSetNote},
        {"view.zep", kEmptyAccountSetNote},
        {"books.zep", u""},
    };
    for (const auto& c : cases) {
        CppSQLite3DB db;
        ASSERT_EQ(OpenAccountSet(db, dir.file(c.name).u16string()), std::nullopt);
        EXPECT_EQ(OpenedAccountSetNote(db), c.note) << c.name;
    }
}

}  // namespace
