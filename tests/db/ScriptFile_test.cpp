// Script files: code page 936 and UTF-16 in, one statement per line out;
// the editor's text appended to a file in code page 936.
#include "Cp936.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "Utf8.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// "中文" in code page 936.
const std::string kChinese936 = "\xD6\xD0\xCE\xC4";

std::u16string unit(char16_t c) { return std::u16string(1, c); }

// --- Code page 936 ---------------------------------------------------------

struct DecodeCase {
    // Passed to SCOPED_TRACE, so a failure names the row of the table it came from.
    const char* what;
    // Rows with zero bytes must pass std::string an explicit length, as a plain literal would be
    // cut at its first zero.
    std::string bytes;
    std::u16string text;
};

TEST(Cp936, DecodesValidTextAndMarksEveryBadByte)
{
    // A lead byte without a valid second byte is marked alone, and the byte after it is read
    // afresh: 81 20 78 gives U+FFFD, a blank and x, so a following blank, digit or quote is not
    // swallowed. Literals such as "a\xFF" "b" are split because a hex escape takes in every hex
    // digit that follows, and \xFFb would be one escape.
    const DecodeCase cases[] = {
        {"ASCII and Chinese", "a " + kChinese936, u"a 中文"},
        {"0x80 is the euro sign", "\x80", u"€"},
        {"GBK extension pairs", "\x81\x40\x81\x80\xFE\x4F\xA8\x95", u"\u4E02\u4E90\uFA29\u301E"},
        {"punctuation row", "\xA1\xA1\xA1\xA4\xA1\xAA", u"\u3000\u00B7\u2014"},
        {"0xFF", "a\xFF" "b", u"a\uFFFDb"},
        {"lead byte before a blank", "\x81 x", u"\uFFFD x"},
        {"lead byte before a digit", "\x81" "0", u"\uFFFD0"},
        {"lead byte before DEL", "\x81\x7F", u"\uFFFD\x7F"},
        {"lead byte before 0xFF", "\xD6\xFF", u"\uFFFD\uFFFD"},
        {"lead byte cut off at the end", "ab\xD6", u"ab\uFFFD"},
        {"empty", "", u""},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeCp936(c.bytes), c.text);
    }
}

TEST(Cp936, EncodesOnlyWhatHasACp936Form)
{
    // The same text and bytes as the first decoding row, read the other way.
    EXPECT_EQ(EncodeCp936(u"a 中文"), "a " + kChinese936);
    // The euro sign takes the single byte 80, the other three characters two bytes each, seven
    // bytes in all.
    EXPECT_EQ(EncodeCp936(u"€\u00B7\u2014\u00E9"), std::string("\x80\xA1\xA4\xA1\xAA\xA8\xA6"));
    // A zero is an ordinary character here. It must give one zero byte rather than end the text,
    // hence the explicit counts on both sides.
    EXPECT_EQ(EncodeCp936(unit(u'\0')), std::string(1, '\0'));
    EXPECT_EQ(EncodeCp936(u""), std::string());

    // One character without a form makes the whole result nullopt, even between encodable ones as
    // in a, D800, b. No substitute character is written, so a caller can refuse to save instead of
    // storing changed text. U+FFFD is in the list too: text with marked bytes cannot go back to
    // code page 936.
    const std::u16string unencodable[] = {
        u"x\U0001F600",      // beyond the BMP
        u"\u0E01",           // Thai
        u"\u00C0",           // Latin with grave
        u"\u30FB",           // katakana middle dot
        u"\uFFFD",           // what a bad byte was loaded as
        u"\uF8F5",           // Windows' private-use stand-in for 0xFF
        u"a" + unit(0xD800) + u"b",  // unpaired high surrogate
        u"a" + unit(0xDC00),         // unpaired low surrogate
        u"a" + unit(0xD800),         // high surrogate at the end
    };
    for (const std::u16string& text : unencodable) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(EncodeCp936(text), std::nullopt);
    }
}

TEST(Cp936, LongTextCrossesEveryChunkBoundaryIntact)
{
    // An odd offset makes pairs straddle any power-of-two chunk boundary; the
    // bad bytes sit deep inside the text, after the first megabyte.
    std::string bytes = "a";
    std::u16string text = u"a";
    // Each round adds four bytes and two characters, so the text grows to about 2.4 million bytes.
    for (int i = 0; i < 600000; ++i) {
        bytes += kChinese936;
        text += u"中文";
        // By now 1 + 4 * 300001 = 1,200,005 bytes come before this point. FF is bad by itself, and
        // D6 is bad because ';' is no second byte, so two marks appear and the ';' survives.
        if (i == 300000) {
            bytes += "\xFF\xD6;";
            text += u"\uFFFD\uFFFD;";
        }
    }
    // A lead byte as the very last byte: no later chunk brings its second half, so it has to be
    // marked when the input ends.
    bytes += "\xD6";
    text += u"\uFFFD";

    EXPECT_EQ(DecodeCp936(bytes), text);
    // The encoder refuses U+FFFD, so the damage is taken out of both sides before going back: the
    // cut-off lead byte at the end, and the two bad bytes in the middle, whose ';' stays.
    // Searching for FF finds the right place because none of the bytes D6 D0 CE C4 is FF.
    text.pop_back();
    text.erase(text.find(u'\uFFFD'), 2);
    bytes.pop_back();
    bytes.erase(bytes.find('\xFF'), 2);
    EXPECT_EQ(EncodeCp936(text), bytes);
}

// --- Decoding a script file --------------------------------------------------

TEST(ScriptBytes, MarkChoosesUtf16ElseCodePage936)
{
    // A mark decides first. Without one, the UTF-8 and code page 936 readings are weighed against
    // each other. Sequences UTF-8 forbids do not count as UTF-8: C0 AF is read as one code page
    // 936 pair, and ED A0 80 as a pair followed by the euro byte 80. A UTF-16 text with an odd
    // last byte gets one U+FFFD for that byte.
    const DecodeCase cases[] = {
        {"FF FE", std::string("\xFF\xFE" "a\0\x2D\x4E", 6), u"a中"},
        {"FE FF, big-endian", std::string("\xFE\xFF" "\0a\x4E\x2D", 6), u"a中"},
        {"FE FF with an odd last byte", std::string("\xFE\xFF" "\0a\x4E", 5), u"a\uFFFD"},
        {"UTF-8 mark, removed", "\xEF\xBB\xBF" "select '\xE7\x8E\xB0\xE9\x87\x91';", u"select '现金';"},
        {"UTF-8 mark before ASCII", "\xEF\xBB\xBF" "CREATE TABLE t(a);", u"CREATE TABLE t(a);"},
        {"UTF-8 mark, a bad byte after it", "\xEF\xBB\xBF" "a\xFF", u"a\uFFFD"},
        {"UTF-8 without a mark", "select '\xE7\x8E\xB0\xE9\x87\x91';", u"select '现金';"},
        {"UTF-8 beyond the BMP", "'\xF0\x9F\x98\x80'", u"'\U0001F600'"},
        {"code page 936 that is no UTF-8", "select '\xCF\xD6\xBD\xF0';", u"select '现金';"},
        {"UTF-8 but two bytes, and no code page 936 either", "'\xE7\x8E\xB0' \xD6", u"'现' \uFFFD"},
        {"an overlong form is no UTF-8", "\xC0\xAF", u"\u8721"},
        {"an encoded surrogate is no UTF-8", "\xED\xA0\x80", u"\u980E€"},
        {"UTF-16 with an odd last byte", std::string("\xFF\xFE" "a\0b", 5), u"a\uFFFD"},
        {"only the mark", "\xFF\xFE", u""},
        {"no mark", kChinese936 + ";", u"中文;"},
        {"mark only at the start counts", "a\xFF\xFE", u"a\uFFFD\uFFFD"},
        {"one byte has no mark", "\xFF", u"\uFFFD"},
        {"one ASCII byte", "a", u"a"},
        {"empty", "", u""},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeScriptBytes(c.bytes), c.text);
    }
}

