// Creating a file only where nothing is, in one step: no other program can
// slip a file in between a look and the creation, so nothing is ever
// written over.
#pragma once

#include <string>

enum class NewFile {
    Created,  // a new empty file
    Exists,   // something (a file, a folder, a link) has that name
    Failed,   // no file could be made there (missing folder, no rights, ...)
};

NewFile CreateNewFile(const std::u16string& path);
