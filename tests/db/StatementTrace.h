// Records the SQL text of every statement the engine starts on connections
// opened while the object lives (the wrapper keeps its handle to itself, so
// the recording is attached by an automatic extension on each new one).
#pragma once

#include <string>
#include <vector>

class StatementTrace {
public:
    StatementTrace();
    ~StatementTrace();
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;

    // Statements started since the last call, in order (UTF-8, as the engine
    // holds them).
    std::vector<std::string> Take();
};
