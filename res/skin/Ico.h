// Windows .ico files: one BMP-format entry a size, 32 bits BGRA with the
// 1-bit AND mask (set where a pixel is fully transparent).
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <vector>

// One entry's image data as it sits in the file (and, after windres, in
// an RT_ICON resource): header with doubled height, colour rows, mask rows.
std::vector<std::uint8_t> EncodeIconImage(const Canvas& image);
// The whole file; images must be square and at most 256 pixels.
std::vector<std::uint8_t> EncodeIco(const std::vector<Canvas>& images);
