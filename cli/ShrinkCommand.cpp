#include "CliCommand.h"

#include "AccountSetShrink.h"
#include "UserTexts.h"
#include "Utf8.h"

#include <ostream>

int ShrinkCommand(CliContext& c)
{
    if (!c.openAccountSet())
        return kFailed;
    try {
        const Watching watching(c);
        ShrinkAccountSet(c.db);
    } catch (const CppSQLite3Exception& e) {
        if (c.stopRequested()) {  // an interrupted VACUUM leaves the file as it was
            c.fail(kShrinkStoppedText);
            return kStopped;
        }
        c.fail(kShrinkFailedText, e.errorMessage());
        return kFailed;
    }
    c.out << "压缩数据库完成！\n";
    return kDone;
}