TEST(ScriptBytes, UnmarkedEncodingRule)
{
    // The rule alone: the UTF-8 tally (bytes of well-formed characters
    // beyond ASCII, bytes that start none) and whether the bytes are
    // well-formed code page 936.
    const struct {
        // With code page 936 possible, the share of bad bytes beyond ASCII decides: 19 good and 1
        // bad is 1 in 20, just within the limit, while 18 and 1 is 1 in 19 and over it. The row of
        // 38 and 2 shows that the ratio counts, not the number of bad bytes.
        size_t good, bad;
        // When false, the rows expect UTF-8 whatever the tally says, even for 40 good and 7 bad,
        // where the share alone would be too high.
        bool cp936;
        ScriptEncoding chosen;
    } cases[] = {
        {0, 0, true, ScriptEncoding::Cp936},    // ASCII
        {6, 0, true, ScriptEncoding::Utf8},     // well-formed UTF-8, also when GBK reads it
        {6, 0, false, ScriptEncoding::Utf8},
        {0, 1, false, ScriptEncoding::Utf8},    // valid in neither
        {40, 7, false, ScriptEncoding::Utf8},
        {19, 1, true, ScriptEncoding::Utf8},    // one bad byte in twenty beyond ASCII
        {38, 2, true, ScriptEncoding::Utf8},
        {18, 1, true, ScriptEncoding::Cp936},   // more than that: code page 936
        {0, 1, true, ScriptEncoding::Cp936},
        {4, 6, true, ScriptEncoding::Cp936},    // how GBK Chinese reads as UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.good << " good, " << c.bad << " bad, cp936 " << c.cp936);
        // The braces fill the tally by position, good before bad; swapping them would still
        // compile and turn the rule round.
        EXPECT_EQ(ChooseUnmarkedEncoding({c.good, c.bad}, c.cp936), c.chosen);
    }
}

TEST(ScriptBytes, GbkStaysGbkAndAStrayByteNeverMakesUtf8Gbk)
{
    // Chinese in code page 936: most of its pairs start no UTF-8 character.
    const std::string gbk = "insert into \xBF\xCD\xBB\xA7(\xC3\xFB\xB3\xC6) values('\xD5\xC5\xC8\xFD');\r\n"
                            "-- \xCF\xFA\xCA\xDB\xB5\xA5\xBE\xDD\r\n"
                            "update SaleBills set \xB1\xB8\xD7\xA2='\xCF\xD6\xBD\xF0\xCA\xD5\xBF\xEE';\r\n";
    // No encoding is told, so the choice rests on the bytes alone. A choice of UTF-8 would show in
    // both the text and the count of unread bytes.
    const DecodedScript fromGbk = DecodeScript(gbk);
    EXPECT_EQ(fromGbk.detected.encoding, ScriptEncoding::Cp936);
    EXPECT_EQ(fromGbk.text, u"insert into 客户(名称) values('张三');\r\n-- 销售单据\r\n"
                            u"update SaleBills set 备注='现金收款';\r\n");
    EXPECT_EQ(fromGbk.unread.count, 0u);

    const struct {
        const char* what;
        std::string bytes;
        std::u16string text;
        // Count covers all unread bytes, while line and column give the place of the first. Both
        // start at 1, and the column counts bytes, not characters: in the second row "-- " and
        // three Chinese characters take 3 + 3 * 3 = 12 bytes, so the stray byte is at 13. A mark
        // is not counted, as the last row shows: 00 and 61 are columns 1 and 2, and 4E is column
        // 3.
        size_t count, line, column;
        // The first unread byte itself. In the third row D5, C5 and FF are all unread, and D5 is
        // the one reported.
        unsigned value;
    } cases[] = {
        {"a Latin-1 byte in a comment: valid in neither",
         "select '\xE5\xBC\xA0\xE4\xB8\x89';\n-- caf\xE9\nselect 2;", u"select '张三';\n-- caf\uFFFD\nselect 2;",
         1, 2, 7, 0xE9},
        {"a stray byte that code page 936 would pair: still UTF-8",
         "-- \xE5\xA4\x87\xE6\xB3\xA8\xEF\xBC\x9A\xE9\xE5\xBC\xA0\xE4\xB8\x89\nselect '\xE5\xBC\xA0\xE4\xB8\x89';\n",
         u"-- 备注：\uFFFD张三\nselect '张三';\n", 1, 1, 13, 0xE9},
        {"code page 936 with a bad byte: valid in neither", "select '\xD5\xC5';\r\nselect '\xFF';",
         u"select '\uFFFD\uFFFD';\r\nselect '\uFFFD';", 3, 1, 9, 0xD5},
        {"UTF-8 mark, bad bytes after it", "\xEF\xBB\xBF" "a\r\nb\xFF\xFE", u"a\r\nb\uFFFD\uFFFD", 2, 2, 2, 0xFF},
        {"UTF-16 cut off after an odd byte", std::string("\xFF\xFE" "a\0\n\0b\0c", 9), u"a\nb\uFFFD", 1, 2, 3, 0x63},
        {"UTF-16BE cut off", std::string("\xFE\xFF" "\0a\x4E", 5), u"a\uFFFD", 1, 1, 3, 0x4E},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Text and position are checked together: a decoder may produce the right replacement
        // characters and still lose count of lines or bytes on the way.
        const DecodedScript decoded = DecodeScript(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.unread.count, c.count);
        EXPECT_EQ(decoded.unread.line, c.line);
        EXPECT_EQ(decoded.unread.column, c.column);
        EXPECT_EQ(decoded.unread.value, c.value);
    }
    // The rows are taken by their index, so a row put in before them changes which message is
    // expected. Row 0 has one unread byte and gets the plain sentence.
    EXPECT_EQ(UnreadBytesText(DecodeScript(cases[0].bytes).unread, ScriptEncoding::Utf8),
              u"第 2 行第 7 个字节（0xE9）无法按 UTF-8 读取，已显示为 U+FFFD。");
    // With more than one unread byte the sentence still names the first and adds the total, here
    // 3.
    EXPECT_EQ(UnreadBytesText(DecodeScript(cases[2].bytes).unread, ScriptEncoding::Utf8),
              u"第 1 行第 9 个字节（0xD5）无法按 UTF-8 读取，已显示为 U+FFFD（共 3 个字节无法读取）。");
    // With nothing unread the text is empty, so a caller can use emptiness as "nothing to tell".
    EXPECT_EQ(UnreadBytesText(UnreadBytes{}, ScriptEncoding::Utf8), u"");
}

