#include "DefaultDb.h"

#include "DefaultDatabase.h"
#include "Registry.h"

std::u16string LookUpDefaultDb()
{
    return DefaultDbPathFromRunAppPath(
        ReadRegistryText(HKEY_LOCAL_MACHINE, kHostUninstallKey, kRunAppPathValue, kRunAppPathChars));
}
