// Where the host product keeps its default account set.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// HKEY_LOCAL_MACHINE; read-only; written by the host product's installer.
inline constexpr char16_t kHostUninstallKey[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    u"{5E1B7C20-9A4D-4F3E-8C61-2D7A90B3E415}_is1";
inline constexpr char16_t kRunAppPathValue[] = u"Run App Path";
// The value is read into a zero-filled buffer of this many characters.
inline constexpr size_t kRunAppPathChars = 260;

// The default database path from the "Run App Path" text: its folder part (up
// to and including the last backslash; nothing when there is none) followed
// by "data.zep". The empty text gives the empty path.
std::u16string DefaultDbPathFromRunAppPath(std::u16string_view runAppPath);

// Windows' file virtualization: a 32-bit program without a manifest that is
// not elevated (the host product) and writes where only administrators may
// (under Program Files) writes to its user's copy in the VirtualStore folder
// (%LOCALAPPDATA%\VirtualStore) instead, and from then on works on that copy.
// A process that is itself virtualized is shown the copy at the original
// path; an elevated one sees the original, which the host product no longer
// uses.

// The copy of `path` under the VirtualStore folder `root`: the root followed
// by the path without its drive ("C:\Program Files\A\data.zep" is
// "ROOT\Program Files\A\data.zep"). Nothing for a path that does not start
// with a drive and a backslash (a share, a relative path) or without a root.
std::optional<std::u16string> VirtualStoreCopyPath(std::u16string_view path,
                                                   std::u16string_view root);

// The host product's account set as this process opens it.
struct HostAccountSet {
    std::u16string path;       // the file to open; empty when the host product has no entry
    std::u16string installed;  // when `path` is the VirtualStore copy: the path the entry names
    bool operator==(const HostAccountSet& o) const
    {
        return path == o.path && installed == o.installed;
    }
};

// The file the host product really uses, from the path its entry names: the
// VirtualStore copy under `root` when this process is not `virtualized` and
// `fileExists` finds the copy; else the path as named.
HostAccountSet ChooseHostAccountSet(const std::u16string& defaultPath, bool virtualized,
                                    std::u16string_view root,
                                    const std::function<bool(const std::u16string&)>& fileExists);

// The host product's account set on this machine, for both front ends: its
// registry entry, this process's virtualization and the user's VirtualStore
// folder (DefaultDatabaseWin32.cpp; Windows only).
HostAccountSet FindHostAccountSet();
