// acctmgr-cli.exe: UTF-16 arguments; UTF-8 bytes on binary standard streams,
// so that the result text's CR LF pass unchanged.
#include "AcctMgrCli.h"
#include "DefaultDb.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    return RunAcctMgrCli(args, std::cin, std::cout, std::cerr, LookUpDefaultDb,
                         _isatty(_fileno(stderr)) != 0);
}
