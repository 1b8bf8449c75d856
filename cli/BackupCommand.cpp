#include "CliCommand.h"

#include "AccountBackup.h"
#include "CtrlCStop.h"
#include "UserTexts.h"
#include "Utf8.h"

#include <ctime>
#include <ostream>

int BackupCommand(CliContext& c)
{
    if (!c.openAccountSet())
        return kFailed;
    std::optional<std::u16string> dest;
    if (!c.asked.operands.empty())
        dest = c.asked.operands[0];
    const std::time_t now = std::time(nullptr);
    std::u16string copy;
    try {
        const Watching watching(c);
        BackupWatch watch;
        if (c.stop)
            watch = [&c](CppSQLite3DB* db) { c.stop->watch(db); };
        copy = BackupAccountSet(c.db, c.dbPath, dest, *std::localtime(&now), watch);
    } catch (const AccountBackupError& e) {
        if (c.stopRequested()) {  // the unfinished copy is gone
            c.fail(kBackupStoppedText);
            return kStopped;
        }
        c.err << "备份失败！\n" << ToUtf8(e.message()) << '\n';
        return kFailed;
    }
    c.out << ToUtf8(copy) << '\n';
    return kDone;
}
