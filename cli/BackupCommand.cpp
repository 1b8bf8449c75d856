#include "SupportCommands.h"

#include "AccountBackup.h"
#include "Utf8.h"

#include <ctime>
#include <ostream>

int BackupCommand(CppSQLite3DB& db, const std::u16string& dbPath,
                  const std::optional<std::u16string>& dest, std::ostream& out, std::ostream& err)
{
    std::u16string target;
    if (dest) {
        target = *dest;
    } else {
        const std::time_t now = std::time(nullptr);
        target = BackupPathFor(dbPath, *std::localtime(&now));
    }
    try {
        BackupToNewFile(db, target);
    } catch (const AccountBackupError& e) {
        err << "备份失败！\n" << ToUtf8(e.message()) << '\n';
        return 1;
    }
    out << ToUtf8(target) << '\n';
    return 0;
}
