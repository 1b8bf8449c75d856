/*
 * Backs up an account set into a scratch database, then diffs with the copy first, so inserted
 * rows count as added.
 */
#include "DryRun.h"

#include "AccountSetDiff.h"
#include "UserTexts.h"

void CopyForDryRun(CppSQLite3DB& set, CppSQLite3DB& copy)
{
    if (!copy.isOpen())
        copy.open(u"");
    set.backupTo(copy);
}

std::u16string DryRunChangesText(CppSQLite3DB& copy, CppSQLite3DB& set)
{
    return DescribeDiff(DiffAccountSets(copy, set)) + kDryRunUnchangedText + u"\n";
}
