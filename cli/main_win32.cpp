// acctmgr-cli.exe: UTF-16 arguments; standard streams as StandardStreams
// decides for each (a console's own text, or UTF-8 bytes; code page 936
// with --cp936).
#include "AcctMgrCli.h"
#include "CtrlCStop.h"
#include "EngineSettings.h"
#include "StandardStreams.h"

namespace {

CtrlCStop g_stop;  // the console calls its handler on a thread of its own

constexpr int kStopped = 130;

// Ctrl+C stops the work after its statement, or ends a console read with
// nothing run; with nothing to stop it ends the program, as do Ctrl+Break
// and closing the console.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT || !g_stop.request())
        return FALSE;
    // Windows ends the pending console read with no characters, Wine does
    // not end it at all: with nothing run yet, end here.
    if (g_stop.onlyReadSoFar())
        ExitProcess(kStopped);
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    ApplyEngineSettings();
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    StandardStreams streams(TakeCp936Option(args), &g_stop);
    return RunAcctMgrCli(args, streams.in(), streams.out(), streams.err(), FindHostAccountSet,
                         {streams.errIsConsole()}, &g_stop);
}
