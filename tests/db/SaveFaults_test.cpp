// Saving a script where it cannot be saved: the user is told which way it
// failed, and no half-written copy is ever left or reported as saved. (A
// missing folder, a folder in the file's place, a large text on a full disk
// and /dev/full are in ScriptFile_test.cpp.)
#include "ScriptFile.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The save as a user without root's power over file modes: natively, a root
// process saves from a child that has given up root; elsewhere nothing.
std::optional<SaveStatus> SaveAsOrdinaryUser(const fs::path& file, std::u16string_view text)
{
#ifndef _WIN32
    if (geteuid() == 0) {
        const pid_t child = fork();
        if (child == 0) {
            const uid_t nobody = 65534;
            if (setgid(nobody) != 0 || setuid(nobody) != 0)
                std::_Exit(100);
            std::_Exit(static_cast<int>(AppendScriptFile(file.u16string(), text)));
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 100)
            return std::nullopt;
        return static_cast<SaveStatus>(WEXITSTATUS(status));
    }
#endif
    const fs::path probe = file.parent_path() / "probe";
    WriteBytes(probe, "");
    fs::permissions(probe, fs::perms::owner_write, fs::perm_options::remove);
    const bool bound = !std::ofstream(probe, std::ios::binary | std::ios::app).is_open();
    fs::permissions(probe, fs::perms::owner_write, fs::perm_options::add);
    if (!bound)
        return std::nullopt;
    return AppendScriptFile(file.u16string(), text);
}

TEST(SaveScriptFaults, ReadOnlyFileIsNotOpenedAndKeepsItsText)
{
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);  // the other user must reach the file
    const fs::path file = dir.file("a.sql");
    WriteBytes(file, "old;");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::optional<SaveStatus> status = SaveAsOrdinaryUser(file, u"select 1;");
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    if (!status)
        GTEST_SKIP() << "no way to make a file read-only for this process (Wine run as root "
                        "keeps the read-only attribute as file modes, which root ignores)";
    EXPECT_EQ(*status, SaveStatus::NotOpened);
    EXPECT_EQ(ReadBytes(file), "old;");
}

// A short text is held in the stream's buffer and only written when the file
// is flushed: that late failure must undo the part that got written too.
TEST(SaveScriptFaults, ShortTextFailingAtTheFlushLeavesTheFileAsItWas)
{
#ifdef _WIN32
    GTEST_SKIP() << "the file size limit is a POSIX resource limit";
#else
    struct Case {
        const char* what;
        rlim_t limit;
    } cases[] = {
        {"no room at all", 4},
        {"room for three bytes of the text", 7},
        {"room for all but the last byte", 4 + 13 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir.file("a.sql"), "old;");
        SaveStatus status = SaveStatus::Saved;
        {
            FileSizeLimit full(c.limit);
            status = AppendScriptFile(dir.file("a.sql").u16string(), u"select 1;");
        }
        EXPECT_EQ(status, SaveStatus::WriteFailed);
        EXPECT_EQ(ReadBytes(dir.file("a.sql")), "old;");
    }
#endif
}

}  // namespace
