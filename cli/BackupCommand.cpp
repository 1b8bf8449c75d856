#include "SupportCommands.h"

#include "AccountBackup.h"
#include "Utf8.h"

#include <ctime>
#include <ostream>

int BackupCommand(CppSQLite3DB& db, const std::u16string& dbPath,
                  const std::optional<std::u16string>& dest, std::ostream& out, std::ostream& err)
{
    const std::time_t now = std::time(nullptr);
    std::u16string copy;
    try {
        copy = BackupAccountSet(db, dbPath, dest, *std::localtime(&now));
    } catch (const AccountBackupError& e) {
        err << "备份失败！\n" << ToUtf8(e.message()) << '\n';
        return 1;
    }
    out << ToUtf8(copy) << '\n';
    return 0;
}
