// Shrinking an account set: the engine rebuilds the file without its free
// pages. Both front ends shrink through this one call.
#pragma once

#include "CppSQLite3U.h"

// Throws CppSQLite3Exception when the engine cannot (the file is locked, the
// disk is full, nothing is open); the file is as it was then.
void ShrinkAccountSet(CppSQLite3DB& db);
