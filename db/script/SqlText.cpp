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

namespace {

// The white-space character (all are in the BMP, none beyond three bytes)
// starting at byte i, or 0 when none starts there; its length in `len`.
char16_t spaceAt(std::string_view s, size_t i, size_t& len)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    len = 1;
    if (b < 0x80)
        return IsSqlSpace(b) ? b : 0;
    const auto cont = [&](size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    char16_t c;
    if (b >= 0xC2 && b <= 0xDF && cont(1)) {
        len = 2;
        c = static_cast<char16_t>(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
    } else if (b >= 0xE1 && b <= 0xEC && cont(1) && cont(2)) {  // U+1000 to U+CFFF
        len = 3;
        c = static_cast<char16_t>(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
    } else {
        return 0;
    }
    return IsSqlSpace(c) ? c : 0;
}

}  // namespace

std::string_view TrimSpaceView(std::string_view utf8)
{
    size_t begin = 0;
    size_t len = 0;
    while (begin < utf8.size() && spaceAt(utf8, begin, len))
        begin += len;
    size_t end = utf8.size();
    while (end > begin) {
        size_t start = end - 1;  // the last character's first byte
        while (start > begin && end - start < 3 &&
               (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80)
            --start;
        if (!spaceAt(utf8, start, len) || start + len != end)
            break;
        end = start;
    }
    return utf8.substr(begin, end - begin);
}

std::u16string TrimSpace(std::u16string_view text)
{
    return std::u16string(TrimSpaceView(text));
}

namespace {

template <class Char>
std::basic_string_view<Char> trimEngineBlanks(std::basic_string_view<Char> text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsEngineBlank(static_cast<char16_t>(text[begin])))
        ++begin;
    while (end > begin && IsEngineBlank(static_cast<char16_t>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

}  // namespace

std::u16string_view TrimEngineBlanks(std::u16string_view text)
{
    return trimEngineBlanks(text);
}

// The blanks are ASCII: no byte of a longer UTF-8 character is one.
std::string_view TrimEngineBlanks(std::string_view utf8)
{
    return trimEngineBlanks(utf8);
}

std::u16string FormStatement(std::u16string_view piece)
{
    return std::u16string(TrimEngineBlanks(piece)) + u';';
}

std::u16string QuoteText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        out += c;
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
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return widen(buf);
}
