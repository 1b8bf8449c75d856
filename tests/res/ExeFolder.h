// The folder of the running test program, where the build puts the skin
// pictures beside the programs.
#pragma once

#include <filesystem>

std::filesystem::path ExeFolder();
