// How long a run of statements that commit by themselves keeps the file's
// locks between them (CppSQLite3DB::allowLockHold), and when it gives them
// back so that the host product gets its turn.
#pragma once

#include "CppSQLite3U.h"

#include <chrono>

class LockHold {
public:
    // The locks are held for at most this long at a time, then given back
    // for at least this long: another program waiting for them (the engine's
    // busy handler tries again every few ms, later every 25 to 100 ms) gets
    // in about as often as between two statements that each take and give
    // back the locks.
    static constexpr std::chrono::milliseconds kHeldAtMost{50};
    static constexpr std::chrono::milliseconds kGivenBackFor{5};

    // For the run's length; nothing is held after it.
    explicit LockHold(CppSQLite3DB& db);
    ~LockHold();
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

    // After each statement: gives the locks back once held long enough and
    // no transaction of the script's own is open, then waits kGivenBackFor
    // (not after a stop).
    void afterStatement();

private:
    using Clock = std::chrono::steady_clock;
    CppSQLite3DB& m_db;
    bool m_bTiming = false;
    Clock::time_point m_heldSince;
};
