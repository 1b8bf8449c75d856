// Reading little-endian fields of the encoded files, independently of the encoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Low byte first: 34 12 reads as 0x1234. at() throws past the end, so a truncated file can't be
// misread.
inline unsigned U16At(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
inline std::uint32_t U32At(const Bytes& b, std::size_t at) { return U16At(b, at) | std::uint32_t(U16At(b, at + 2)) << 16; }
inline std::int32_t I32At(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32At(b, at)); }

// Binary mode keeps line-end bytes untranslated. A file that can't be opened gives an empty
// result.
inline Bytes ReadFileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
