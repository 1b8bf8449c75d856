// How a script file's bytes are text: the byte-order mark, else UTF-8 when
// the bytes are UTF-8 beyond ASCII, else code page 936; and the same text
// back as bytes of the file's encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class ScriptEncoding { Cp936, Utf8, Utf16LE, Utf16BE };

struct DetectedEncoding {
    ScriptEncoding encoding = ScriptEncoding::Cp936;
    size_t markSize = 0;  // the byte-order mark's bytes at the start
};

// FF FE: UTF-16 little-endian; FE FF: big-endian; EF BB BF: UTF-8; no mark
// and well-formed UTF-8 holding a byte beyond ASCII: UTF-8; else code page
// 936 (plain ASCII among it).
DetectedEncoding DetectScriptEncoding(std::string_view bytes);

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing cut off).
bool IsWellFormedUtf8(std::string_view bytes);

// The text after the mark: UTF-16 code units in the mark's byte order (an
// odd last byte is dropped), UTF-8 or code page 936, every byte that starts
// no character as U+FFFD.
std::u16string DecodeScriptBytes(std::string_view bytes);

// The text in an encoding, without a mark; nothing when a character has no
// form in it (code page 936 lacks many, UTF-8 a lone surrogate).
std::optional<std::string> EncodeScriptText(std::u16string_view text, ScriptEncoding encoding);

// The byte-order mark a whole new file of the encoding starts with: UTF-16
// needs its own; UTF-8 has one only when `utf8Mark`.
std::string_view ByteOrderMark(ScriptEncoding encoding, bool utf8Mark);