TEST(ScriptBytes, AToldEncodingDecidesAndSkipsOnlyItsOwnMark)
{
    const std::string gbkWithBadByte = "select '\xD5\xC5';\r\nselect '\xFF';";
    const DecodedScript gbk = DecodeScript(gbkWithBadByte, ScriptEncoding::Cp936);
    EXPECT_EQ(gbk.text, u"select '张';\r\nselect '\uFFFD';");
    EXPECT_EQ(gbk.unread.count, 1u);
    EXPECT_EQ(gbk.unread.line, 2u);
    EXPECT_EQ(gbk.unread.column, 9u);
    EXPECT_EQ(UnreadBytesText(gbk.unread, ScriptEncoding::Cp936),
              u"第 2 行第 9 个字节（0xFF）无法按 GBK 读取，已显示为 U+FFFD。");

    // The mark of the told encoding is dropped from the text; the unmarked UTF-16 inputs further
    // down show that it may also be absent.
    EXPECT_EQ(DecodeScript("\xEF\xBB\xBF" "a", ScriptEncoding::Utf8).text, u"a");
    EXPECT_EQ(DecodeScript(std::string("\xFF\xFE" "a\0", 4), ScriptEncoding::Utf16LE).text, u"a");
    EXPECT_EQ(DecodeScript(std::string("a\0b\0", 4), ScriptEncoding::Utf16LE).text, u"ab");
    EXPECT_EQ(DecodeScript(std::string("\0a", 2), ScriptEncoding::Utf16BE).text, u"a");
    // A told encoding is not overruled by the bytes: this is a valid code page 936 pair, yet it is
    // read as UTF-8 and both bytes are marked.
    EXPECT_EQ(DecodeScript("\xD6\xD0", ScriptEncoding::Utf8).text, u"\uFFFD\uFFFD");

    // Names are matched without regard to case: lower and upper case both occur here.
    EXPECT_EQ(ScriptEncodingNamed(u"utf-8"), ScriptEncoding::Utf8);
    EXPECT_EQ(ScriptEncodingNamed(u"GBK"), ScriptEncoding::Cp936);
    EXPECT_EQ(ScriptEncodingNamed(u"utf-16le"), ScriptEncoding::Utf16LE);
    EXPECT_EQ(ScriptEncodingNamed(u"UTF-16BE"), ScriptEncoding::Utf16BE);
    // An unknown name gives nothing rather than a default, so a mistyped encoding can be reported
    // instead of silently choosing another.
    EXPECT_EQ(ScriptEncodingNamed(u"latin1"), std::nullopt);
}

