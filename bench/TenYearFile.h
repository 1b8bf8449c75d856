// The ten-year account set (TenYearSet.h) written to a file of its own.
#pragma once

#include <filesystem>

namespace bench {

// Creates `file` (which must not exist) as the demo account set grown to ten
// years, and checks its rows; throws std::runtime_error when something fails.
void WriteTenYearSet(const std::filesystem::path& file);

}  // namespace bench
