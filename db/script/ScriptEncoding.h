// How a script file's bytes are text: the byte-order mark, else UTF-8 or
// code page 936 by the rule of ChooseUnmarkedEncoding; the bytes that could
// not be read, said rather than guessed away; and the same text back as
// bytes of the file's encoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class ScriptEncoding { Cp936, Utf8, Utf16LE, Utf16BE };

// "GBK", "UTF-8", "UTF-16LE", "UTF-16BE": as the user names them.
std::u16string_view ScriptEncodingName(ScriptEncoding encoding);
// The encoding that --encoding names: utf-8, gbk, utf-16le, utf-16be (any
// case; cp936 for gbk, utf8 for utf-8).
std::optional<ScriptEncoding> ScriptEncodingNamed(std::u16string_view name);

struct DetectedEncoding {
    ScriptEncoding encoding = ScriptEncoding::Cp936;
    size_t markSize = 0;  // the byte-order mark's bytes at the start
};

// The bytes beyond ASCII read as UTF-8.
struct Utf8Tally {
    size_t goodBytes = 0;  // bytes of well-formed characters beyond ASCII
    size_t badBytes = 0;   // bytes that start no well-formed character
};
Utf8Tally TallyUtf8(std::string_view bytes);

// The encoding of a file without a mark, from its UTF-8 tally and whether
// it is well-formed code page 936:
// - no byte beyond ASCII: code page 936 (ASCII reads the same either way);
// - well-formed UTF-8: UTF-8;
// - valid in neither: UTF-8, the bad bytes shown as U+FFFD;
// - UTF-8 except for a few bytes, at most one in kFewBadBytes of the bytes
//   beyond ASCII: UTF-8 as well (a stray byte in a UTF-8 file);
// - else code page 936. Chinese text in code page 936 has far more bytes
//   that are no UTF-8 (most of its pairs start none), so it stays GBK.
inline constexpr size_t kFewBadBytes = 20;
ScriptEncoding ChooseUnmarkedEncoding(const Utf8Tally& utf8, bool wellFormedCp936);

// FF FE: UTF-16 little-endian; FE FF: big-endian; EF BB BF: UTF-8; no mark:
// ChooseUnmarkedEncoding.
DetectedEncoding DetectScriptEncoding(std::string_view bytes);

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing cut off).
bool IsWellFormedUtf8(std::string_view bytes);

// The bytes of a file that could not be read in its encoding, each shown
// as U+FFFD: how many, and where the first is.
struct UnreadBytes {
    size_t count = 0;
    size_t line = 0;    // of the first, from 1 (lines end at LF)
    size_t column = 0;  // its byte in that line, from 1
    unsigned value = 0;
};

struct DecodedScript {
    std::u16string text;
    DetectedEncoding detected;
    UnreadBytes unread;
};

// The text after the mark: UTF-16 code units in the mark's byte order (an
// odd last byte as U+FFFD), UTF-8 or code page 936, every byte that starts
// no character as U+FFFD. With `told`, that encoding whatever the bytes
// look like (its own mark skipped).
DecodedScript DecodeScript(std::string_view bytes, std::optional<ScriptEncoding> told = std::nullopt);
std::u16string DecodeScriptBytes(std::string_view bytes);

// The same text in UTF-8, the command line's form. A UTF-8 file's bytes,
// and an ASCII file's (ASCII reads the same in code page 936), stay as they
// are, every byte that starts no character as U+FFFD's bytes: no trip
// through UTF-16 and back. Other files go through DecodeScript.
struct DecodedUtf8Script {
    std::string text;
    DetectedEncoding detected;
    UnreadBytes unread;
};
DecodedUtf8Script DecodeScriptUtf8(std::string bytes,
                                   std::optional<ScriptEncoding> told = std::nullopt);

// "第 3 行第 12 个字节（0xE9）无法按 UTF-8 读取，已显示为 U+FFFD", and how many
// there are when more than one; empty when none.
std::u16string UnreadBytesText(const UnreadBytes& unread, ScriptEncoding encoding);

// The text in an encoding, without a mark; nothing when a character has no
// form in it (code page 936 lacks many, UTF-8 a lone surrogate).
std::optional<std::string> EncodeScriptText(std::u16string_view text, ScriptEncoding encoding);

// The first character of a text that an encoding cannot hold.
struct Unencodable {
    char32_t character = 0;  // a lone surrogate as itself
    size_t line = 0;         // from 1 (lines end at LF, a lone CR or CR LF)
};
std::optional<Unencodable> FirstUnencodable(std::u16string_view text, ScriptEncoding encoding);
// "第 2 行的字符“😀”（U+1F600）无法以 GBK 保存。"
std::u16string UnencodableText(const Unencodable& lacking, ScriptEncoding encoding);

// The byte-order mark a whole new file of the encoding starts with: UTF-16
// needs its own; UTF-8 has one only when `utf8Mark`.
std::string_view ByteOrderMark(ScriptEncoding encoding, bool utf8Mark);