TEST(ScriptBytes, TheFirstCharacterAnEncodingLacksIsNamedWithItsLine)
{
    const struct {
        std::u16string text;
        ScriptEncoding encoding;
        std::u16string said;  // empty: the encoding holds it all
    } cases[] = {
        {u"select 1;\r\nselect '\U0001F600';", ScriptEncoding::Cp936,
         u"第 2 行的字符“\U0001F600”（U+1F600）无法以 GBK 保存。"},
        {u"a\nb\rc\r\n'\uFFFD'", ScriptEncoding::Cp936, u"第 4 行的字符“\uFFFD”（U+FFFD）无法以 GBK 保存。"},
        {u"x" + unit(0xD800) + u"y", ScriptEncoding::Utf8, u"第 1 行的字符（U+D800）无法以 UTF-8 保存。"},
        {u"select '中文';", ScriptEncoding::Cp936, u""},
        {u"x" + unit(0xD800), ScriptEncoding::Utf16LE, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // An empty result means the encoding can hold the whole text; otherwise the finding
        // carries what the message needs, and the encoding is passed again for its name.
        const std::optional<Unencodable> lacking = FirstUnencodable(c.text, c.encoding);
        EXPECT_EQ(lacking ? UnencodableText(*lacking, c.encoding) : u"", c.said);
    }
}

// --- Lines to editor text ----------------------------------------------------

struct RewriteCase {
    // Names the row in a failure.
    const char* what;
    std::u16string file;
    std::u16string editor;
};

TEST(RewriteScriptLines, EveryStatementEndingOnALineGetsALineOfItsOwn)
{
    // A ';' that ends a statement ends its line too, and blanks around the statement go: "  a
    // ;\tb;\f\n" becomes "a;" and "b;", with the form feed dropped. A ';' with nothing before it
    // disappears, but one after a comment line stays, because that comment is text the ';' ends.
    // Lines without an ending ';' keep their blanks.
    const RewriteCase cases[] = {
        {"two statements on a line",
         u"insert into t values('中文');insert into t values(2);\n",
         u"insert into t values('中文');\r\ninsert into t values(2);\r\n"},
        {"statements trimmed, also before their ';'", u"  a ;\tb;\f\n", u"a;\r\nb;\r\n"},
        // Other blanks are name characters to the engine: they stay.
        {"only the engine's blanks trimmed", u"drop table 客户\u3000;\u00A0b;\u3000\n",
         u"drop table 客户\u3000;\r\n\u00A0b;\r\n\u3000\r\n"},
        {"empty statements dropped", u"a;;b; ;\n", u"a;\r\nb;\r\n"},
        {"empty lines dropped", u"a;\n\n\nb;\n", u"a;\r\nb;\r\n"},
        {"';'-only and blank-plus-';' lines dropped", u";\n  ;\n\t; \n", u""},
        {"a line without ';' keeps its blanks", u"  select 1  \n", u"  select 1  \r\n"},
        {"a line of only blanks stays", u"   \n", u"   \r\n"},
        {"multi-line statement: only the ';' line trimmed",
         u"select a,\n   b\n  from t ; \n", u"select a,\r\n   b\r\nfrom t;\r\n"},
        {"CR LF file", u"a;\r\n\r\n  b\r\n", u"a;\r\n  b\r\n"},
        {"a CR not before LF stays in the line", u"a\rb\n", u"a\rb\r\n"},
        {"last line without its line end", u"a;\nb", u"a;\r\nb\r\n"},
        {"empty file", u"", u""},
        // A ';' that ends no statement neither cuts the line nor loses its end.
        {"';' in a string", u"insert into log values('备注; delete from t; 结束'); x;\n",
         u"insert into log values('备注; delete from t; 结束');\r\nx;\r\n"},
        {"';' in a line comment: the line stays as it is",
         u"delete from t -- 删除旧数据; 只删一行\nwhere a=1;\n",
         u"delete from t -- 删除旧数据; 只删一行\r\nwhere a=1;\r\n"},
        {"';' in quoted names", u" select \"a;b\", [x;y], `c;d` from t ; \n",
         u"select \"a;b\", [x;y], `c;d` from t;\r\n"},
        {"trigger on one line",
         u"create trigger tr after insert on t begin delete from l; end; select 1;\n",
         u"create trigger tr after insert on t begin delete from l; end;\r\nselect 1;\r\n"},
        {"a line of only a ';' after a comment line", u"-- 说明\n;\nselect 1;\n",
         u"-- 说明\r\n;\r\nselect 1;\r\n"},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole text is compared, line ends included, since a lost or doubled CR LF is as much
        // a failure as a wrong cut.
        EXPECT_EQ(RewriteScriptLines(c.file), c.editor);
    }
}

TEST(RewriteScriptLines, StatementsOverLinesKeepTheirLinesAndNoTextIsLost)
{
    // Whether a line may be trimmed or dropped depends on what is open where it starts. Inside a
    // quoted text, a block comment or a trigger body, blank lines and leading blanks stay; even
    // the trigger's last line " end ;" becomes " end;", losing just the blank before the ';'. In a
    // plain statement, "  VALUES(2);" loses its indentation. An unclosed quote, as in "don't",
    // makes the rest quoted text, so "b;c;" is not cut.
    const RewriteCase cases[] = {
        {"a trigger begun after a statement",
         u"DROP TRIGGER IF EXISTS tr; CREATE TRIGGER tr AFTER INSERT ON log BEGIN\n"
         u"DELETE FROM t;\nEND;\n",
         u"DROP TRIGGER IF EXISTS tr;\r\nCREATE TRIGGER tr AFTER INSERT ON log BEGIN\r\n"
         u"DELETE FROM t;\r\nEND;\r\n"},
        {"a trigger's blank lines and indentation stay",
         u"create trigger tr after insert on t begin\n\n  delete from l; insert into l\n"
         u"  values(1);\n end ;\n",
         u"create trigger tr after insert on t begin\r\n\r\n  delete from l; insert into l\r\n"
         u"  values(1);\r\n end;\r\n"},
        {"code commented out over lines",
         u"INSERT INTO t VALUES(1); /* disabled:\nDELETE FROM t;\n\n   */\nINSERT INTO t VALUES(2);\n",
         u"INSERT INTO t VALUES(1);\r\n/* disabled:\r\nDELETE FROM t;\r\n\r\n   */\r\n"
         u"INSERT INTO t VALUES(2);\r\n"},
        {"';' in a block comment over lines", u"select 1 /* a;\n b; */ + 1; select 2;\n",
         u"select 1 /* a;\r\n b; */ + 1;\r\nselect 2;\r\n"},
        {"a quoted text over lines", u"insert into t values('note:\nold; DELETE FROM t; end');\n",
         u"insert into t values('note:\r\nold; DELETE FROM t; end');\r\n"},
        {"a quoted text's blank lines and leading blanks stay",
         u"insert into t values('para1\n\n    para2');\r\n",
         u"insert into t values('para1\r\n\r\n    para2');\r\n"},
        {"a quoted name over lines", u"select \"a\n\n  b\" from t; x;\n",
         u"select \"a\r\n\r\n  b\" from t;\r\nx;\r\n"},
        {"text after the last ';' kept", u"INSERT INTO t VALUES(1); INSERT INTO t VALUES(2)",
         u"INSERT INTO t VALUES(1);\r\nINSERT INTO t VALUES(2)\r\n"},
        {"text after the last ';' starts the next statement",
         u"INSERT INTO t VALUES(1); INSERT INTO t\n  VALUES(2);\n",
         u"INSERT INTO t VALUES(1);\r\nINSERT INTO t\r\nVALUES(2);\r\n"},
        {"a comment after the last ';'", u"select 1; -- 完; 了\nselect 2;\n",
         u"select 1;\r\n-- 完; 了\r\nselect 2;\r\n"},
        {"a quote after the last ';' opens a string", u"a; don't\nb;c;\n",
         u"a;\r\ndon't\r\nb;c;\r\n"},
        {"a ';' alone ends the statement of the lines before",
         u"select 1\n;\nselect 2;\n", u"select 1\r\n;\r\nselect 2;\r\n"},
        {"a trigger without END keeps the rest", u"create trigger t begin\nselect 1;\n\nselect 2;",
         u"create trigger t begin\r\nselect 1;\r\n\r\nselect 2;\r\n"},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RewriteScriptLines(c.file), c.editor);
        // The editor text is already in its own form.
        EXPECT_EQ(RewriteScriptLines(c.editor), c.editor);
    }
}

TEST(RewriteScriptLines, LargeScriptIsRewrittenInOnePass)
{
    // Many short lines and one very long line of statements: a rewrite that
    // copied the rest of the text per line or per statement would not end.
    std::u16string file;
    // Built beside the input rather than by the rewriter, so the comparison checks the content as
    // well as the time taken.
    std::u16string editor;
    for (int i = 0; i < 200000; ++i) {
        file += u"select 1; select 2;\r\n";
        editor += u"select 1;\r\nselect 2;\r\n";
    }
    // These statements form one line of 600,000 characters without a line end. Copying the
    // remaining text at each of its 200,000 statements would move about 60,000,000,000 characters.
    for (int i = 0; i < 200000; ++i) {
        file += u" x;";
        editor += u"x;\r\n";
    }
    // The last statement ends exactly where the text does, so no empty line may follow it.
    EXPECT_EQ(RewriteScriptLines(file), editor);
}

// --- Loading a file ------------------------------------------------------------

TEST(LoadScriptFile, Cp936FileComesBackOneStatementPerLine)
{
    TempDir dir;
    const fs::path file = dir.file("a.sql");
    // Each line meets another rule: two statements are cut apart, an empty line is dropped, a
    // comment line keeps the blanks at both ends, and the text after the last ';' gets its own
    // line and a line end it did not have.
    WriteBytes(file, "update t set name='" + kChinese936 + "';select * from t;\r\n"
                     "\r\n"
                     "  -- " + kChinese936 + "  \r\n"
                     "select 1; tail");
    const LoadedScript loaded = LoadScriptFile(file.u16string());
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.text, u"update t set name='中文';\r\nselect * from t;\r\n  -- 中文  \r\nselect 1;\r\n"
                           u"tail\r\n");
}

TEST(LoadScriptFile, Utf16FileWithMark)
{
    TempDir dir;
    const fs::path file = dir.file("u.sql");
    // "a;中;\n" as FF FE and UTF-16LE.
    WriteBytes(file, std::string("\xFF\xFE" "a\0;\0\x2D\x4E;\0\n\0", 12));
    // The 12 bytes are the mark and five units of two bytes. The LF becomes CR LF on loading, as
    // in a code page 936 file.
    const LoadedScript loaded = LoadScriptFile(file.u16string());
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.text, u"a;\r\n中;\r\n");
}

