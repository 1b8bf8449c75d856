#include "RestorePoints.h"

#include "Utf8.h"

#include <cstdlib>
#include <string>

std::u16string RestorePointsRoot()
{
    // As the XDG base directories say: a relative value is to be ignored.
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/state";
    else
        return {};
    return FromUtf8(base + "/acctmgr/restore-points");
}
