#include "StandardStreams.h"

#include "ReadBuf.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

bool IsConsole(HANDLE h)
{
    // Unlike _isatty, which is true for NUL and other character devices.
    DWORD mode;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

namespace {

bool WriteToConsole(HANDLE h, std::u16string_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteConsoleW(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

// From the first read on, Ctrl+C ends the input (also between two reads,
// and when the handler runs after the read it ended has returned).
std::size_t ReadFromConsole(HANDLE h, char16_t* buffer, std::size_t size, CtrlCStop* stop)
{
    if (stop) {
        stop->setReading(true);
        if (stop->requested())
            return 0;
    }
    DWORD got = 0;
    const BOOL read = ReadConsoleW(h, buffer, static_cast<DWORD>(size), &got, nullptr);
    if (read && got == 0 && stop)  // Ctrl+C: a line read holds at least its line end
        stop->request();
    return read ? got : 0;
}

// A pipe whose writer closed it ends there; any other failure (a folder, no
// handle at all) is one.
std::ptrdiff_t ReadFromFile(HANDLE h, char* buffer, std::size_t size)
{
    DWORD got = 0;
    if (ReadFile(h, buffer, static_cast<DWORD>(size), &got, nullptr))
        return got;
    const DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

}  // namespace

struct StandardStreams::ConsoleIn {
    ConsoleIn(HANDLE h, CtrlCStop* stop)
        : buf([h, stop](char16_t* b, std::size_t n) { return ReadFromConsole(h, b, n, stop); })
    {
    }
    Utf8InBuf buf;
    std::istream stream{&buf};
};

struct StandardStreams::FileIn {
    explicit FileIn(HANDLE h)
        : buf([h](char* b, std::size_t n) { return ReadFromFile(h, b, n); })
    {
    }
    ReadBuf buf;
    std::istream stream{&buf};
};

struct StandardStreams::ConsoleOut {
    explicit ConsoleOut(HANDLE h)
        : buf([h](std::u16string_view text) { return WriteToConsole(h, text); })
    {
    }
    Utf16OutBuf buf;
    std::ostream stream{&buf};
};

namespace {

// The console's own stream when h is a console; else the standard one, made
// binary.
template <class Console, class Stream, class... Extra>
Stream* Choose(DWORD which, std::FILE* file, Stream& standard, std::unique_ptr<Console>& console,
               Extra... extra)
{
    const HANDLE h = GetStdHandle(which);
    if (!IsConsole(h)) {
        _setmode(_fileno(file), _O_BINARY);
        return &standard;
    }
    console = std::make_unique<Console>(h, extra...);
    return &console->stream;
}

// The redirected stream (not a console) in code page 936 instead.
std::ostream* InCp936(std::ostream* stream, bool console, std::unique_ptr<Cp936Stream>& cp936)
{
    if (console)
        return stream;
    cp936 = std::make_unique<Cp936Stream>(stream->rdbuf());
    return &cp936->stream();
}

}  // namespace

std::istream* StandardStreams::chooseIn(std::unique_ptr<ConsoleIn>& console,
                                        std::unique_ptr<FileIn>& file, CtrlCStop* stop)
{
    const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    if (IsConsole(h)) {
        console = std::make_unique<ConsoleIn>(h, stop);
        return &console->stream;
    }
    file = std::make_unique<FileIn>(h);
    return &file->stream;
}

StandardStreams::StandardStreams(bool redirectedCp936, CtrlCStop* stop)
    : m_in(chooseIn(m_inConsole, m_inFile, stop)),
      m_out(Choose(STD_OUTPUT_HANDLE, stdout, std::cout, m_outConsole)),
      m_err(Choose(STD_ERROR_HANDLE, stderr, std::cerr, m_errConsole))
{
    if (redirectedCp936) {
        m_out = InCp936(m_out, m_outConsole != nullptr, m_outCp936);
        m_err = InCp936(m_err, m_errConsole != nullptr, m_errCp936);
    }
    // As std::cin and std::cerr are: what was written shows before input is
    // read or an error is shown.
    m_in->tie(m_out);
    m_err->tie(m_out);
    m_err->setf(std::ios::unitbuf);
}

// Here, where the console streams are complete; the last partial output is
// written as their buffers go.
StandardStreams::~StandardStreams() = default;
