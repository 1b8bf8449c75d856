// The Windows program's standard streams, decided one by one: a console
// gets UTF-16 through its wide-character calls, so Chinese shows whatever
// the console's code page; a file, a pipe or a device such as NUL gets the
// UTF-8 bytes unchanged (binary, so CR LF pass as written), or, when asked,
// the same text in code page 936; standard input from one is read with
// ReadFile, so that a failed read is told from the end.
#pragma once

#include "ConsoleBuf.h"
#include "Cp936Output.h"
#include "CtrlCStop.h"

#include <windows.h>

#include <iosfwd>
#include <memory>

// True for a console's input or screen buffer; false for files, pipes,
// character devices and missing handles.
bool IsConsole(HANDLE h);

class StandardStreams {
public:
    // redirectedCp936: output and error that are not a console get code
    // page 936 instead of UTF-8. With `stop`, Ctrl+C while a console is
    // read ends the input with nothing more read, and requests the stop
    // (the console ends that read with no characters, which is not its end).
    explicit StandardStreams(bool redirectedCp936 = false, CtrlCStop* stop = nullptr);
    ~StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    std::istream& in() { return *m_in; }
    std::ostream& out() { return *m_out; }
    std::ostream& err() { return *m_err; }
    // Whether standard error is a console, i.e. someone watches it.
    bool errIsConsole() const { return m_errConsole != nullptr; }

private:
    struct ConsoleIn;
    struct FileIn;
    struct ConsoleOut;

    // Standard input: the console's text, or the bytes of a file or pipe
    // as they are.
    static std::istream* chooseIn(std::unique_ptr<ConsoleIn>& console,
                                  std::unique_ptr<FileIn>& file, CtrlCStop* stop);

    std::unique_ptr<ConsoleIn> m_inConsole;
    std::unique_ptr<FileIn> m_inFile;
    std::unique_ptr<ConsoleOut> m_outConsole;
    std::unique_ptr<ConsoleOut> m_errConsole;
    std::unique_ptr<Cp936Stream> m_outCp936;
    std::unique_ptr<Cp936Stream> m_errCp936;
    std::istream* m_in;
    std::ostream* m_out;
    std::ostream* m_err;
};
