// The command-line front end: the database tools of the window, for batch
// work on account sets and for checking the core end to end.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class CtrlCStop;

// Gives the default database path, as the window finds it; empty when there
// is none (or no such lookup on this platform).
using DefaultDbLookup = std::u16string (*)();

// args without the program name. Exit status: 0 done, 1 the work failed,
// 2 usage error, 130 stopped by Ctrl+C (`stop`, whose handler the program
// installs; none when null). Output is UTF-8; the streams must be binary.
// With showProgress (standard error is a terminal), long work shows its
// progress on `err`, rewritten in place and wiped at the end.
int RunAcctMgrCli(const std::vector<std::u16string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, DefaultDbLookup defaultDb, bool showProgress = false,
                  CtrlCStop* stop = nullptr);
