/*
 * Turns script bytes into UTF-16 or UTF-8 text, and text back into bytes. An encoding told by the
 * caller comes first, then a byte-order mark, then a tally of how much of the file reads as UTF-8.
 * Decoding notes the offset of the first unreadable byte, which is turned into a line and column
 * for the user's message. Where detection had to decode code page 936 to choose, that text is
 * handed on so the work is not done twice. In the other direction a character without a form fails
 * the whole encoding, and a second, slower pass finds which one it was.
 */
#include "ScriptEncoding.h"

#include "Cp936.h"
#include "Utf8.h"

#include <cstdio>
#include <cstring>

namespace {

bool startsWith(std::string_view bytes, std::string_view mark)
{
    // substr cuts to what is there, so input shorter than the mark compares unequal instead of
    // being read past its end.
    return bytes.substr(0, mark.size()) == mark;
}

// The view's length is counted up to the terminating zero, which works because none of the marks
// contains a zero byte.
constexpr std::string_view kUtf16LE = "\xFF\xFE";
constexpr std::string_view kUtf16BE = "\xFE\xFF";
constexpr std::string_view kUtf8 = "\xEF\xBB\xBF";

// The well-formed sequence at i, its length; 0 when none starts there.
size_t utf8Length(std::string_view s, size_t i)
{
    // char may be signed; without the cast, bytes from 0x80 up could be negative and pass as ASCII
    // below.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms and F5 upwards lies beyond U+10FFFF, so these get
    // 0, as does a continuation byte (80 to BF) standing where a lead should be.
    size_t len = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                                 : 0;
    // The size check comes before any b(k) with k > 0, so a sequence cut off at the end is never
    // read past the text.
    if (len == 0 || i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k)
        if ((b(k) & 0xC0) != 0x80)
            return 0;
    // The second byte's range rules out overlong forms, surrogates and
    // code points beyond U+10FFFF.
    const unsigned char second = b(1);
    // For instance ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be U+110000.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return len;
}

bool hasLoneSurrogate(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate followed by a low one is stepped over whole, so the low half is not
        // then taken for a lone one.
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
        i += len;
    }
    return true;
}

std::u16string_view ScriptEncodingName(ScriptEncoding encoding)
{
    switch (encoding) {
    case ScriptEncoding::Utf8:
        return u"UTF-8";
    case ScriptEncoding::Utf16LE:
        return u"UTF-16LE";
    case ScriptEncoding::Utf16BE:
        return u"UTF-16BE";
    case ScriptEncoding::Cp936:
        break;
    }
    return u"GBK";
}

std::optional<ScriptEncoding> ScriptEncodingNamed(std::u16string_view name)
{
    std::u16string lower(name);
    // Folds ASCII letters only; nothing is trimmed, so a name with a space around it matches none
    // of those below.
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    if (lower == u"utf-8" || lower == u"utf8")
        return ScriptEncoding::Utf8;
    if (lower == u"gbk" || lower == u"cp936")
        return ScriptEncoding::Cp936;
    if (lower == u"utf-16le")
        return ScriptEncoding::Utf16LE;
    if (lower == u"utf-16be")
        return ScriptEncoding::Utf16BE;
    return std::nullopt;
}

Utf8Tally TallyUtf8(std::string_view bytes)
{
    Utf8Tally tally;
    for (size_t i = 0; (i = SkipAscii(bytes, i)) < bytes.size();) {
        const size_t len = utf8Length(bytes, i);
        if (len == 0) {
            ++tally.badBytes;
            // Moves on by one byte only, so a character can start at the very next one. E4 BD 41
            // counts two bad bytes, E4 and BD, and then the 41 is skipped as ASCII.
            ++i;
            continue;
        }
        if (len > 1)
            tally.goodBytes += len;
        i += len;
    }
    return tally;
}

ScriptEncoding ChooseUnmarkedEncoding(const Utf8Tally& utf8, bool wellFormedCp936)
{
    // The code page 936 flag plays no part here, and callers rely on that to skip the decoding
    // that would find it out.
    if (utf8.badBytes == 0)
        return utf8.goodBytes > 0 ? ScriptEncoding::Utf8 : ScriptEncoding::Cp936;
    if (!wellFormedCp936)
        return ScriptEncoding::Utf8;
    const size_t beyondAscii = utf8.goodBytes + utf8.badBytes;
    // With 95 good and 5 bad bytes, 5 * 20 = 100 <= 100 gives UTF-8; with 94 and 6, 120 > 100
    // gives code page 936.
    return utf8.badBytes * kFewBadBytes <= beyondAscii ? ScriptEncoding::Utf8
                                                       : ScriptEncoding::Cp936;
}

