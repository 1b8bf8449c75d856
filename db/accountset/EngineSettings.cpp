#include "EngineSettings.h"

#include <sqlite3.h>

void ApplyEngineSettings()
{
    // Refused (SQLITE_MISUSE) once the engine is running: the settings it
    // has then stay, which is all the programs need.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}
