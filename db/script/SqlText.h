// Text rules shared by the database tools: white space, SQL literals and the
// printf-style statement templates. Pure functions, no engine calls.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Unicode white space (what may surround a date text).
bool IsSqlSpace(char16_t c);
std::u16string TrimSpace(std::u16string_view text);
std::u16string_view TrimSpaceView(std::u16string_view text);
// The same for UTF-8 text (a byte that is not UTF-8 is no white space).
std::string_view TrimSpaceView(std::string_view utf8);

// The engine's own white space: space, tab, LF, FF and CR. Every other
// blank (U+3000, NBSP, '\v', ...) is a name character to it, so the runner
// and the loader trim only these at a statement's ends. Inline: the loader
// and the runner ask it of nearly every character.
inline bool IsEngineBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}
std::u16string_view TrimEngineBlanks(std::u16string_view text);
std::string_view TrimEngineBlanks(std::string_view utf8);

// One statement from the text before a ';': without the engine's blanks
// around it, ending in the ';' (so blanks alone give ";").
std::u16string FormStatement(std::u16string_view piece);

// A text to put between single quotes in a statement: every ' doubled.
std::u16string QuoteText(std::u16string_view text);

// Fills a statement template: every conversion (%s, %d, %.02f, ...) takes the
// next argument as it stands, already formatted; "%%" gives "%".
std::u16string FormatSql(std::u16string_view format,
                         std::initializer_list<std::u16string_view> args);

// printf's "%d" and "%.Nf" in the C locale, as UTF-16.
std::u16string FormatInt(long long value);
std::u16string FormatFixed(double value, int decimals);
