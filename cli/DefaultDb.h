// The host product's default account set, found as the window finds it.
#pragma once

#include <string>

// Empty when the host product's entry is missing (or off Windows).
std::u16string LookUpDefaultDb();
