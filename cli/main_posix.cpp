// acctmgr on Linux: arguments and streams are UTF-8.
#include "AcctMgrCli.h"
#include "EngineSettings.h"
#include "Utf8.h"

#include <unistd.h>

#include <iostream>

int main(int argc, char** argv)
{
    ApplyEngineSettings();
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(FromUtf8(argv[i]));
    // No default account set without the host product's registry. Progress
    // only where someone watches: standard error on a terminal.
    return RunAcctMgrCli(args, std::cin, std::cout, std::cerr, nullptr, isatty(2) == 1);
}
