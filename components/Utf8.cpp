/*
 * Converts text between UTF-8 and UTF-16 and turns bytes that are not well-formed UTF-8 into
 * U+FFFD. The functions that read UTF-8 rest on decodeOne, which judges one sequence at a time,
 * and pass runs of ASCII without it. The way from UTF-16 goes through appendUtf8, which hands what
 * is not ASCII to encodeUtf8. Both directions gather their output in a buffer on the stack and
 * append it to the string in pieces. Nothing is kept between calls.
 */
#include "Utf8.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes one to four bytes at p and returns the place after them; the caller provides room for
// four. U+20AC becomes E2 82 AC. A surrogate is not refused here, so callers must have paired or
// replaced it.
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
    // Reads without a bounds check: i must lie inside s, and later bytes may be read only after
    // the length test below.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    size_t len;
    char32_t min;
    // C0 and C1 could only begin overlong forms and F5 upwards only values past U+10FFFF; 80 to BF
    // are continuation bytes, never a lead.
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
    // Catches what the lead byte alone does not show: E0 80 80 gives 0, below min; ED A0 80 gives
    // the surrogate D800; F4 90 80 80 gives 0x110000.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

// UTF-16 to UTF-8 through a local buffer appended in pieces (no fill of
// room that is then overwritten): this runs on every statement and row.
// With kStopAtSurrogate, false at the first surrogate; else a pair becomes
// one character and a lone one U+FFFD.
template <bool kStopAtSurrogate>
bool appendUtf8(std::string& out, std::u16string_view text)
{
    char buffer[1024];
    size_t used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character takes at most four bytes, so up to 1020 used bytes leave room for the next
        // one.
        if (used > sizeof buffer - 4) {
            out.append(buffer, used);
            used = 0;
        }
        char32_t c = text[i];
        if (c < 0x80) {
            buffer[used++] = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // What is still in the buffer is dropped here: out has gained only the pieces flushed
            // before.
            if (kStopAtSurrogate)
                return false;
            if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The second half is then
                // skipped, or it would count as a lone one.
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                c = kReplacement;
            }
        }
        used = static_cast<size_t>(encodeUtf8(buffer + used, c) - buffer);
    }
    out.append(buffer, used);
    return true;
}

}  // namespace

void AppendUtf8(std::string& out, std::u16string_view text)
{
    appendUtf8<false>(out, text);
}

bool AppendUtf8WithoutSurrogates(std::string& out, std::u16string_view text)
{
    return appendUtf8<true>(out, text);
}

// `from` must not exceed the size, since the unsigned subtraction would wrap.
size_t SkipAscii(std::string_view bytes, size_t from)
{
    size_t i = from;
    for (std::uint64_t word; bytes.size() - i >= sizeof word; i += sizeof word) {
        // Copied because the bytes at i need not be aligned for a 64-bit read.
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0)
            break;
    }
    // Finds the exact byte within the word that stopped the loop, and covers a tail shorter than
    // eight bytes.
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

namespace {

// The first byte from `from` on that is not part of a well-formed sequence,
// or npos.
size_t firstInvalid(std::string_view bytes, size_t from)
{
    for (size_t i = from; (i = SkipAscii(bytes, i)) < bytes.size();) {
        char32_t c;
        const size_t len = decodeOne(bytes, i, c);
        if (len == 0)
            return i;
        i += len;
    }
    return std::string_view::npos;
}

}  // namespace

void AppendValidUtf8(std::string& out, std::string_view bytes)
{
    // Well-formed runs are appended as they stand.
    size_t run = 0;
    // One bad byte is replaced at a time and the search resumes right after it: 61 E2 82 62
    // becomes "a", two U+FFFD and "b".
    for (size_t bad; (bad = firstInvalid(bytes, run)) != std::string_view::npos; run = bad + 1) {
        out.append(bytes.data() + run, bad - run);
        out += "\xEF\xBF\xBD";  // U+FFFD
    }
    out.append(bytes.data() + run, bytes.size() - run);
}

size_t FirstInvalidUtf8(std::string_view bytes)
{
    return firstInvalid(bytes, 0);
}

std::string ValidUtf8(std::string bytes)
{
    if (firstInvalid(bytes, 0) == std::string_view::npos)
        return bytes;
    std::string valid;
    // A replaced byte grows from one to three, so the extra 16 bytes hold eight replacements
    // before the string has to grow.
    valid.reserve(bytes.size() + 16);
    AppendValidUtf8(valid, bytes);
    return valid;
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
    std::u16string out;
    out.reserve(bytes.size());  // never more code units than bytes
    char16_t buffer[1024];
    size_t used = 0;
    for (size_t i = 0; i < bytes.size();) {
        // Two free units are kept for a surrogate pair. The ASCII loop below may fill the buffer
        // to its last unit, so it goes back through this test before anything else is written.
        if (used > std::size(buffer) - 2) {
            out.append(buffer, used);
            used = 0;
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            while (i < bytes.size() && used < std::size(buffer) &&
                   static_cast<unsigned char>(bytes[i]) < 0x80)
                buffer[used++] = static_cast<unsigned char>(bytes[i++]);
            continue;
        }
        char32_t c;
        const size_t len = decodeOne(bytes, i, c);
        if (len == 0) {
            buffer[used++] = static_cast<char16_t>(kReplacement);
            ++i;
        } else if (c < 0x10000) {
            buffer[used++] = static_cast<char16_t>(c);
            i += len;
        } else {
            // The reverse of the pairing in appendUtf8: U+1F600 leaves 0xF600, whose upper bits
            // give D83D and lower ten DE00.
            c -= 0x10000;
            buffer[used++] = static_cast<char16_t>(0xD800 + (c >> 10));
            buffer[used++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            i += len;
        }
    }
    out.append(buffer, used);
    return out;
}
