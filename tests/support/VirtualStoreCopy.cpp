/*
 * Writes the given bytes to a file's VirtualStore location and, on destruction, deletes that file
 * and any folders created for it.
 */
#include "VirtualStoreCopy.h"

#include "TempDir.h"

#include <windows.h>

#include <shlobj.h>

#include <stdexcept>

namespace fs = std::filesystem;

VirtualStoreCopy::VirtualStoreCopy(const fs::path& original, const std::string& bytes)
{
    wchar_t local[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local) != S_OK)
        throw std::runtime_error("no local application data folder");
    // "C:\A\B\data.zep" is kept as "%LOCALAPPDATA%\VirtualStore\A\B\data.zep".
    m_path = fs::path(local) / L"VirtualStore" / original.relative_path();
    // Must run before the folders are created: climbing to an existing ancestor leaves m_made at
    // the topmost missing one, or empty.
    for (fs::path folder = m_path.parent_path(); !fs::exists(folder); folder = folder.parent_path())
        m_made = folder;
    fs::create_directories(m_path.parent_path());
    WriteBytes(m_path, bytes);
}

VirtualStoreCopy::~VirtualStoreCopy()
{
    // The error_code overloads keep a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove(m_path, ec);
    if (!m_made.empty())
        fs::remove_all(m_made, ec);
}