TEST(LoadScriptFile, BadBytesBecomeReplacementCharactersAndTheRestLoads)
{
    TempDir dir;
    const fs::path file = dir.file("bad.sql");
    // The bad bytes stand before a quote, before a ';' and at the end of the file. None may take
    // its neighbour with it: were the ';' after D6 lost, the second statement would run into the
    // third.
    WriteBytes(file, "select '\xFF';\n\xD6;\nselect 2\xD6");
    const LoadedScript loaded = LoadScriptFile(file.u16string());
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    // Bad bytes do not make the load fail: the status is Loaded, and a caller learns of them from
    // the unread count.
    EXPECT_EQ(loaded.text, u"select '\uFFFD';\r\n\uFFFD;\r\nselect 2\uFFFD\r\n");
}

// The command line loads in UTF-8, a UTF-8 or ASCII file as its bytes:
// the same text, encoding and unread bytes as the window's load, and the
// count of the statements its run runs.
TEST(LoadScriptFile, TheUtf8LoadIsTheSameLoadInUtf8)
{
    const struct {
        const char* what;
        std::string bytes;
        // Empty lets the file's own bytes decide, while a value forces the encoding even where it
        // does not fit, as with the code page 936 text told as UTF-8.
        std::optional<ScriptEncoding> told;
    } cases[] = {
        {"ASCII", "select 1;select 2; -- tail\r\n\r\n  insert into t\r\nvalues(1)", std::nullopt},
        {"ASCII told as GBK", "select 1;\n;select 2", ScriptEncoding::Cp936},
        {"UTF-8", "select '\xE5\xBC\xA0\xE4\xB8\x89';select 2;\n", std::nullopt},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "select 1; -- \xE5\xBC\xA0", std::nullopt},
        {"UTF-8 with a stray byte", "-- \xE5\xA4\x87\xE6\xB3\xA8\xEF\xBC\x9A\xE9\xE5\xBC\xA0\xE4\xB8\x89\n"
                                    "select '\xE5\xBC\xA0\xE4\xB8\x89';\n", std::nullopt},
        {"valid in neither", "select '\xD5\xC5';\r\nselect '\xFF';", std::nullopt},
        {"GBK", "update t set name='" + kChinese936 + "';select * from t;\r\n", std::nullopt},
        {"GBK told as UTF-8", "select '" + kChinese936 + "';", ScriptEncoding::Utf8},
        {"UTF-16LE", std::string("\xFF\xFE" "a\0;\0\x2D\x4E;\0\n\0b\0", 14), std::nullopt},
        {"UTF-16BE cut off", std::string("\xFE\xFF" "\0a\0;\x4E", 7), std::nullopt},
        {"a trigger over lines", "create trigger g after insert on t begin\n  select 1;\nend;\nselect 2",
         std::nullopt},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir.file("s.sql");
        WriteBytes(file, c.bytes);
        // Both loads read the same file with the same told encoding, so a difference below comes
        // from the loaders and not from the input.
        const LoadedScript wide = LoadScriptFile(file.u16string(), c.told);
        const Utf8LoadedScript narrow = LoadScriptFileUtf8(file.u16string(), c.told);
        EXPECT_EQ(narrow.status, LoadStatus::Loaded);
        // The wide text is the measure: the narrow one must equal its conversion byte for byte,
        // including the CR LF line ends and the encoded form of U+FFFD.
        EXPECT_EQ(narrow.text, ToUtf8(wide.text));
        // Compared even for ASCII, where the text is the same in either encoding but the reported
        // encoding still matters to the caller.
        EXPECT_EQ(narrow.encoding, wide.encoding);
        EXPECT_EQ(narrow.unread.count, wide.unread.count);
        EXPECT_EQ(narrow.unread.line, wide.unread.line);
        EXPECT_EQ(narrow.unread.column, wide.unread.column);
        EXPECT_EQ(narrow.unread.value, wide.unread.value);
        // The count made while loading is held against a separate count over the finished text. If
        // they drifted apart, a reported total would not match the statements that are run.
        EXPECT_EQ(narrow.statements, CountStatements(std::u16string_view(wide.text)));
        EXPECT_EQ(wide.statements, narrow.statements);
    }
    // Failures must agree with the wide load too: an absent file is Missing, while a folder exists
    // but cannot be read as a file.
    EXPECT_EQ(LoadScriptFileUtf8(dir.file("none.sql").u16string()).status, LoadStatus::Missing);
    EXPECT_EQ(LoadScriptFileUtf8(dir.path().u16string()).status, LoadStatus::Unreadable);
}

TEST(LoadScriptFile, ChineseFileName)
{
    TempDir dir;
    // The name is given as UTF-16 and joined to the path, so it does not pass through a narrow
    // string whose meaning depends on the system's code page.
    const fs::path file = dir.path() / u"销售单脚本.sql";
    WriteBytes(file, "select 1;");
    const LoadedScript loaded = LoadScriptFile(file.u16string());
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.text, u"select 1;\r\n");
}

TEST(LoadScriptFile, MissingAndUnreadableAreTold)
{
    TempDir dir;
    EXPECT_EQ(LoadScriptFile(dir.file("none.sql").u16string()).status, LoadStatus::Missing);
    // A missing folder on the way counts as a missing file, not as an unreadable one.
    EXPECT_EQ(LoadScriptFile((dir.path() / "no" / "x.sql").u16string()).status,
              LoadStatus::Missing);

    fs::create_directory(dir.file("folder.sql"));
    // Something exists under this name, so it is not Missing. The text stays empty on failure.
    const LoadedScript folder = LoadScriptFile(dir.file("folder.sql").u16string());
    EXPECT_EQ(folder.status, LoadStatus::Unreadable);
    EXPECT_EQ(folder.text, u"");

    WriteBytes(dir.file("empty.sql"), "");
    // An empty file also gives empty text but is a successful load. Callers have to look at the
    // status, because the text alone does not tell the two apart.
    const LoadedScript empty = LoadScriptFile(dir.file("empty.sql").u16string());
    EXPECT_EQ(empty.status, LoadStatus::Loaded);
    EXPECT_EQ(empty.text, u"");
}

TEST(LoadScriptFile, TheReasonForAFailedLoadIsNamed)
{
    TempDir dir;
    fs::create_directory(dir.file("folder.sql"));
    // The reason is more exact than the status: this folder and the locked file below are both
    // Unreadable but get different sentences.
    EXPECT_EQ(LoadScriptFile(dir.file("folder.sql").u16string()).reason, u"这是文件夹，不是文件");
#ifndef _WIN32
    if (::geteuid() != 0) {  // root reads any file
        WriteBytes(dir.file("locked.sql"), "select 1;");
        // The file has no permissions left, yet the temporary folder can still be emptied: on
        // POSIX, deleting a file needs write access to its folder, not to the file.
        fs::permissions(dir.file("locked.sql"), fs::perms::none);
        const LoadedScript locked = LoadScriptFile(dir.file("locked.sql").u16string());
        EXPECT_EQ(locked.status, LoadStatus::Unreadable);
        EXPECT_EQ(locked.reason, u"没有读取权限");
    }
#endif
}

