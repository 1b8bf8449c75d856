// Creating a file only where nothing is, in one step: no other program can
// slip a file in between a look and the creation, so nothing is ever
// written over.
#pragma once

#include <string>
#include <string_view>

enum class NewFile {
    Created,  // a new empty file
    Exists,   // something (a file, a folder, a link) has that name
    Failed,   // no file could be made there (missing folder, no rights, ...)
};

NewFile CreateNewFile(const std::u16string& path);

// Gives the file `from` the name `to` only where nothing has that name, in
// one step, so that no other program's file is ever replaced: Created when
// it was moved, Exists (and `from` as it was) when something has the name.
NewFile MoveToNewName(const std::u16string& from, const std::u16string& to);

// The file's content on the disk, not only in the system's cache: what a
// crash cannot take back once this returns true.
bool FlushToDisk(const std::u16string& path);

enum class Written {
    OnDisk,    // the whole content, on the disk as FlushToDisk has it
    DiskFull,  // the disk (or the process's file size limit) took only part
    Failed,    // any other failure to open, write or sync
};

// Writes `bytes` as the whole content of the existing file `path` and has
// them on the disk.
Written WriteToDisk(const std::u16string& path, std::string_view bytes);

// Renames `from` to `to` (replacing a file of that name) and has the new
// name on the disk before it returns, so that a name read after a crash
// is one that was given.
bool RenameDurably(const std::u16string& from, const std::u16string& to);
