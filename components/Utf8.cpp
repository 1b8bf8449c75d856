#include "Utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

char* encodeUtf8(char* p, char32_t c)
{
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

// Length of the well-formed UTF-8 sequence at s[i] and its value; 0 when the
// bytes there are not one (overlong forms and surrogates included).
size_t decodeOne(std::string_view s, size_t i, char32_t& c)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    size_t len;
    char32_t min;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2, min = 0x80, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3, min = 0x800, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4, min = 0x10000, c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b(k) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

void AppendUtf8(std::string& out, std::u16string_view text)
{
    // Written through a pointer into room for the longest form (3 bytes a
    // code unit), then cut to size: this runs on every statement and row.
    const size_t used = out.size();
    out.resize(used + 3 * text.size());
    char* const begin = &out[0];
    char* p = begin + used;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;  // two code units, four bytes: within the room of two
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        p = encodeUtf8(p, c);
    }
    out.resize(static_cast<size_t>(p - begin));
}

void AppendValidUtf8(std::string& out, std::string_view bytes)
{
    // Room for the worst case, a replacement (3 bytes) for every byte.
    const size_t used = out.size();
    out.resize(used + 3 * bytes.size());
    char* const begin = &out[0];
    char* p = begin + used;
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            *p++ = bytes[i++];
            continue;
        }
        char32_t c;
        const size_t len = decodeOne(bytes, i, c);
        if (len == 0) {
            p = encodeUtf8(p, kReplacement);
            ++i;
        } else {
            for (size_t k = 0; k < len; ++k)
                *p++ = bytes[i + k];
            i += len;
        }
    }
    out.resize(static_cast<size_t>(p - begin));
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3 / 2);
    AppendUtf8(out, text);
    return out;
}

std::u16string FromUtf8(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');  // never more code units than bytes
    size_t used = 0;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out[used++] = b;
            ++i;
            continue;
        }
        char32_t c;
        const size_t len = decodeOne(bytes, i, c);
        if (len == 0) {
            out[used++] = static_cast<char16_t>(kReplacement);
            ++i;
        } else if (c < 0x10000) {
            out[used++] = static_cast<char16_t>(c);
            i += len;
        } else {
            c -= 0x10000;
            out[used++] = static_cast<char16_t>(0xD800 + (c >> 10));
            out[used++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            i += len;
        }
    }
    out.resize(used);
    return out;
}
