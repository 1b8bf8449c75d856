// acctmgr-cli.exe: UTF-16 arguments; standard streams as StandardStreams
// decides for each (a console's own text, or UTF-8 bytes; code page 936
// with --cp936).
#include "AcctMgrCli.h"
#include "DefaultDb.h"
#include "EngineSettings.h"
#include "StandardStreams.h"

int wmain(int argc, wchar_t** argv)
{
    ApplyEngineSettings();
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    StandardStreams streams(TakeCp936Option(args));
    return RunAcctMgrCli(args, streams.in(), streams.out(), streams.err(), LookUpDefaultDb,
                         streams.errIsConsole());
}
