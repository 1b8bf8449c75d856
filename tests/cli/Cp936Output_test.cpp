// Redirected output in code page 936 on request: the bytes PowerShell 5 and
// `more` expect, characters the code page lacks as '?', and the option
// taken out of the arguments wherever it stands.
#include "Cp936Output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Writes UTF-8 through a Cp936Stream set over a string stream's buffer and compares the code page
// 936 bytes that reach it, first whole and then one byte at a time. The last test checks that
// TakeCp936Option removes the option from the argument list in place and returns whether it was
// there.
TEST(Cp936Output, WritesTheProgramsUtf8AsCodePage936)
{
    const struct {
        const char* what;
        std::string utf8;
        std::string cp936;
    } cases[] = {
        {"ASCII and CR LF as they are", "select 1; 执行成功。\r\n", "select 1; \xD6\xB4\xD0\xD0\xB3\xC9\xB9\xA6\xA1\xA3\r\n"},
        {"Chinese", "测试", "\xB2\xE2\xCA\xD4"},
        {"a character the code page lacks", "a\xF0\x9F\x98\x80" "b", "a?b"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringstream target;
        {
            // Works on target's buffer, so target has to outlive it. The block ends before the
            // comparison, which therefore includes whatever the destructor writes.
            Cp936Stream cp936(target.rdbuf());
            cp936.stream() << c.utf8;
            cp936.stream().flush();
            EXPECT_TRUE(cp936.stream());
        }
        EXPECT_EQ(target.str(), c.cp936);
    }
}

TEST(Cp936Output, ACharacterCutBetweenTwoWritesArrivesWhole)
{
    std::stringstream target;
    Cp936Stream cp936(target.rdbuf());
    const std::string text = "测试";  // E6 B5 8B E8 AF 95
    // The flushes after E6 and B5 must put out nothing; B2 E2 can come only once 8B completes the
    // character.
    for (char byte : text) {
        cp936.stream().put(byte);
        cp936.stream().flush();
    }
    // The stream is still alive here, so the last flush alone must have delivered everything.
    EXPECT_EQ(target.str(), "\xB2\xE2\xCA\xD4");
}

TEST(Cp936Output, TheOptionIsTakenWhereverItStands)
{
    const struct {
        std::vector<std::u16string> args;
        bool found;
        std::vector<std::u16string> rest;
    } cases[] = {
        {{u"run", u"x.sql"}, false, {u"run", u"x.sql"}},
        {{u"--cp936", u"run", u"x.sql"}, true, {u"run", u"x.sql"}},
        {{u"run", u"--db", u"a.zep", u"x.sql", u"--cp936"}, true, {u"run", u"--db", u"a.zep", u"x.sql"}},
        {{u"check", u"--cp936936"}, false, {u"check", u"--cp936936"}},
    };
    for (const auto& c : cases) {
        // A copy, because the call edits its argument and the table is const.
        std::vector<std::u16string> args = c.args;
        EXPECT_EQ(TakeCp936Option(args), c.found);
        EXPECT_EQ(args, c.rest);
    }
}

}  // namespace
