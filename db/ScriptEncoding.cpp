/*
 * Converts script bytes to UTF-16 text and back. Decoding first settles the encoding: a byte order
 * mark decides, else well-formed UTF-8 with at least one byte beyond ASCII, else code page 936.
 * The mark is skipped before the rest is converted. Encoding returns the text without a mark,
 * which ByteOrderMark supplies separately, and gives nothing when the text has no form in the
 * chosen encoding.
 */
#include "ScriptEncoding.h"

#include "Cp936.h"
#include "Utf8.h"

namespace {

bool startsWith(std::string_view bytes, std::string_view mark)
{
    // substr stops at the end of the data, so bytes shorter than the mark simply compare unequal.
    return bytes.substr(0, mark.size()) == mark;
}

constexpr std::string_view kUtf16LE = "\xFF\xFE";
constexpr std::string_view kUtf16BE = "\xFE\xFF";
constexpr std::string_view kUtf8 = "\xEF\xBB\xBF";

// The well-formed sequence at i, its length; 0 when none starts there.
size_t utf8Length(std::string_view s, size_t i)
{
    // Reads without a bounds check: b(1) and beyond may be used only after the length test below.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms and F5 upwards lies beyond U+10FFFF; these, like a
    // stray trail byte (80 to BF), give 0.
    size_t len = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                                 : 0;
    if (len == 0 || i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k)
        if ((b(k) & 0xC0) != 0x80)
            return 0;
    // The second byte's range rules out overlong forms, surrogates and
    // code points beyond U+10FFFF.
    const unsigned char second = b(1);
    // For example E0 80 80 would be an overlong U+0000, and ED A0 80 the surrogate U+D800.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return len;
}

bool hasLoneSurrogate(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate followed by a low one is stepped over as a pair; a surrogate reaching
        // the next test has no partner.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    }
    return false;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const size_t len = utf8Length(bytes, i);
        if (len == 0)
            return false;
        // The length is at least 1 here, so the loop always moves on.
        i += len;
    }
    return true;
}

DetectedEncoding DetectScriptEncoding(std::string_view bytes)
{
    if (startsWith(bytes, kUtf16LE))
        return {ScriptEncoding::Utf16LE, 2};
    if (startsWith(bytes, kUtf16BE))
        return {ScriptEncoding::Utf16BE, 2};
    if (startsWith(bytes, kUtf8))
        return {ScriptEncoding::Utf8, 3};
    bool beyondAscii = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            beyondAscii = true;
            break;
        }
    // ASCII reads the same either way; code page 936 pairs are seldom
    // well-formed UTF-8 as well (two-byte pairs would need a lead from C2 to
    // DF and a trail below C0 each time).
    if (beyondAscii && IsWellFormedUtf8(bytes))
        return {ScriptEncoding::Utf8, 0};
    // Empty and pure ASCII input ends here too.
    return {ScriptEncoding::Cp936, 0};
}

std::u16string DecodeScriptBytes(std::string_view bytes)
{
    const DetectedEncoding detected = DetectScriptEncoding(bytes);
    const std::string_view text = bytes.substr(detected.markSize);
    switch (detected.encoding) {
    case ScriptEncoding::Cp936:
        return DecodeCp936(text);
    case ScriptEncoding::Utf8:
        return FromUtf8(text);
    case ScriptEncoding::Utf16LE:
    case ScriptEncoding::Utf16BE:
        break;
    }
    const bool little = detected.encoding == ScriptEncoding::Utf16LE;
    // The division rounds down: 5 bytes give 2 units, and the fifth is not read.
    std::u16string out(text.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        // Without the unsigned char cast, a byte such as 0xFF could widen to a negative value and
        // spoil the other half of the unit.
        const unsigned first = static_cast<unsigned char>(text[2 * i]);
        const unsigned second = static_cast<unsigned char>(text[2 * i + 1]);
        // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian.
        out[i] = static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
    }
    return out;
}

std::optional<std::string> EncodeScriptText(std::u16string_view text, ScriptEncoding encoding)
{
    switch (encoding) {
    case ScriptEncoding::Cp936:
        return EncodeCp936(text);
    case ScriptEncoding::Utf8:
        // Checked before converting, because a lone surrogate has no well-formed UTF-8 encoding.
        if (hasLoneSurrogate(text))
            return std::nullopt;
        return ToUtf8(text);
    case ScriptEncoding::Utf16LE:
    case ScriptEncoding::Utf16BE:
        break;
    }
    // Any code unit has a UTF-16 form, a lone surrogate too: it stays as read.
    const bool little = encoding == ScriptEncoding::Utf16LE;
    std::string out(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const char low = static_cast<char>(text[i] & 0xFF);
        const char high = static_cast<char>(text[i] >> 8);
        out[2 * i] = little ? low : high;
        out[2 * i + 1] = little ? high : low;
    }
    return out;
}

std::string_view ByteOrderMark(ScriptEncoding encoding, bool utf8Mark)
{
    switch (encoding) {
    case ScriptEncoding::Utf16LE:
        return kUtf16LE;
    case ScriptEncoding::Utf16BE:
        return kUtf16BE;
    case ScriptEncoding::Utf8:
        // utf8Mark matters for UTF-8 alone: both UTF-16 forms return their mark whatever it says,
        // and code page 936 has none.
        return utf8Mark ? kUtf8 : std::string_view();
    case ScriptEncoding::Cp936:
        break;
    }
    return {};
}
