// acctmgr on Linux: arguments and streams are UTF-8; with --cp936, output
// and error that are not a terminal are code page 936.
#include "AcctMgrCli.h"
#include "Cp936Output.h"
#include "EngineSettings.h"
#include "Utf8.h"

#include <unistd.h>

#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    ApplyEngineSettings();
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
    return RunAcctMgrCli(args, std::cin, *out, *err, nullptr, isatty(2) == 1);
}
