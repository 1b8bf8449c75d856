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
        // The engine's check reads up to a NUL: one in a comment hides nothing.
        {"NUL in a comment", u"create table a(b) -- \0\n; x"s, {u"create table a(b) -- \0\n"s, u" x"}},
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

TEST(StatementSplitter, AnOpenQuoteOrTriggerDoesNotMakeTheScanQuadratic)
{
    // 200,000 statements after an open quote, and after a trigger without END:
    // a scan that asked the engine from the statement's start at every ';'
    // would read the text some 10^10 times over.
    std::u16string body;
    for (int i = 0; i < 200000; ++i)
        body += u"insert into t values(1);\r\n";
    for (const std::u16string head : {u"select 'open;", u"create trigger tr after insert on t begin "}) {
        const std::u16string script = head + body;
        EXPECT_EQ(Pieces(script), std::vector<std::u16string>{script});
    }
}

}  // namespace
