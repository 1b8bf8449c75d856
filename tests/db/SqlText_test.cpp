/*
 * Checks the text helpers mostly with small tables of inputs and exact results: trimming with two
 * different sets of blanks, filling and quoting SQL text, finding the default database's path, and
 * converting to and from UTF-8. Helpers with a UTF-16 and a UTF-8 form get the same cases in both,
 * since the two must agree.
 */
#include "DefaultDatabase.h"
#include "SqlText.h"
#include "Utf8.h"

#include <gtest/gtest.h>

namespace {

// This wider set of blanks must not be used on statements, where the engine takes some of these
// characters as part of a name.
TEST(SqlText, TrimRemovesUnicodeWhiteSpaceOnly)
{
    const struct {
        std::u16string text, trimmed;
    } cases[] = {
        {u" \t\r\n\v\f\u3000\u00A0a b\u3000\r\n", u"a b"},
        {u"\u200Bx\uFEFF", u"\u200Bx\uFEFF"},  // zero-width: not blanks
        {u" \r\n ", u""},
        {u"\u0085\u1680\u2000\u200A\u2028\u2029\u202F\u205F中\u00A0文\u2029", u"中\u00A0文"},
        {u"\u00C0\u3001", u"\u00C0\u3001"},  // neighbours of blanks
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimSpace(c.text), c.trimmed);
        // The UTF-8 form trims the same characters.
        EXPECT_EQ(TrimSpaceView(ToUtf8(c.text)), ToUtf8(c.trimmed));
    }
    // E3 80 are the first two bytes of U+3000, and 80 alone is a stray continuation byte. Trimming
    // must look at whole characters, or it would eat parts of others.
    EXPECT_EQ(TrimSpaceView("\x80 a \xE3\x80"), "\x80 a \xE3\x80");  // cut bytes are no blanks
}

TEST(SqlText, StatementsLoseOnlyTheEnginesBlanks)
{
    // The vertical tab is in the kept group: SQLite skips space, tab, LF, FF and CR, but not \v.
    const struct {
        std::u16string text, trimmed;
    } cases[] = {
        {u" \t\r\n\fa b \t\r\n\f", u"a b"},
        {u"\u3000drop table 客户\u3000", u"\u3000drop table 客户\u3000"},
        {u"\v\u00A0\u2029x\u0085", u"\v\u00A0\u2029x\u0085"},
        {u"\r\n", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimEngineBlanks(c.text), c.trimmed);
        EXPECT_EQ(TrimEngineBlanks(ToUtf8(c.text)), ToUtf8(c.trimmed));
        // The ';' is added even when nothing is left after trimming, so blank text gives ";"
        // alone.
        EXPECT_EQ(FormStatement(c.text), c.trimmed + u";");
    }
}

TEST(SqlText, FormatFillsConversionsInOrder)
{
    // Arguments arrive as finished text, so %.08lf inserts its string as given, and %% becomes a
    // single %.
    EXPECT_EQ(FormatSql(u"values ('%s',%.08lf,%d) %%Y-%%m", {u"a", u"0.00000000", u"7"}),
              u"values ('a',0.00000000,7) %Y-%m");
    // Doubles each quote but adds none around the text; the format has to supply those.
    EXPECT_EQ(QuoteText(u"2010-01-01' or '1'='1"), u"2010-01-01'' or ''1''=''1");
    EXPECT_EQ(FormatFixed(0, 8), u"0.00000000");
    // The binary value of 12.345 lies just above it, so this one rounds away from zero.
    EXPECT_EQ(FormatFixed(-12.345, 2), u"-12.35");
    EXPECT_EQ(FormatFixed(2.675, 2), u"2.67");  // the binary value lies below .675
    // Written as a difference because 2147483648 doesn't fit an int, so its negation would not be
    // an int either.
    EXPECT_EQ(FormatInt(-2147483647 - 1), u"-2147483648");
}

TEST(DefaultDatabase, PathFromRunAppPath)
{
    // Everything after the last backslash gives way to the database's name, and without a
    // backslash the name stands alone.
    struct Case {
        const char16_t* value;
        const char16_t* path;
    } cases[] = {
        {u"C:\\Program Files\\账务\\Acct.exe", u"C:\\Program Files\\账务\\data.zep"},
        {u"C:\\Acct\\", u"C:\\Acct\\data.zep"},
        {u"Acct.exe", u"data.zep"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultDbPathFromRunAppPath(c.value), c.path);
}

TEST(Utf8, RoundTripAndReplacement)
{
    const std::u16string text = u"数据工坊 a\U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    // Overlong, surrogate, cut-off and stray bytes each give one U+FFFD.
    EXPECT_EQ(FromUtf8("\xC0\xAF|\xED\xA0\x80|\xE6\x95|\x80"),
              u"\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD\uFFFD|\uFFFD");
    // The hex escape ends at x, which leaves an unpaired surrogate before it; EF BF BD is U+FFFD
    // in UTF-8.
    EXPECT_EQ(ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

TEST(Utf8, AppendedForms)
{
    std::string out = "x";
    // A surrogate pair makes it return false. What out holds then isn't checked, so it is set
    // again before the next use.
    EXPECT_FALSE(AppendUtf8WithoutSurrogates(out, u"a\U0001F600"));
    out = "x";
    EXPECT_TRUE(AppendUtf8WithoutSurrogates(out, u"数据 a"));
    EXPECT_EQ(out, "x数据 a");
    out = "x";
    // The first three bytes are a whole character, FF is never valid, and E6 95 is cut off by the
    // '|': three replacements in all.
    AppendValidUtf8(out, "\xE6\x95\xB0\xFF\xE6\x95|");
    EXPECT_EQ(out, "x数\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|");
    EXPECT_EQ(ValidUtf8("a\xE6\x95\xB0"), "a\xE6\x95\xB0");
    EXPECT_EQ(ValidUtf8("a\xE6\x95"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    // Bad bytes after, inside and at the end of runs of eight ASCII bytes.
    EXPECT_EQ(ValidUtf8("abcdefgh\xFFijklmnop"), "abcdefgh\xEF\xBF\xBDijklmnop");
    // The bad byte is the twelfth, so it falls inside the second group of eight.
    EXPECT_EQ(ValidUtf8("abcdefghijk\x80mnop"), "abcdefghijk\xEF\xBF\xBDmnop");
    EXPECT_EQ(ValidUtf8("abcdefghijklmno\xE6"), "abcdefghijklmno\xEF\xBF\xBD");
    // Longer than any buffer inside, with a character astride every edge.
    std::u16string text;
    // Every seven rounds add 19 bytes of UTF-8, an odd length, so the long characters drift across
    // block edges. The whole comes to 8145 bytes.
    for (int i = 0; i < 3000; ++i)
        text += i % 7 ? u"ab" : u"数\U0001F600";
    out.clear();
    AppendUtf8(out, text);
    EXPECT_EQ(FromUtf8(out), text);
}

}  // namespace