TEST(LoadScriptFile, UnreadBytesAreToldAndAToldEncodingIsUsed)
{
    TempDir dir;
    const fs::path file = dir.file("stray.sql");
    // The six bytes of the two Chinese characters are well-formed UTF-8, and E9 before a CR is
    // valid in neither encoding, so UTF-8 is chosen with one unread byte.
    WriteBytes(file, "insert into t values('\xE5\xBC\xA0\xE4\xB8\x89');\r\n-- caf\xE9\r\n");
    const LoadedScript loaded = LoadScriptFile(file.u16string());
    EXPECT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(loaded.encoding, ScriptEncoding::Utf8);
    EXPECT_EQ(loaded.text, u"insert into t values('张三');\r\n-- caf\uFFFD\r\n");
    EXPECT_EQ(UnreadBytesText(loaded.unread, loaded.encoding),
              u"第 2 行第 7 个字节（0xE9）无法按 UTF-8 读取，已显示为 U+FFFD。");

    // Told code page 936, the same six bytes pair up into three other characters and raise no
    // complaint; E9 alone is unread. A low unread count therefore does not prove that the told
    // encoding was the right one.
    const LoadedScript told = LoadScriptFile(file.u16string(), ScriptEncoding::Cp936);
    EXPECT_EQ(told.encoding, ScriptEncoding::Cp936);
    EXPECT_EQ(told.unread.count, 1u);
}

// --- Saving --------------------------------------------------------------------

