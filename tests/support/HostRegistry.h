// The host product's uninstall entry, which tells the tool where the
// default account set lives: written or removed by a test (Windows only), in
// the registry's 32-bit view, as the 32-bit host product's installer does.
#pragma once

#include <optional>
#include <string>

// Sets "Run App Path" to `value`, or removes the whole key for nullopt;
// false when the key cannot be written.
bool SetRunAppPath(const std::optional<std::wstring>& value);
