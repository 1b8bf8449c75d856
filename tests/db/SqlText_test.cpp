#include "DefaultDatabase.h"
#include "SqlText.h"
#include "Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlText, TrimRemovesUnicodeWhiteSpaceOnly)
{
    EXPECT_EQ(TrimSpace(u" \t\r\n\v\f\u3000\u00A0a b\u3000\r\n"), u"a b");
    EXPECT_EQ(TrimSpace(u"\u200Bx\uFEFF"), u"\u200Bx\uFEFF");  // zero-width: not blanks
    EXPECT_EQ(TrimSpace(u" \r\n "), u"");
}

TEST(SqlText, UpperPrefixTouchesAsciiLettersOnly)
{
    EXPECT_EQ(UpperPrefix(u"select * from t", 6), u"SELECT");
    EXPECT_EQ(UpperPrefix(u"s\u017Flect", 6), u"S\u017FLECT");  // long s stays
    EXPECT_EQ(UpperPrefix(u"sel", 6), u"SEL");
}

TEST(SqlText, FormatFillsConversionsInOrder)
{
    EXPECT_EQ(FormatSql(u"values ('%s',%.08lf,%d) %%Y-%%m", {u"a", u"0.00000000", u"7"}),
              u"values ('a',0.00000000,7) %Y-%m");
    EXPECT_EQ(QuoteText(u"2010-01-01' or '1'='1"), u"2010-01-01'' or ''1''=''1");
    EXPECT_EQ(FormatFixed(0, 8), u"0.00000000");
    EXPECT_EQ(FormatFixed(-12.345, 2), u"-12.35");
    EXPECT_EQ(FormatFixed(2.675, 2), u"2.67");  // the binary value lies below .675
    EXPECT_EQ(FormatInt(-2147483647 - 1), u"-2147483648");
}

TEST(DefaultDatabase, PathFromRunAppPath)
{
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
    EXPECT_EQ(ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

}  // namespace
