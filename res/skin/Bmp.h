// 24-bit uncompressed Windows BMP files (bottom-up rows, each padded to
// four bytes): the form LoadImageW reads everywhere.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <vector>

// The canvas's alpha is dropped: skin pictures are opaque.
std::vector<std::uint8_t> EncodeBmp24(const Canvas& picture);