TEST(ScriptSavePath, StarsRemovedAndLowerCaseExtensionEnsured)
{
    // Stars go first, then ".sql" is added unless the path already contains it. The search is
    // case-sensitive and covers the whole path: "a.SQL" gets a second extension, while "a.sqlite"
    // and a file in the folder "my.sql" are left as they are. An empty path becomes just ".sql".
    const struct {
        std::u16string path;
        std::u16string saved;
    } cases[] = {
        {u"C:\\scripts\\a", u"C:\\scripts\\a.sql"},
        {u"C:\\scripts\\a.sql", u"C:\\scripts\\a.sql"},
        {u"C:\\scripts\\a.SQL", u"C:\\scripts\\a.SQL.sql"},
        {u"C:\\my.sql\\a", u"C:\\my.sql\\a"},
        {u"C:\\scripts\\a.sqlite", u"C:\\scripts\\a.sqlite"},
        {u"C:\\scripts\\*.sql", u"C:\\scripts\\.sql"},
        {u"C:\\*a*b*", u"C:\\ab.sql"},
        {u"C:\\脚本", u"C:\\脚本.sql"},
        {u"", u".sql"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptSavePath(c.path), c.saved) << testing::PrintToString(c.path);
}

TEST(EncodeScriptForSave, EveryLineBreakBecomesCrLfThenTheTrailer)
{
    // CR LF, LF and a lone CR each become one CR LF, and two more follow as the trailer. In
    // "\r\r\n\n" there are three breaks, CR, CR LF and LF, which with the trailer make five.
    // Reading the CR LF as two breaks would give six.
    const struct {
        std::u16string editor;
        std::string bytes;
    } cases[] = {
        {u"a;\r\nb;\nc;\rd", "a;\r\nb;\r\nc;\r\nd\r\n\r\n"},
        {u"\r\r\n\n", "\r\n\r\n\r\n\r\n\r\n"},
        {u"select '中文';", "select '" + kChinese936 + "';\r\n\r\n"},
        {u"", "\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeScriptForSave(c.editor), c.bytes) << testing::PrintToString(c.editor);
    // A character without a code page 936 form gives no bytes at all, not the part before it.
    EXPECT_EQ(EncodeScriptForSave(u"select '\U0001F600';"), std::nullopt);
}

TEST(AppendScriptFile, SavingTwiceLeavesTwoCopiesEachWithTheTrailer)
{
    TempDir dir;
    const std::u16string path = dir.file("a.sql").u16string();
    EXPECT_EQ(AppendScriptFile(path, u"select '中文';\nselect 2;"), SaveStatus::Saved);
    // The second save finds a file that ends in a line end, so the copies follow each other
    // without an extra break between them.
    EXPECT_EQ(AppendScriptFile(path, u"select '中文';\nselect 2;"), SaveStatus::Saved);
    const std::string copy = "select '" + kChinese936 + "';\r\nselect 2;\r\n\r\n";
    EXPECT_EQ(ReadBytes(dir.file("a.sql")), copy + copy);
}

TEST(AppendScriptFile, ExistingTextIsKept)
{
    TempDir dir;
    WriteBytes(dir.file("a.sql"), "old;");
    EXPECT_EQ(AppendScriptFile(dir.file("a.sql").u16string(), u"new;"), SaveStatus::Saved);
    // "old;" has no line end, so one CR LF is put in first. The other two are the trailer.
    EXPECT_EQ(ReadBytes(dir.file("a.sql")), "old;\r\nnew;\r\n\r\n");
}

TEST(AppendScriptFile, Utf16FileLoadedThenSavedComesOutInCp936WithoutMark)
{
    TempDir dir;
    // "select '中文';" in UTF-16LE after FF FE.
    WriteBytes(dir.file("u.sql"),
               std::string("\xFF\xFEs\0e\0l\0e\0c\0t\0 \0'\0\x2D\x4E\x87\x65'\0;\0", 26));
    // The loaded text already ends in CR LF. That is why the saved bytes end in three line ends:
    // one from the text and two from the trailer.
    const LoadedScript loaded = LoadScriptFile(dir.file("u.sql").u16string());
    // Stops the test here on failure, as saving an empty text would only add a misleading second
    // error.
    ASSERT_EQ(loaded.status, LoadStatus::Loaded);
    // The target is a new file. Its encoding does not follow from where the text was loaded, so it
    // gets the default, code page 936, and no mark.
    EXPECT_EQ(AppendScriptFile(dir.file("c.sql").u16string(), loaded.text), SaveStatus::Saved);
    EXPECT_EQ(ReadBytes(dir.file("c.sql")), "select '" + kChinese936 + "';\r\n\r\n\r\n");
}

TEST(AppendScriptFile, AnExistingFileIsAppendedToInItsOwnEncoding)
{
    // Ends in a line break of its own, so each expected result closes with three: this one and the
    // trailer's two.
    const std::u16string added = u"select '现金';\n";
    const struct {
        const char* what;
        std::string before;
        // Just the bytes that are added. In the cut-off UTF-16 row, one zero byte first completes
        // the unit begun by 'a', then a CR LF of 4 bytes ends the line and the 36 bytes of the
        // text follow, 41 in all. Without that zero byte every later unit would be read one byte
        // out of step.
        std::string appended;
    } cases[] = {
        {"UTF-16LE, no second mark", std::string("\xFF\xFE" "a\0\n\0", 6),
         std::string("s\0e\0l\0e\0c\0t\0 \0'\0\xB0\x73\xD1\x91'\0;\0\r\0\n\0\r\0\n\0\r\0\n\0", 36)},
        {"UTF-16BE, no second mark", std::string("\xFE\xFF\0a\0\n", 6),
         std::string("\0s\0e\0l\0e\0c\0t\0 \0'\x73\xB0\x91\xD1\0'\0;\0\r\0\n\0\r\0\n\0\r\0\n", 36)},
        {"UTF-16 cut off after an odd byte: the text starts on a whole unit",
         std::string("\xFF\xFE" "a", 3),
         std::string("\0\r\0\n\0s\0e\0l\0e\0c\0t\0 \0'\0\xB0\x73\xD1\x91'\0;\0\r\0\n\0\r\0\n\0\r\0\n\0", 41)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "a;\n",
         "select '\xE7\x8E\xB0\xE9\x87\x91';\r\n\r\n\r\n"},
        {"UTF-8 without a mark", "select '\xE5\xA4\x87';\r\n",
         "select '\xE7\x8E\xB0\xE9\x87\x91';\r\n\r\n\r\n"},
        {"code page 936", "select '" + kChinese936 + "';\n", "select '\xCF\xD6\xBD\xF0';\r\n\r\n\r\n"},
        {"ASCII is code page 936", "select 1;\n", "select '\xCF\xD6\xBD\xF0';\r\n\r\n\r\n"},
        {"an empty file is code page 936", "", "select '\xCF\xD6\xBD\xF0';\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir.file("a.sql"), c.before);
        EXPECT_EQ(AppendScriptFile(dir.file("a.sql").u16string(), added), SaveStatus::Saved);
        // The old bytes must come first and unchanged: appending never converts what is already
        // there.
        EXPECT_EQ(ReadBytes(dir.file("a.sql")), c.before + c.appended);
    }
}

TEST(AppendScriptFile, TheTextStartsOnALineOfItsOwn)
{
    // "select 1;\r\n-- 结束" without its last line end, in each encoding;
    // and a file ending in a lone CR gets the LF that ends its line.
    const struct {
        const char* what;
        std::string before;
        // The break expected between old and new text, in the file's encoding. Without it the new
        // statement would join the unfinished "-- 结束" line and become part of the comment. After a
        // lone CR just the LF is missing; a full CR LF there would be one character too many.
        std::string between;
    } cases[] = {
        {"code page 936", "select 1;\r\n-- \xBD\xE1\xCA\xF8", "\r\n"},
        {"UTF-8", "select 1;\r\n-- \xE7\xBB\x93\xE6\x9D\x9F", "\r\n"},
        {"UTF-16LE", std::string("\xFF\xFE" "s\0;\0\r\0\n\0-\0-\0\xD3\x7E\x5F\x67", 18), std::string("\r\0\n\0", 4)},
        {"UTF-16BE", std::string("\xFE\xFF" "\0s\0;\0\r\0\n\0-\0-\x7E\xD3\x67\x5F", 18), std::string("\0\r\0\n", 4)},
        {"a lone CR at the end", "select 1;\r", "\n"},
        {"already ended", "select 1;\n", ""},
        {"only a mark", "\xEF\xBB\xBF", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir.file("a.sql"), c.before);
        ASSERT_EQ(AppendScriptFile(dir.file("a.sql").u16string(), u"insert into T values(1);"), SaveStatus::Saved);
        const std::string after = ReadBytes(dir.file("a.sql"));
        // Compares the old bytes and the break alone; what follows is checked through the load
        // below.
        ASSERT_EQ(after.compare(0, c.before.size() + c.between.size(), c.before + c.between), 0)
            << testing::PrintToString(after);
        // Loading again shows that the break is one to the reader as well, not merely the right
        // bytes.
        const std::u16string editor = LoadScriptFile(dir.file("a.sql").u16string()).text;
        const size_t at = editor.find(u"insert into T values(1);\r\n");
        // The start of the text is allowed for the file that held nothing but a mark. In the other
        // rows a line end must come directly before.
        EXPECT_TRUE(at != std::u16string::npos && (at == 0 || editor[at - 1] == u'\n'))
            << testing::PrintToString(editor);
    }
}

TEST(AppendScriptFile, SavedThenLoadedAgainTheAddedTextReadsTheSame)
{
    // The files carry a mark or a Chinese character because pure ASCII counts as code page 936,
    // and that cannot hold the character beyond the BMP added below. The UTF-16 rows need their
    // length given, here 8 bytes.
    for (const std::string& before : {std::string("\xFF\xFE" "-\0-\0\n\0", 8), std::string("\xFE\xFF\0-\0-\0\n", 8),
                                     std::string("-- \xE5\xA4\x87\n"), std::string("\xEF\xBB\xBF--\n")}) {
        TempDir dir;
        WriteBytes(dir.file("a.sql"), before);
        ASSERT_EQ(AppendScriptFile(dir.file("a.sql").u16string(), u"select '\U0001F600现金';"),
                  SaveStatus::Saved);
        const LoadedScript loaded = LoadScriptFile(dir.file("a.sql").u16string());
        // The search text begins and ends with CR LF, so the statement must stand on a line by
        // itself and not just occur somewhere.
        EXPECT_NE(loaded.text.find(u"\r\nselect '\U0001F600现金';\r\n"), std::u16string::npos)
            << testing::PrintToString(loaded.text);
    }
}

TEST(AppendScriptFile, TextTheFilesEncodingCannotHoldIsRefused)
{
    TempDir dir;
    const std::string utf8 = "select '\xE5\xA4\x87';";
    WriteBytes(dir.file("u.sql"), utf8);
    // UTF-8 has no form for an unpaired surrogate. A UTF-16 file could take it, so the refusal
    // depends on the encoding found in the file, not on the text alone.
    EXPECT_EQ(AppendScriptFile(dir.file("u.sql").u16string(), u"select '" + unit(0xD800) + u"';"),
              SaveStatus::Unencodable);
    // The file lacks a final line end, so a CR LF written before the refusal would show here.
    EXPECT_EQ(ReadBytes(dir.file("u.sql")), utf8);
}

TEST(ReplaceScriptFile, TheContentIsReplacedInTheFilesOwnEncoding)
{
    // Without a line break of its own, so the results end in the trailer's two.
    const std::u16string text = u"select '现金';";
    const struct {
        const char* what;
        std::string before;  // empty: no file
        // The whole file after the save. A mark is kept because the encoding and its mark are
        // taken from the old content before that content is replaced. "old;" leaves no break in
        // front of the new text, unlike when appending.
        std::string after;
    } cases[] = {
        {"code page 936", "old;", "select '\xCF\xD6\xBD\xF0';\r\n\r\n"},
        {"no file: code page 936", "", "select '\xCF\xD6\xBD\xF0';\r\n\r\n"},
        {"UTF-8 keeps its mark", "\xEF\xBB\xBF" "old;", "\xEF\xBB\xBF" "select '\xE7\x8E\xB0\xE9\x87\x91';\r\n\r\n"},
        {"UTF-8 without a mark", "'\xE5\xA4\x87';", "select '\xE7\x8E\xB0\xE9\x87\x91';\r\n\r\n"},
        {"UTF-16LE with its mark", std::string("\xFF\xFE" "o\0", 4),
         std::string("\xFF\xFEs\0e\0l\0e\0c\0t\0 \0'\0\xB0\x73\xD1\x91'\0;\0\r\0\n\0\r\0\n\0", 34)},
        {"UTF-16BE with its mark", std::string("\xFE\xFF\0o", 4),
         std::string("\xFE\xFF\0s\0e\0l\0e\0c\0t\0 \0'\x73\xB0\x91\xD1\0'\0;\0\r\0\n\0\r\0\n", 34)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // An empty value stands for no file here, not for an empty one, so nothing is written.
        if (!c.before.empty())
            WriteBytes(dir.file("a.sql"), c.before);
        EXPECT_EQ(ReplaceScriptFile(dir.file("a.sql").u16string(), text), SaveStatus::Saved);
        EXPECT_EQ(ReadBytes(dir.file("a.sql")), c.after);
        // No working copy or backup may remain in the folder after a successful save.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"a.sql"});
    }
}

TEST(ReplaceScriptFile, AFailureLeavesTheOldFileWholeAndNothingBesideIt)
{
    TempDir dir;
    WriteBytes(dir.file("a.sql"), "old;");
    // "old;" is ASCII and so counts as code page 936, which has no Thai letters.
    EXPECT_EQ(ReplaceScriptFile(dir.file("a.sql").u16string(), u"select '\u0E01';"),
              SaveStatus::Unencodable);
    fs::create_directory(dir.file("folder.sql"));
    // A folder under the target's name must be refused and left in place, not replaced by the new
    // file.
    EXPECT_EQ(ReplaceScriptFile(dir.file("folder.sql").u16string(), u"select 1;"),
              SaveStatus::NotOpened);
    EXPECT_TRUE(fs::is_directory(dir.file("folder.sql")));
#ifndef _WIN32
    // Declared outside the block so that the checks run after the limit object is gone.
    SaveStatus status = SaveStatus::Saved;
    {
        // 64 bytes hold "old;" but not the 100,000 characters to be saved, so the write fails
        // after the text has passed the encoding check.
        FileSizeLimit limit(64);
        status = ReplaceScriptFile(dir.file("a.sql").u16string(), std::u16string(100000, u'x'));
    }
    EXPECT_EQ(status, SaveStatus::WriteFailed);
#endif
    // Checked once after all three failures, since none of them may have touched the file.
    EXPECT_EQ(ReadBytes(dir.file("a.sql")), "old;");
    // Finds a partial copy that a failed replacement left beside the old file.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.sql", "folder.sql"}));
}

TEST(AppendScriptFile, UnencodableTextTouchesNothing)
{
    TempDir dir;
    WriteBytes(dir.file("a.sql"), "old;");
    EXPECT_EQ(AppendScriptFile(dir.file("a.sql").u16string(), u"select '\u0E01';"),
              SaveStatus::Unencodable);
    EXPECT_EQ(ReadBytes(dir.file("a.sql")), "old;");

    // The same refusal for a file that does not exist yet: an empty file must not be left behind,
    // as it would look like a save that lost its text.
    EXPECT_EQ(AppendScriptFile(dir.file("new.sql").u16string(), u"select '\U0001F600';"),
              SaveStatus::Unencodable);
    EXPECT_FALSE(fs::exists(dir.file("new.sql")));
}

TEST(AppendScriptFile, ChineseFileName)
{
    TempDir dir;
    const fs::path file = dir.path() / u"客户脚本.sql";
    EXPECT_EQ(AppendScriptFile(file.u16string(), u"select 1;"), SaveStatus::Saved);
    // A new file begins directly with the text: no mark, and no break before it.
    EXPECT_EQ(ReadBytes(file), "select 1;\r\n\r\n");
}

TEST(AppendScriptFile, FolderThatDoesNotExistIsNotOpened)
{
    TempDir dir;
    // Saving does not create missing folders. The check below makes sure that the failed attempt
    // left none.
    EXPECT_EQ(AppendScriptFile((dir.path() / "no" / "a.sql").u16string(), u"select 1;"),
              SaveStatus::NotOpened);
    EXPECT_FALSE(fs::exists(dir.path() / "no"));

    fs::create_directory(dir.file("folder.sql"));
    // A folder under the file's name gives the same status as a missing one: either way there is
    // nothing to write to.
    EXPECT_EQ(AppendScriptFile(dir.file("folder.sql").u16string(), u"select 1;"),
              SaveStatus::NotOpened);
}

TEST(AppendScriptFile, FailedWriteLeavesNoHalfCopy)
{
#ifdef _WIN32
    GTEST_SKIP() << "the file size limit is a POSIX resource limit";
#else
    TempDir dir;
    WriteBytes(dir.file("a.sql"), "old;");
    // Far larger than the limit. The old file's four bytes leave room for 60 more, so part of this
    // copy can reach the file and has to be taken out again.
    const std::u16string script(100000, u'x');
    // Both start with the value that would fail the checks.
    SaveStatus existing = SaveStatus::Saved;
    SaveStatus fresh = SaveStatus::Saved;
    {
        FileSizeLimit limit(64);
        // Two ways of undoing are needed: an existing file is cut back to its old content, while
        // one made by this save is removed.
        existing = AppendScriptFile(dir.file("a.sql").u16string(), script);
        fresh = AppendScriptFile(dir.file("new.sql").u16string(), script);
    }
    EXPECT_EQ(existing, SaveStatus::WriteFailed);
    EXPECT_EQ(ReadBytes(dir.file("a.sql")), "old;");
    EXPECT_EQ(fresh, SaveStatus::WriteFailed);
    // An empty or partial new file would later load as if it were the saved script.
    EXPECT_FALSE(fs::exists(dir.file("new.sql")));
#endif
}

TEST(AppendScriptFile, FullDiskIsAWriteFailure)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no always-full device";
#else
    // /dev/full accepts the open and fails every write with ENOSPC.
    EXPECT_EQ(AppendScriptFile(u"/dev/full", u"select 1;"), SaveStatus::WriteFailed);
    // Removing the target after a failed write is right just for a file the save itself made. The
    // device was there before and has to survive, even when the process has the power to delete
    // it.
    EXPECT_TRUE(fs::exists("/dev/full"));
#endif
}

}  // namespace
