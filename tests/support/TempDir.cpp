/*
 * Gives a test its own folder under the system's temporary path, and helpers that move whole files
 * in binary mode, without newline translation.
 */
#include "TempDir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("acctmgr-test-" + std::to_string(rd()));
        // False means the folder already exists, so another number is tried and an existing folder
        // is never adopted; other failures throw.
        if (fs::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // The error_code overload reports a failed removal without throwing filesystem_error, which
    // would terminate the program if it left a destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::vector<std::string> TempDir::names() const
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(m_path))
        out.push_back(entry.path().filename().u8string());  // UTF-8: Chinese names too
    // directory_iterator yields entries in no specified order.
    std::sort(out.begin(), out.end());
    return out;
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
