// Writes the ten-year account set to a new file, for the benchmarks that
// time the programs themselves (bench/wine/cli-vs-native).
//   ten_year_set FILE
#include "TenYearFile.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ten_year_set FILE\n");
        return 2;
    }
    try {
        bench::WriteTenYearSet(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ten_year_set: %s\n", e.what());
        return 1;
    }
    return 0;
}
