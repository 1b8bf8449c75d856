// Reading the registry (read-only: the system never writes it), in the
// 32-bit view that 32-bit programs such as the host product and its
// installer see, from either build of the tool.
#pragma once

#include <windows.h>

#include <string>

// The value as text, read into a zero-filled buffer of `chars` characters
// whatever its type; the text ends at the first NUL or the buffer's end.
// Empty when the key or the value is missing.
std::u16string ReadRegistryText(HKEY root, const char16_t* key, const char16_t* value,
                                size_t chars);
