// A copy of a file in this user's VirtualStore folder, as Windows' file
// virtualization leaves it when a program without a manifest writes in a
// protected folder: made by a test, removed with the folders it needed at
// the end (Windows only).
#pragma once

#include <filesystem>
#include <string>

class VirtualStoreCopy {
public:
    // The copy of `original` (a path from a drive's top folder), holding `bytes`.
    VirtualStoreCopy(const std::filesystem::path& original, const std::string& bytes);
    ~VirtualStoreCopy();
    VirtualStoreCopy(const VirtualStoreCopy&) = delete;
    VirtualStoreCopy& operator=(const VirtualStoreCopy&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_made;  // the outermost folder made for it
};
