// UTF-8 <-> UTF-16 for the engine's file names, the command line, standard
// streams and native file names. Invalid input becomes U+FFFD; nothing is
// dropped silently.
#pragma once

#include <string>
#include <string_view>

std::string ToUtf8(std::u16string_view text);
// ToUtf8 onto the end of a buffer that is reused, so that its room is too.
void AppendUtf8(std::string& out, std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);