namespace {

// The marks differ in their first byte, so the order of the tests does not matter. Callers must
// tell "no mark" by markSize 0, since the encoding is then just the default, Cp936.
DetectedEncoding markOf(std::string_view bytes)
{
    if (startsWith(bytes, kUtf16LE))
        return {ScriptEncoding::Utf16LE, 2};
    if (startsWith(bytes, kUtf16BE))
        return {ScriptEncoding::Utf16BE, 2};
    if (startsWith(bytes, kUtf8))
        return {ScriptEncoding::Utf8, 3};
    return {};
}

// Code page 936 decodes every bad byte as one U+FFFD and no pair as one.
bool hasReplacement(std::u16string_view text)
{
    return text.find(u'\uFFFD') != std::u16string_view::npos;
}

}  // namespace

DetectedEncoding DetectScriptEncoding(std::string_view bytes)
{
    const DetectedEncoding mark = markOf(bytes);
    if (mark.markSize > 0)
        return mark;
    const Utf8Tally utf8 = TallyUtf8(bytes);
    // The costly decoding runs only when the tally found bad bytes.
    const bool cp936 = utf8.badBytes == 0 || !hasReplacement(DecodeCp936(bytes));
    return {ChooseUnmarkedEncoding(utf8, cp936), 0};
}

namespace {

std::u16string decodeUtf16(std::string_view text, bool little)
{
    // The division leaves out an odd last byte, which keeps 2 * i + 1 within the text.
    std::u16string out(text.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned first = static_cast<unsigned char>(text[2 * i]);
        const unsigned second = static_cast<unsigned char>(text[2 * i + 1]);
        // The bytes 60 4F make 0x4F60 in little-endian order and 0x604F in big-endian.
        out[i] = static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
    }
    // A file cut off after an odd byte: the byte is shown, not dropped.
    if (text.size() % 2 != 0)
        out += u'\uFFFD';
    return out;
}

constexpr size_t npos = std::string_view::npos;

// The offsets of the bytes the decoding could not read: the count, and
// the first one (npos when none).
struct BadBytes {
    size_t count = 0;
    size_t first = npos;

