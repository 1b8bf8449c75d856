#include "StatementSplitter.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

template <class Char>
std::vector<std::basic_string<Char>> Pieces(std::basic_string_view<Char> script)
{
    std::vector<std::basic_string<Char>> pieces;
    BasicStatementSplitter<Char> splitter(script);
    std::basic_string_view<Char> piece;
    while (splitter.next(piece))
        pieces.emplace_back(piece);
    return pieces;
}

std::vector<std::u16string> Pieces(std::u16string_view script)
{
    return Pieces<char16_t>(script);
}

TEST(StatementSplitter, OnlyASemicolonThatCompletesAStatementEndsIt)
{
    struct Case {
        const char* what;
        std::u16string script;
        std::vector<std::u16string> pieces;
    } cases[] = {
        // Where every ';' ends a statement: the pieces of a split at every ';'.
        {"empty script", u"", {u""}},
        {"no ';'", u"select 1", {u"select 1"}},
        {"every ';'", u"a;b;", {u"a", u"b", u""}},
        {"empty statements", u";;x", {u"", u"", u"x"}},
        {"Chinese names", u"select 名称 from 表;", {u"select 名称 from 表", u""}},
        // A ';' inside something the engine reads as one token.
        {"line comment", u"delete from t -- 删除旧数据; 只删一行\r\nwhere a=1;",
         {u"delete from t -- 删除旧数据; 只删一行\r\nwhere a=1", u""}},
        {"string", u"insert into log values('备注; delete from t; 结束');",
         {u"insert into log values('备注; delete from t; 结束')", u""}},
        {"doubled quote in a string", u"select 'it''s; fine'; select 2",
         {u"select 'it''s; fine'", u" select 2"}},
        {"double-quoted name", u"select \"a;b\" from t; x", {u"select \"a;b\" from t", u" x"}},
        {"backquoted name", u"select `a;b`;", {u"select `a;b`", u""}},
        {"bracketed name", u"select [x;y] from t;", {u"select [x;y] from t", u""}},
        {"block comment over lines", u"select 1 /* a;\r\n b; */ + 1; select 2;",
         {u"select 1 /* a;\r\n b; */ + 1", u" select 2", u""}},
        {"a comment after the last statement", u"select 1; -- 完; 了", {u"select 1", u" -- 完; 了"}},
        // A trigger's body.
        {"trigger",
         u"create trigger tr after insert on t begin insert into l values(1); "
         u"update l set a=2; end; select 1;",
         {u"create trigger tr after insert on t begin insert into l values(1); "
          u"update l set a=2; end",
          u" select 1", u""}},
        {"temp trigger with CASE ... END inside",
         u"CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN SELECT CASE WHEN 1 THEN 2 END; END;x;",
         {u"CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN SELECT CASE WHEN 1 THEN 2 END; END", u"x",
          u""}},
        {"not a trigger: a table named trigger", u"create table trigger(a); b;",
         {u"create table trigger(a)", u" b", u""}},
        // Text left incomplete at the end is the last piece as it stands.
        {"open string", u"a; insert into t values('x;y", {u"a", u" insert into t values('x;y"}},
        {"trigger without END", u"create trigger tr after insert on t begin select 1; select 2;",
         {u"create trigger tr after insert on t begin select 1; select 2;"}},
        {"open block comment", u"a; /* b; c", {u"a", u" /* b; c"}},
        // EXPLAIN before the trigger's head, as the engine reads it.
        {"EXPLAIN QUERY PLAN before a trigger",
         u"EXPLAIN QUERY PLAN CREATE TRIGGER t AFTER INSERT ON a BEGIN SELECT 1; DELETE FROM a; END; x;",
         {u"EXPLAIN QUERY PLAN CREATE TRIGGER t AFTER INSERT ON a BEGIN SELECT 1; DELETE FROM a; END",
          u" x", u""}},
        {"EXPLAIN EXPLAIN makes no trigger", u"EXPLAIN EXPLAIN CREATE TRIGGER t; SELECT 1; END;",
         {u"EXPLAIN EXPLAIN CREATE TRIGGER t", u" SELECT 1", u" END", u""}},
        {"END ends a trigger only after a ';'",
         u"CREATE TRIGGER x BEGIN SELECT CASE WHEN 1 THEN 1 END; end x; ; END -- c;\n; y;",
         {u"CREATE TRIGGER x BEGIN SELECT CASE WHEN 1 THEN 1 END; end x; ; END -- c;\n", u" y", u""}},
        {"a blank the engine does not know", u"CREATE\u3000TRIGGER x; y;", {u"CREATE\u3000TRIGGER x", u" y", u""}},
        // The engine reads a statement only up to a NUL: after one, nothing
        // completes it, in a comment, a string or at the start.
        {"NUL at the start", u"\0select 1; select 2;"s, {u"\0select 1; select 2;"s}},
        {"NUL in a comment", u"create table a(b) -- \0\n; x"s, {u"create table a(b) -- \0\n; x"s}},
        {"NUL after a statement", u"select 1; '\0'; x;"s, {u"select 1", u" '\0'; x;"s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Pieces(c.script), c.pieces);
        // The UTF-8 form of the script splits into the UTF-8 forms.
        std::vector<std::string> utf8;
        for (const std::u16string& piece : c.pieces)
            utf8.push_back(ToUtf8(piece));
        EXPECT_EQ(Pieces<char>(ToUtf8(c.script)), utf8);
    }
}

TEST(StatementSplitter, ASemicolonCompletesOnlyTextThatItEnds)
{
    // Where the runner may add the ';' that the last statement lacks.
    const struct {
        const char16_t* text;
        bool completes;
    } cases[] = {
        {u"update t set a=1", true},
        {u"/* done */", true},
        {u"create trigger tr after insert on t begin delete from t; end", true},
        {u"explain create temp table x(a)", true},
        {u"create trigger tr after insert on t begin delete from t;", false},
        {u"create trigger tr after insert on t begin delete from t", false},
        {u"select 'a;b", false},
        {u"select [a", false},
        {u"select 1 -- done", false},
        {u"select 1 /* done", false},
        {u"select 1\0x", false},
    };
    for (const auto& c : cases) {
        const std::u16string text = c.text == std::u16string_view(u"select 1\0x")
                                        ? std::u16string(u"select 1\0x", 10)
                                        : std::u16string(c.text);
        SCOPED_TRACE(ToUtf8(text));
        EXPECT_EQ(SemicolonCompletes(std::u16string_view(text)), c.completes);
        EXPECT_EQ(SemicolonCompletes(std::string_view(ToUtf8(text))), c.completes);
    }
    // The runner's rule adds a last line comment, which keeps its old ';'.
    EXPECT_TRUE(AddsLastSemicolon(std::u16string_view(u"select 1 -- done")));
    EXPECT_TRUE(AddsLastSemicolon(std::string_view("-- 结束")));
    EXPECT_TRUE(AddsLastSemicolon(std::u16string_view(u"update t set a=1")));
    for (const char16_t* open : {u"select 'a;b -- x", u"select 1 /* done", u"create trigger tr after insert on t begin delete from t; -- x"})
        EXPECT_FALSE(AddsLastSemicolon(std::u16string_view(open))) << ToUtf8(open);
}

TEST(StatementSplitter, AScanStoppedAtAnyLimitGoesOnAsOneWholeScan)
{
    // The loader stops the scan at every line start; stopped at every
    // character, the same ';' complete statements.
    const std::u16string script =
        u"select 1; /* a;*/ 'b;' -- c;\n; create temp trigger t begin select 1; end; [x;y];";
    std::vector<size_t> whole;
    StatementScanner once(script);
    for (size_t at; (at = once.scan(script.size())) != StatementScanner::npos;)
        whole.push_back(at);
    std::vector<size_t> stepped;
    StatementScanner scanner(script);
    for (size_t limit = 0; limit <= script.size(); ++limit)
        for (size_t at; (at = scanner.scan(limit)) != StatementScanner::npos;)
            stepped.push_back(at);
    EXPECT_EQ(stepped, whole);
    EXPECT_EQ(whole.size(), 4u);
}

TEST(StatementSplitter, InsideTextIsWhereBlanksBelongToTheStatement)
{
    const struct {
        std::u16string script;  // scanned to its end
        bool inside;
    } cases[] = {
        {u"select 1", false},
        {u"select '1", true},
        {u"select \"a", true},
        {u"select [a", true},
        {u"select 1 /* a", true},
        {u"select 1 /* a */", false},
        {u"select 1 -- a\n", false},
        {u"create trigger t after insert on a begin", true},
        {u"create trigger t after insert on a begin select 1;", true},
        {u"create trigger t after insert on a begin select 1; end; ", false},
        {u"x\0"s, true},
    };
    for (const auto& c : cases) {
        StatementScanner scanner(c.script);
        while (scanner.scan(c.script.size()) != StatementScanner::npos) {
        }
        EXPECT_EQ(scanner.insideText(), c.inside) << testing::PrintToString(c.script);
    }
}

TEST(StatementSplitter, AnOpenQuoteOrTriggerDoesNotMakeTheScanQuadratic)
{
    // 2,000 statements after an open quote, a comment and a trigger without
    // END: a scan that read from the statement's start again at every ';'
    // or, resumed at every line start as the loader does, at every line,
    // would look at some 2,000 times the text.
    std::u16string body;
    for (int i = 0; i < 2000; ++i)
        body += u"insert into t values(1);\r\n";
    for (const std::u16string head :
         {u"select 'open;", u"/* open;", u"create trigger tr after insert on t begin "}) {
        const std::u16string script = head + body;
        EXPECT_EQ(Pieces(script), std::vector<std::u16string>{script});

        StatementScanner whole(script);
        EXPECT_EQ(whole.scan(script.size()), StatementScanner::npos);
        StatementScanner byLine(script);
        for (size_t line = script.find(u'\n'); line != std::u16string::npos;
             line = script.find(u'\n', line + 1))
            EXPECT_EQ(byLine.scan(line + 1), StatementScanner::npos);
        for (const StatementScanner* scanner : {&whole, &byLine})
            EXPECT_LE(scanner->steps(), 3 * script.size()) << testing::PrintToString(head);
    }
}

}  // namespace
