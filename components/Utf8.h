// UTF-8 <-> UTF-16 for the engine's file names, the command line, standard
// streams and native file names. Invalid input becomes U+FFFD; nothing is
// dropped silently.
#pragma once

#include <string>
#include <string_view>

std::string ToUtf8(std::u16string_view text);
// ToUtf8 onto the end of a buffer that is reused, so that its room is too.
void AppendUtf8(std::string& out, std::u16string_view text);
// The same for text without surrogates; false, with part of the text
// appended, at the first one.
bool AppendUtf8WithoutSurrogates(std::string& out, std::u16string_view text);
// Bytes that should be UTF-8 onto the end of a buffer: every byte that is
// not part of a well-formed sequence becomes U+FFFD, as in FromUtf8.
void AppendValidUtf8(std::string& out, std::string_view bytes);
// The offset of the first byte from `from` on that is not ASCII; the size
// when all are. Eight bytes at a time: most SQL and most values are ASCII.
size_t SkipAscii(std::string_view bytes, size_t from);
// The offset of the first byte that is not part of a well-formed sequence;
// npos when all of them are UTF-8.
size_t FirstInvalidUtf8(std::string_view bytes);
// The bytes as they are when they are UTF-8, else with AppendValidUtf8's
// replacements.
std::string ValidUtf8(std::string bytes);
std::u16string FromUtf8(std::string_view bytes);