    void add(size_t offset)
    {
        // Only the first call finds a count of 0, so offsets must be added in ascending order for
        // `first` to be the lowest.
        if (count++ == 0)
            first = offset;
    }
};

// Steps exactly as TallyUtf8 does, one byte after a bad one, but also keeps where the first one
// was.
BadBytes badUtf8(std::string_view text)
{
    BadBytes bad;
    for (size_t i = 0; i < text.size();) {
        const size_t len = utf8Length(text, i);
        if (len == 0)
            bad.add(i++);
        else
            i += len;
    }
    return bad;
}

// Walks the decoded text beside the bytes: ASCII and 0x80 are one byte, a
// pair one character, and every byte that starts no character one U+FFFD.
BadBytes badCp936(std::string_view text, std::u16string_view decoded)
{
    BadBytes bad;
    size_t offset = 0;
    for (const char16_t c : decoded) {
        // Guards the text[offset] below should the decoded text have more units than the bytes
        // account for.
        if (offset >= text.size())
            break;
        if (c == u'\uFFFD') {
            bad.add(offset++);
            continue;
        }
        // Take 41, C4 E3 and a bad byte, decoded to three units: the offset goes 0, 1, 3, and the
        // bad byte is noted at 3.
        offset += static_cast<unsigned char>(text[offset]) <= 0x80 ? 1 : 2;
    }
    return bad;
}

bool isAscii(std::string_view text)
{
    return SkipAscii(text, 0) == text.size();
}

// `bad` is written only when something is found or for UTF-8, so callers pass in a fresh one.
std::u16string decode(std::string_view text, ScriptEncoding encoding, BadBytes& bad)
{
    switch (encoding) {
    case ScriptEncoding::Cp936: {
        // ASCII is the same in code page 936: no converter needed.
        if (isAscii(text))
            return std::u16string(text.begin(), text.end());
        std::u16string out = DecodeCp936(text);
        if (hasReplacement(out))
            bad = badCp936(text, out);
        return out;
    }
    case ScriptEncoding::Utf8:
        bad = badUtf8(text);
        return FromUtf8(text);
    case ScriptEncoding::Utf16LE:
    case ScriptEncoding::Utf16BE:
        break;
    }
    // This is the byte decodeUtf16 shows as U+FFFD; no other byte counts as unread in UTF-16.
    if (text.size() % 2 != 0)
        bad.add(text.size() - 1);
    return decodeUtf16(text, encoding == ScriptEncoding::Utf16LE);
}

// Where a byte of the text (after the mark) lies: its line and its byte in
// the line. A line ends at LF: one byte in UTF-8 and code page 936 (never
// part of a longer character), one code unit in UTF-16.
void locate(std::string_view text, size_t offset, ScriptEncoding encoding, UnreadBytes& unread)
{
    size_t line = 1;
    size_t lineStart = 0;
    if (encoding == ScriptEncoding::Utf16LE || encoding == ScriptEncoding::Utf16BE) {
        // Index of the low byte within a unit. Both bytes are tested, so a unit such as U+0A41,
        // which merely contains 0A, does not end a line.
        const size_t low = encoding == ScriptEncoding::Utf16LE ? 0 : 1;
        for (size_t i = 0; i + 1 < text.size() && i + 1 < offset; i += 2)
            if (text[i + low] == '\n' && text[i + 1 - low] == '\0') {
                ++line;
                lineStart = i + 2;
            }
    } else {
        for (size_t i = 0; i < offset; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
    }
    unread.line = line;
    unread.column = offset - lineStart + 1;
    unread.value = static_cast<unsigned char>(text[offset]);
}

}  // namespace

namespace {

// The encoding and the mark's size. A file without a mark whose bytes are
// not all UTF-8 is decoded as code page 936 to choose; that text is kept in
// `cp936` for when it is chosen. `wellFormed`: the bytes were found to be
// UTF-8 on the way (ASCII too).
DetectedEncoding detect(std::string_view bytes, std::optional<ScriptEncoding> told,
                        std::optional<std::u16string>& cp936, bool* wellFormed = nullptr)
{
    const DetectedEncoding mark = markOf(bytes);
    // Only the told encoding's own mark is skipped. With another encoding's mark markSize is 0,
    // and those bytes are decoded as part of the text.
    if (told)
        return {*told, mark.encoding == *told ? mark.markSize : 0};
    if (mark.markSize > 0)
        return mark;
    const Utf8Tally utf8 = TallyUtf8(bytes);
    if (utf8.badBytes == 0) {
        // Set on this path alone: for a marked file or a told encoding it stays false even if the
        // bytes are valid, so false means "not checked".
        if (wellFormed)
            *wellFormed = true;
        return {ChooseUnmarkedEncoding(utf8, true), 0};
    }
    BadBytes bad;
    // `cp936` is filled only for a file without a mark and without a told encoding, so the kept
    // text never includes a mark.
    cp936 = decode(bytes, ScriptEncoding::Cp936, bad);
    return {ChooseUnmarkedEncoding(utf8, bad.count == 0), 0};
}

void noteUnread(std::string_view text, ScriptEncoding encoding, const BadBytes& bad,
                UnreadBytes& unread)
{
    if (bad.count == 0)
        return;
    unread.count = bad.count;
    // bad.first counts from after the mark, so `text` must have the mark removed as well, and must
    // still hold the original bytes.
    locate(text, bad.first, encoding, unread);
}

// The text in the encoding detected.
DecodedScript decodeDetected(std::string_view bytes, const DetectedEncoding& detected,
                             std::optional<std::u16string>& cp936)
{
    DecodedScript decoded;
    decoded.detected = detected;
    // Code page 936 is chosen only where it reads every byte.
    if (cp936 && detected.encoding == ScriptEncoding::Cp936) {
        // Leaves `unread` at zero: with any byte unreadable in code page 936,
        // ChooseUnmarkedEncoding would have said UTF-8.
        decoded.text = std::move(*cp936);
        return decoded;
    }
    const std::string_view text = bytes.substr(detected.markSize);
    BadBytes bad;
    decoded.text = decode(text, detected.encoding, bad);
    noteUnread(text, detected.encoding, bad, decoded.unread);
    return decoded;
}

}  // namespace

DecodedScript DecodeScript(std::string_view bytes, std::optional<ScriptEncoding> told)
{
    std::optional<std::u16string> cp936;
    const DetectedEncoding detected = detect(bytes, told, cp936);
    return decodeDetected(bytes, detected, cp936);
}

DecodedUtf8Script DecodeScriptUtf8(std::string bytes, std::optional<ScriptEncoding> told)
{
    DecodedUtf8Script decoded;
    std::optional<std::u16string> cp936;
    bool wellFormed = false;
    decoded.detected = detect(bytes, told, cp936, &wellFormed);
    const ScriptEncoding encoding = decoded.detected.encoding;
    const size_t markSize = decoded.detected.markSize;
    // Bytes can stay as they are for UTF-8, and for code page 936 when they are pure ASCII. A
    // filled `cp936` means bad UTF-8 was found, so the file is not ASCII and the scan is spared;
    // `wellFormed` spares it the other way round.
    const bool asBytes = encoding == ScriptEncoding::Utf8 ||
                         (encoding == ScriptEncoding::Cp936 && !cp936 &&
                          (wellFormed || isAscii(std::string_view(bytes).substr(markSize))));
    if (!asBytes) {
        DecodedScript wide = decodeDetected(bytes, decoded.detected, cp936);
        // Frees the input before the UTF-8 copy is built, so a large script is not held in three
        // forms at once. `wide` owns its text and does not need the bytes any more.
        bytes = std::string();
        decoded.text = ToUtf8(wide.text);
        decoded.unread = wide.unread;
        return decoded;
    }
    // Must come before the checks below, whose offsets count from after the mark.
    bytes.erase(0, markSize);
    if (!wellFormed && FirstInvalidUtf8(bytes) != std::string::npos) {
        noteUnread(bytes, encoding, badUtf8(bytes), decoded.unread);
        // U+FFFD takes three bytes in UTF-8 in place of one, so the spare 16 cover eight bad bytes
        // before the string has to grow.
        decoded.text.reserve(bytes.size() + 16);
        AppendValidUtf8(decoded.text, bytes);
        return decoded;
    }
    decoded.text = std::move(bytes);
    return decoded;
}

std::u16string DecodeScriptBytes(std::string_view bytes)
{
    return DecodeScript(bytes).text;
}

namespace {

std::u16string number(size_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string hexByte(unsigned value)
{
    const char digits[] = "0123456789ABCDEF";
    return {u'0', u'x', static_cast<char16_t>(digits[(value >> 4) & 0xF]),
            static_cast<char16_t>(digits[value & 0xF])};
}

}  // namespace

std::u16string UnreadBytesText(const UnreadBytes& unread, ScriptEncoding encoding)
{
    if (unread.count == 0)
        return {};
    std::u16string text = u"第 " + number(unread.line) + u" 行第 " + number(unread.column) +
                          u" 个字节（" + hexByte(unread.value) + u"）无法按 " +
                          std::u16string(ScriptEncodingName(encoding)) + u" 读取，已显示为 U+FFFD";
    if (unread.count > 1)
        text += u"（共 " + number(unread.count) + u" 个字节无法读取）";
    return text + u"。";
}

std::optional<std::string> EncodeScriptText(std::u16string_view text, ScriptEncoding encoding)
{
    switch (encoding) {
    case ScriptEncoding::Cp936:
        return EncodeCp936(text);
    case ScriptEncoding::Utf8:
        // Checked first because a lone surrogate has no well-formed UTF-8; refusing here lets the
        // caller name the character.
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

std::optional<Unencodable> FirstUnencodable(std::u16string_view text, ScriptEncoding encoding)
{
    if (EncodeScriptText(text, encoding))
        return std::nullopt;
    // Only on a failed save: one character at a time is fast enough.
    Unencodable lacking;
    lacking.line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A CR before an LF is not counted, the LF after it is, so CR LF adds one line and not
        // two.
        if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) {
            ++lacking.line;
            continue;
        }
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        // Both halves of a pair are tried together; each alone would be refused as a lone
        // surrogate and the wrong character reported.
        const std::u16string_view one = text.substr(i, pair ? 2 : 1);
        if (!EncodeScriptText(one, encoding)) {
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            lacking.character = pair ? 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00)
                                     : char32_t(c);
            return lacking;
        }
        if (pair)
            ++i;
    }
    // Reached when each character can be encoded by itself although the whole text could not; the
    // caller then has no character to name.
    return std::nullopt;
}

std::u16string UnencodableText(const Unencodable& lacking, ScriptEncoding encoding)
{
    const char32_t c = lacking.character;
    // Room for "U+", up to eight hex digits and the terminating zero, 11 in all.
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    std::u16string text = u"第 " + number(lacking.line) + u" 行的字符";
    // A lone surrogate or a control character cannot be shown as itself.
    const bool shown = c >= 0x20 && (c < 0xD800 || c > 0xDFFF) && c != 0x7F;
    if (shown) {
        text += u"“";
        if (c >= 0x10000) {
            // Splits the character back into its pair: 0x1F600 less 0x10000 is 0xF600, whose upper
            // bits 0x3D give D83D and whose lower ten, 0x200, give DE00.
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
        text += u"”";
    }
    text += u"（" + std::u16string(hex, hex + std::strlen(hex)) + u"）无法以 " +
            std::u16string(ScriptEncodingName(encoding)) + u" 保存。";
    return text;
}

std::string_view ByteOrderMark(ScriptEncoding encoding, bool utf8Mark)
{
    switch (encoding) {
    case ScriptEncoding::Utf16LE:
        return kUtf16LE;
    case ScriptEncoding::Utf16BE:
        return kUtf16BE;
    case ScriptEncoding::Utf8:
        // `utf8Mark` matters only here. ReplaceScriptFile passes whether the old file had a mark,
        // so a UTF-8 file keeps or lacks its mark as before.
        return utf8Mark ? kUtf8 : std::string_view();
    case ScriptEncoding::Cp936:
        break;
    }
    return {};
}
