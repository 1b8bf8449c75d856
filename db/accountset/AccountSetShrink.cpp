#include "AccountSetShrink.h"

void ShrinkAccountSet(CppSQLite3DB& db) { db.execDML(u"VACUUM;"); }
