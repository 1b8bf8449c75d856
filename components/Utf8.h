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
std::u16string FromUtf8(std::string_view bytes);
// FromUtf8 onto the end of `out`, for bytes that come in pieces: with `more`
// (other bytes follow), a character cut by the end of `bytes` is left for the
// next piece. Returns how many bytes were taken.
size_t AppendFromUtf8(std::u16string& out, std::string_view bytes, bool more);
