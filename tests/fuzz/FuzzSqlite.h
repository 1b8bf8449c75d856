// Bounds for every engine connection a fuzz target opens. The wrapper keeps
// its handle to itself, so they are applied by an automatic extension, which
// the engine runs on each new connection.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

// Registers the bounds once per process: a budget of work per input (a
// recursive query is interrupted, and fails like any statement), small
// length limits, and no ATTACH, so that no input can create a file.
void BoundEveryConnection();

// Gives the next input its full budget again.
void ResetBudget();

// Records the SQL text of every statement the engine starts from now on,
// until TracedStatements() hands them over and stops.
void StartTrace();
std::vector<std::string> TracedStatements();

}  // namespace fuzz
