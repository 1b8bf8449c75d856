// CountStatements must give the total the runner's statement numbers run up
// to: the command line shows "N of total" from the two.
#include "ScriptRunner.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The numbers the runner reports and the outcome lines it writes.
template <class Char>
class Numbers : public BasicScriptOutput<Char> {
public:
    // Text is appended across calls, so m_text ends up as the whole report, however the runner
    // splits its writes.
    void write(std::basic_string_view<Char> text) override { m_text += text; }
    void startingStatement(size_t number) override { m_numbers.push_back(number); }

    std::vector<size_t> m_numbers;
    std::basic_string<Char> m_text;
};

// Takes UTF-8, so the UTF-16 report is converted before it comes here. A success mark and a
// failure mark each add one, since a failed statement has an outcome too.
size_t Outcomes(const std::string& report)
{
    size_t lines = 0;
    for (const char* mark : {"执行成功。", "执行失败。"})
        for (size_t at = report.find(mark); at != std::string::npos; at = report.find(mark, at + 1))
            ++lines;
    return lines;
}

TEST(CountStatements, IsTheLastNumberTheRunnerReportsInBothEncodings)
{
    const char16_t* scripts[] = {
        u"",
        u" \r\n\t",
        u";",
        u" ;; \r\n ;\t;",
        u"select 1",
        u"select 1;",
        u"select 1;;select 2;  ;select 3",
        u"select x from nosuch; select 2",  // a failing statement counts
        u"\u3000;select 1;\u3000",          // ideographic spaces are blanks
        u"select ';'; -- ;\r\nselect 2; /* ; */",
        u"-- only a remark",
        u"create table t(a); create trigger g after insert on t begin "
        u"select 1; select 2; end; insert into t values(1); select count(*) from t;",
        u"select 'unfinished;",
    };
    for (const char16_t* script : scripts) {
        SCOPED_TRACE(ToUtf8(script));
        // Each encoding gets a database of its own: a script that creates a table would meet that
        // table already there if both runs shared one.
        CppSQLite3DB wide, narrow;
        wide.open(u"");
        narrow.open(u"");
        Numbers<char16_t> utf16;
        RunScript(wide, std::u16string_view(script), utf16);
        Numbers<char> utf8;
        const std::string text = ToUtf8(script);
        RunScript(narrow, text, utf8);

        const size_t total = CountStatements(std::u16string_view(script));
        EXPECT_EQ(CountStatements(std::string_view(text)), total);
        // The reported numbers must be 1 to total without a gap or a repeat: a total of 3 expects
        // {1, 2, 3}. A total of 0 expects that startingStatement was not called at all.
        std::vector<size_t> expected;
        for (size_t n = 1; n <= total; ++n)
            expected.push_back(n);
        EXPECT_EQ(utf16.m_numbers, expected);
        EXPECT_EQ(utf8.m_numbers, expected);
        // This ties the numbers to the report: a statement that was numbered but left no outcome
        // line, or the reverse, fails here.
        EXPECT_EQ(Outcomes(ToUtf8(utf16.m_text)), total);
        EXPECT_EQ(Outcomes(utf8.m_text), total);
    }
}

}  // namespace
