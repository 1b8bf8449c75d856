/*
 * Copies the opened account set through BackupAccountSet, handing it the optional destination and
 * the local time, and prints the path it returns.
 */
#include "CliCommand.h"

#include "AccountBackup.h"
#include "Utf8.h"

#include <ctime>
#include <ostream>

int BackupCommand(CliContext& c)
{
    // Must come first: it fills c.db and c.dbPath, and reports its own failure.
    if (!c.openAccountSet())
        return kFailed;
    std::optional<std::u16string> dest;
    if (!c.asked.operands.empty())
        dest = c.asked.operands[0];
    const std::time_t now = std::time(nullptr);
    std::u16string copy;
    try {
        copy = BackupAccountSet(c.db, c.dbPath, dest, *std::localtime(&now));
    } catch (const AccountBackupError& e) {
        c.err << "备份失败！\n" << ToUtf8(e.message()) << '\n';
        return kFailed;
    }
    c.out << ToUtf8(copy) << '\n';
    return kDone;
}
