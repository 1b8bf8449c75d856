// The commands of acctmgr: what each takes, and its handler. Every handler
// has the same form: it gets what one run of acctmgr works with (what was
// asked, the streams, the account set it may open) and returns the exit
// status. Adding a command is an entry in the table (AcctMgrCli.cpp) and
// its handler.
#pragma once

#include "AcctMgrCli.h"
#include "CppSQLite3U.h"
#include "RestorePoints.h"
#include "ScriptEncoding.h"
#include "UserTexts.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CtrlCStop;

// Exit statuses.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kDifferent = 3;  // diff: the two sides differ
constexpr int kStopped = 130;  // as a shell reports a program ended by Ctrl+C

struct CliCommand;

// What the user asked for.
struct Invocation {
    const CliCommand* command = nullptr;
    std::optional<std::u16string> db;
    bool create = false;
    bool dryRun = false;
    bool bail = false;  // run: end at the first failing statement
    bool rows = false;  // diff: the statements, not only the summary
    bool noRestorePoint = false;  // run, verify, restore: change without a restore point
    bool list = false;            // restore: list the points
    std::optional<ScriptEncoding> encoding;  // --encoding: how the script file is read
    std::vector<std::u16string> operands;
};

// What a command works with.
class CliContext {
public:
    CliContext(const Invocation& asked, std::istream& in, std::ostream& out, std::ostream& err,
               DefaultDbLookup defaultDb, ProgressDisplay progress, CtrlCStop* stop);

    // Opens the account set asked for (--db, else the host product's), for
    // reading only when the command only reads; creates a missing file with
    // --create. False, having said why, when there is none to work on.
    bool openAccountSet();
    // `what` and the detail, each on a line of standard error.
    void fail(std::u16string_view what, const std::u16string& detail = {});
    bool stopRequested() const;

    const Invocation& asked;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    const ProgressDisplay progress;
    CtrlCStop* const stop;
    CppSQLite3DB db;
    std::u16string dbPath;  // the account set opened
    std::u16string restorePointsRoot = RestorePointsRoot();  // where the points go

private:
    bool createIfMissing(const std::u16string& path, bool& created);

    DefaultDbLookup m_defaultDb;
};

// While it lives, Ctrl+C stops the work on the context's connection, or on
// `db` (a dry run's copy).
class Watching {
public:
    explicit Watching(CliContext& c);
    Watching(CliContext& c, CppSQLite3DB& db);
    ~Watching();
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    CtrlCStop* m_stop;
};

using CliHandler = int (*)(CliContext&);

// The options a command takes besides the account set's --db.
enum CliOption : unsigned {
    kDbOption = 1,
    kCreateOption = 2,
    kDryRunOption = 4,
    kBailOption = 8,
    kEncodingOption = 16,
    kRowsOption = 64,
    kNoRestorePointOption = 32,
    kListOption = 1u << 16,
};

struct CliCommand {
    const char16_t* name;
    const char* synopsis;  // after "acctmgr NAME " in the usage text
    const char* help;      // its lines in the usage text, '\n' between them
    size_t leastOperands, mostOperands;
    const char* missingOperand;  // the usage error for fewer than the least
    unsigned options;            // CliOption bits
    bool readOnly;               // only reads the account set (so does any dry run)
    CliHandler handler;
};

// The handlers.
// run: a script file as the window loads it, or standard input, then the
// result text; failed when a statement failed or the script left its own
// transaction open (rolled back, and said). load: the text the editor shows
// after loading the file, or standard input.
int RunCommand(CliContext& c);
int LoadCommand(CliContext& c);
// The verification; with --dry-run on a private copy, printing what it would
// change. Progress on a terminal: the month N of M.
int VerifyCommand(CliContext& c);
int ShrinkCommand(CliContext& c);
// Copies the account set to DEST, into the folder DEST names, or beside it,
// the last two with the time stamp; prints the copy's path.
int BackupCommand(CliContext& c);
// Integrity and the tables and columns the verification uses.
int CheckCommand(CliContext& c);
// What differs between the account set and restore point N (the newest
// without an operand) or another file: the summary, or with --rows the
// statements that turn the point or file into the set; kDifferent when
// anything differs.
int DiffCommand(CliContext& c);
// The account set's restore points (--list), or the set restored to point N
// after its present state is saved as a point of its own.
int RestoreCommand(CliContext& c);

// A bare number names a restore point (1 = newest; a file named so is
// written ./1); too many digits for any list give 0, no point either.
std::optional<size_t> RestorePointNumber(const std::u16string& operand);
// The open set's restore points, newest first; none when there can be none
// (the engine's own names, no user folder) or the index cannot be read,
// having said why.
std::optional<std::vector<RestorePoint>> ListRestorePoints(CliContext& c);
// Point `number` of the list, or none when there is no such point, having
// said so with how many there are (`asked`: the operand as given).
const RestorePoint* ChooseRestorePoint(CliContext& c, const std::vector<RestorePoint>& points,
                                       size_t number, const std::u16string& asked);

// Before a command first changes the open account set: a restore point of
// it, said on standard error, unless --no-restore-point. kDone when it was
// saved or not asked for; else kFailed or kStopped, having said why (a
// stop in the command's own words, `stoppedText`).
int SaveRestorePoint(CliContext& c, const std::u16string& command, const std::u16string& firstLine,
                     std::u16string_view stoppedText);
