// Redirected output in code page 936, on request (--cp936): Windows
// PowerShell 5 and `more` read a program's output in the console's code
// page, so they show UTF-8 Chinese garbled. UTF-8 stays the default; a
// console is written as UTF-16 either way.
#pragma once

#include "ConsoleBuf.h"

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

// Removes every "--cp936" from the arguments; true when there was one.
bool TakeCp936Option(std::vector<std::u16string>& args);

// The text in code page 936; a character it lacks becomes '?', so that a
// report is never cut short by one character.
std::string EncodeCp936Lossy(std::u16string_view text);

// Takes the program's UTF-8 and writes it to `target` in code page 936.
class Cp936Stream {
public:
    explicit Cp936Stream(std::streambuf* target);
    std::ostream& stream() { return m_stream; }

private:
    Utf16OutBuf m_buf;
    std::ostream m_stream{&m_buf};
};
