// acctmgr on Linux: arguments and streams are UTF-8; with --cp936, output
// and error that are not a terminal are code page 936.
#include "AcctMgrCli.h"
#include "Cp936Output.h"
#include "CtrlCStop.h"
#include "EngineSettings.h"
#include "ReadBuf.h"
#include "Utf8.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <memory>

namespace {

CtrlCStop g_stop;  // a signal handler reaches it only through a global

void OnInterrupt(int)
{
    // Nothing to stop yet (the script is still being read): end as Ctrl+C
    // ends any program. The handler is reset already (SA_RESETHAND).
    if (!g_stop.request())
        raise(SIGINT);
}

// Ctrl+C stops the work after its statement; a second one ends the program
// at once. A program started with Ctrl+C ignored (in the background) keeps
// ignoring it.
void CatchInterrupt()
{
    struct sigaction old {};
    if (sigaction(SIGINT, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Restarted, so that a write to a terminal or a pipe is not cut short.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    ApplyEngineSettings();
    CatchInterrupt();
    // A reader that went away (`| head`) is a failed write, reported as
    // such, not a silent end in the middle of a script.
    std::signal(SIGPIPE, SIG_IGN);
    ReadBuf input([](char* buffer, std::size_t size) -> std::ptrdiff_t {
        ssize_t got;
        do
            got = read(0, buffer, size);
        while (got < 0 && errno == EINTR);
        return got;
    });
    std::istream in(&input);
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(FromUtf8(argv[i]));
    std::ostream* out = &std::cout;
    std::ostream* err = &std::cerr;
    std::unique_ptr<Cp936Stream> outCp936, errCp936;
    if (TakeCp936Option(args)) {
        if (isatty(1) != 1)
            out = &(outCp936 = std::make_unique<Cp936Stream>(std::cout.rdbuf()))->stream();
        if (isatty(2) != 1)
            err = &(errCp936 = std::make_unique<Cp936Stream>(std::cerr.rdbuf()))->stream();
        err->setf(std::ios::unitbuf);
    }
    // No default account set without the host product's registry. Progress
    // only where someone watches: standard error on a terminal.
    return RunAcctMgrCli(args, in, *out, *err, nullptr, {isatty(2) == 1}, &g_stop);
}
