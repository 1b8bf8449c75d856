// Code page 936 through Windows' own converter, named explicitly: the
// system's ANSI code page is whatever the user's locale says.
//
// Kept in line with the iconv build: 0x80 is the euro sign on both, and 0xFF
// is no character of GBK on either (Windows' table would give it U+F8F5, so
// 0xFF is rejected here and U+F8F5 is not written as 0xFF). Where the two
// truly differ is the user-defined area (for example AA A1, A1 40, D7 FA):
// Windows maps it to private-use characters and back, glibc rejects it.
#include "Cp936.h"

#include <windows.h>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t expected");

namespace {

const UINT kCodePage = 936;
// Chunks keep every size far below INT_MAX.
const size_t kChunk = size_t(1) << 20;

bool isLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// One character of one or two bytes; false if it is none.
bool convertOne(const char* bytes, int length, char16_t& c)
{
    wchar_t w = 0;
    if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, length, &w, 1) != 1)
        return false;
    c = static_cast<char16_t>(w);
    return true;
}

// The character at `pos`, or U+FFFD for its first byte alone; returns where
// the next one starts.
size_t decodeStep(std::string_view bytes, size_t pos, char16_t& c)
{
    const unsigned char b = static_cast<unsigned char>(bytes[pos]);
    if (b < 0x80) {
        c = b;
        return pos + 1;
    }
    c = u'\xFFFD';
    if (b == 0xFF)
        return pos + 1;
    const size_t length = isLead(b) ? 2 : 1;
    if (pos + length > bytes.size())
        return pos + 1;
    if (length == 2 && static_cast<unsigned char>(bytes[pos + 1]) == 0xFF)
        return pos + 1;
    if (!convertOne(bytes.data() + pos, static_cast<int>(length), c)) {
        c = u'\xFFFD';
        return pos + 1;
    }
    return pos + length;
}

// Where a chunk starting at a character boundary may end without splitting
// a lead byte from the byte after it (for text that converts).
size_t chunkEnd(std::string_view bytes, size_t pos)
{
    const size_t limit = pos + kChunk < bytes.size() ? pos + kChunk : bytes.size();
    size_t i = pos;
    while (i < limit)
        i += isLead(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    return i < bytes.size() ? i : bytes.size();
}

// The whole chunk in one call; false if any of it is invalid.
bool convertChunk(std::string_view chunk, char16_t* out, size_t& produced)
{
    if (chunk.find('\xFF') != std::string_view::npos)
        return false;
    const int length = static_cast<int>(chunk.size());
    const int result = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, chunk.data(), length,
                                           reinterpret_cast<wchar_t*>(out), length);
    if (result <= 0)
        return false;
    produced = static_cast<size_t>(result);
    return true;
}

}  // namespace

std::u16string DecodeCp936(std::string_view bytes)
{
    // Every byte gives at most one code unit.
    std::u16string out(bytes.size(), u'\0');
    size_t used = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t end = chunkEnd(bytes, pos);
        size_t produced = 0;
        if (convertChunk(bytes.substr(pos, end - pos), out.data() + used, produced)) {
            used += produced;
            pos = end;
            continue;
        }
        // Character by character up to the chunk's end (one byte past it if
        // the last character there takes two).
        while (pos < end)
            pos = decodeStep(bytes, pos, out[used++]);
    }
    out.resize(used);
    return out;
}

std::optional<std::string> EncodeCp936(std::u16string_view text)
{
    if (text.find(u'\xF8F5') != std::u16string_view::npos)
        return std::nullopt;
    std::string out;
    size_t used = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t length = text.size() - pos < kChunk ? text.size() - pos : kChunk;
        // Never split a surrogate pair (it has no CP936 form either way).
        if (pos + length < text.size() && text[pos + length - 1] >= 0xD800 &&
            text[pos + length - 1] <= 0xDBFF)
            --length;
        out.resize(used + 2 * length);  // at most two bytes per code unit
        BOOL usedDefault = FALSE;
        const int result = WideCharToMultiByte(
            kCodePage, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(text.data() + pos),
            static_cast<int>(length), out.data() + used, static_cast<int>(2 * length), nullptr,
            &usedDefault);
        if (result <= 0 || usedDefault)
            return std::nullopt;
        used += static_cast<size_t>(result);
        pos += length;
    }
    out.resize(used);
    return out;
}
