/*
 * Trims, quotes and fills in the text of SQL statements and writes numbers for them. The functions
 * keep no state; each returns a new string, except TrimSpaceView, whose result points into the
 * caller's text and lives no longer than it. FormatSql puts its arguments in unchanged, so quotes
 * in them must be doubled beforehand, as QuoteText does.
 */
#include "SqlText.h"

#include <cstdio>

bool IsSqlSpace(char16_t c)
{
    // Unicode's White_Space property: what the editor's users can type as
    // blanks, the ideographic space among them.
    if (c == u' ' || (c >= 0x09 && c <= 0x0D))
        return true;
    if (c < 0x85)
        return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u16string_view TrimSpaceView(std::u16string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSqlSpace(text[begin]))
        ++begin;
    while (end > begin && IsSqlSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::u16string TrimSpace(std::u16string_view text)
{
    return std::u16string(TrimSpaceView(text));
}

// A blank piece still gives a statement, the lone ";".
std::u16string FormStatement(std::u16string_view piece)
{
    return TrimSpace(piece) + u';';
}

std::u16string UpperPrefix(std::u16string_view text, size_t n)
{
    // substr stops at the text's end, so a text shorter than n is no error.
    std::u16string out(text.substr(0, n));
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return out;
}

std::u16string QuoteText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        out += c;
        // "it's" becomes "it''s"; the enclosing quotes are left to the caller.
        if (c == u'\'')
            out += u'\'';
    }
    return out;
}

namespace {

bool isConversion(char16_t c)
{
    return c == u's' || c == u'd' || c == u'f' || c == u'i' || c == u'u';
}

}  // namespace

std::u16string FormatSql(std::u16string_view format,
                         std::initializer_list<std::u16string_view> args)
{
    std::u16string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // A '%' that ends the format has no letter after it and is copied as it is.
        if (format[i] != u'%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // Flags, width, precision and length ("%.08lf") up to the letter.
        size_t j = i + 1;
        while (j < format.size() && !isConversion(format[j]))
            ++j;
        // Once the arguments run out, further conversions put in nothing: "%s,%s" with only "a"
        // gives "a,".
        if (j < format.size() && next != args.end())
            out += *next++;
        i = j;
    }
    return out;
}

namespace {

std::u16string widen(const char* s)
{
    std::u16string out;
    for (; *s; ++s)
        out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

}  // namespace

std::u16string FormatInt(long long value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", value);
    return widen(buf);
}

std::u16string FormatFixed(double value, int decimals)
{
    // The program never changes the C locale, so the decimal point is '.'.
    char buf[512];
    // The largest double has 309 digits before the point; snprintf cuts off what exceeds the
    // buffer.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return widen(buf);
}
