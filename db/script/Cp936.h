// Code page 936 (GBK) through the platform's own converter: iconv's CP936
// natively, MultiByteToWideChar / WideCharToMultiByte on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every byte that does not start a valid character becomes U+FFFD and the
// text goes on with the next byte.
std::u16string DecodeCp936(std::string_view bytes);

// Nothing when a character has no code page 936 form (never a '?').
std::optional<std::string> EncodeCp936(std::u16string_view text);
