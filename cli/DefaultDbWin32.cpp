/*
 * Passes on only the path of what FindHostAccountSet returns.
 */
#include "DefaultDb.h"

#include "DefaultDatabase.h"

std::u16string LookUpDefaultDb() { return FindHostAccountSet().path; }
