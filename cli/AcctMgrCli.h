// The command-line front end: the database tools of the window, for batch
// work on account sets and for checking the core end to end.
#pragma once

#include "DefaultDatabase.h"
#include "ProgressLine.h"

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

class CtrlCStop;

// Gives the host product's account set, as the window finds it; its path is
// empty when there is none (no lookup at all off Windows).
using DefaultDbLookup = HostAccountSet (*)();

// Long work's progress on standard error: `shown` where someone watches (a
// terminal), rewritten in place at most every `interval` and wiped at the end.
struct ProgressDisplay {
    bool shown = false;
    std::chrono::milliseconds interval = ProgressLine::kInterval;
};

// args without the program name. Exit status: 0 done, 1 the work failed,
// 2 usage error, 130 stopped by Ctrl+C (`stop`, whose handler the program
// installs; none when null). Output is UTF-8; the streams must be binary.
int RunAcctMgrCli(const std::vector<std::u16string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, DefaultDbLookup defaultDb, ProgressDisplay progress = {},
                  CtrlCStop* stop = nullptr);
