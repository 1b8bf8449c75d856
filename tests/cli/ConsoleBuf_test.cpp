// UTF-8 to a console's UTF-16 and back, with the console's calls replaced
// by recorders.
#include "ConsoleBuf.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <istream>
#include <ostream>
#include <vector>

namespace {

// Drives the two console buffers through ordinary streams, with lambdas in place of the console's
// write and read calls. The output cases send UTF-8 in pieces, flushing after each, and compare
// the UTF-16 the lambda gathered. The input cases hand out prepared UTF-16 reads and compare the
// UTF-8 drained from an istream, along with the number of reads asked for. Each table row has a
// label, which PrintTo prints and CaseName turns into part of the test's name.
std::string CaseName(std::string what)
{
    // googletest accepts only ASCII letters, digits and underscores here, so "not UTF-8" becomes
    // "not_UTF_8". Labels of one table must still differ after this, as test names have to be
    // unique.
    for (char& c : what)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return what;
}

struct WriteCase {
    const char* what;
    std::vector<std::string> writes;  // each one written and flushed
    std::u16string shown;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.what;
}

class Utf16OutBufTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(Utf16OutBufTest, ShowsWholeCharactersHoweverTheBytesAreCut)
{
    // Outlives the buffer, whose destructor may still write. In "cut at the end" the flush has to
    // hold E6 B5 back, since more bytes could follow; they become two U+FFFD only when the buffer
    // goes.
    std::u16string shown;
    {
        Utf16OutBuf buf([&](std::u16string_view t) {
            shown += t;
            return true;
        });
        std::ostream out(&buf);
        for (const std::string& w : GetParam().writes)
            out << w << std::flush;
        EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(shown, GetParam().shown);
}

// In the last case the first E6 waits after its flush; the second E6 cannot continue it, so one
// U+FFFD comes out and 测 follows whole.
INSTANTIATE_TEST_SUITE_P(
    Writes, Utf16OutBufTest,
    ::testing::Values(
        WriteCase{"whole", {"执行成功。\r\nt \r\n"}, u"执行成功。\r\nt \r\n"},
        WriteCase{"byte by byte", {"\xE6", "\xB5", "\x8B", "\xE8\xAF", "\x95"}, u"测试"},
        WriteCase{"four bytes cut", {"a\xF0\x9F", "\x98\x80"}, u"a\U0001F600"},
        WriteCase{"not UTF-8", {"\xFF" "a\x80"}, u"\uFFFD" "a\uFFFD"},
        WriteCase{"cut at the end", {"a\xE6\xB5"}, u"a\uFFFD\uFFFD"},
        WriteCase{"a lead byte after a cut one", {"\xE6", "\xE6\xB5\x8B"}, u"\uFFFD测"}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST(Utf16OutBuf, MoreThanItsBufferInOneWriteArrivesWhole)
{
    // 3-byte characters across a buffer whose size is no multiple of 3.
    std::string text;
    std::u16string wanted;
    for (int i = 0; i < 5000; ++i)
        text += "测", wanted += u"测";
    std::u16string shown;
    // Tells a character cut at the buffer's edge, which would show as U+FFFD, from text lost or
    // repeated.
    bool marks = false;
    {
        Utf16OutBuf buf([&](std::u16string_view t) {
            marks = marks || t.find(u'\uFFFD') != t.npos;
            shown += t;
            return true;
        });
        std::ostream(&buf) << text;
    }
    EXPECT_EQ(shown, wanted);
    EXPECT_FALSE(marks);
}

TEST(Utf16OutBuf, AConsoleThatRefusesTextFailsTheStream)
{
    Utf16OutBuf buf([](std::u16string_view) { return false; });
    std::ostream out(&buf);
    out << "校验账户数据完成！\n" << std::flush;
    EXPECT_TRUE(out.bad());
}

struct ReadCase {
    const char* what;
    std::vector<std::u16string> reads;  // what each console read returns
    std::string text;
    size_t readsMade;  // the console is not asked again after the end
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.what;
}

class Utf8InBufTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Utf8InBufTest, GivesUtf8UpToTheEnd)
{
    // The two part once the reads run out: {"a", "b"} takes three calls, the third returning 0 for
    // the end of the input.
    size_t next = 0, calls = 0;
    Utf8InBuf buf([&](char16_t* b, size_t size) {
        ++calls;
        if (next == GetParam().reads.size())
            return size_t{0};
        const std::u16string& r = GetParam().reads[next++];
        EXPECT_LE(r.size(), size);
        return r.copy(b, size);
    });
    std::istream in(&buf);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(calls, GetParam().readsMade);
}

// D83D and DE00 from separate reads must join into U+1F600, while a D83D with nothing after it
// becomes U+FFFD, EF BF BD in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Reads, Utf8InBufTest,
    ::testing::Values(
        ReadCase{"lines then Ctrl+Z", {u"select '测试';\r\n", u"-- 完\r\n", u"\x1A\r\n", u"x"},
                 "select '测试';\r\n-- 完\r\n", 3},
        ReadCase{"Ctrl+Z within a line", {u"ab\x1A" u"cd\r\n", u"x"}, "ab", 1},
        ReadCase{"the end of the input", {u"a", u"b"}, "ab", 3},
        ReadCase{"nothing", {}, "", 1},
        ReadCase{"a pair cut between reads", {u"\xD83D", u"\xDE00!"}, "\xF0\x9F\x98\x80!", 3},
        ReadCase{"half a pair at the end", {u"a\xD83D"}, "a\xEF\xBF\xBD", 2}),
    [](const auto& info) { return CaseName(info.param.what); });

}  // namespace
