// Every file the skin generator writes, with its path relative to the
// program's folder (the skin library's work folder).
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

struct SkinPicture {
    std::string path;  // '/'-separated, e.g. "skin2/standard/windowbk.bmp"
    Canvas picture;
};

std::vector<SkinPicture> SkinPictures();
// The icon file's bytes (all sizes).
std::vector<std::uint8_t> AppIconFile();
