/*
 * Asks the system for the running program's own path, so the working folder doesn't matter.
 */
#include "ExeFolder.h"

#ifdef _WIN32
#include <windows.h>
#endif

std::filesystem::path ExeFolder()
{
#ifdef _WIN32
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}
