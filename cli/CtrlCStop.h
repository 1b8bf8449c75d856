// What Ctrl+C asks of acctmgr while it works on an account set: that the
// work stop after its current statement (the one running is interrupted),
// instead of the program ending half-way through. The platform's handler
// (a signal handler, or a console control handler's own thread) calls
// request(); the work looks at requested() and at its connection.
#pragma once

#include "CppSQLite3U.h"

#include <atomic>

class CtrlCStop {
public:
    // From the handler: marks the stop and interrupts the watched
    // connection. True when something listens (work on a connection, or a
    // console read that Ctrl+C ends); false when nothing does, and the
    // program should end as Ctrl+C ends it by default.
    bool request() noexcept;
    bool requested() const noexcept { return m_bRequested.load(); }

    // The connection of the work from now on, nullptr when it is over. Not
    // from a handler. A stop requested before is passed on to it.
    void watch(CppSQLite3DB* db) noexcept;
    // From the first console read on: Ctrl+C ends the input.
    void setReading(bool reading) noexcept { m_bReading.store(reading); }
    // A console was read and no work has started: nothing ran yet.
    bool onlyReadSoFar() const noexcept { return m_bReading.load() && !m_bWorked.load(); }

private:
    std::atomic<bool> m_bRequested{false};
    std::atomic<bool> m_bReading{false};
    std::atomic<bool> m_bWorked{false};  // a connection was watched
    // Held while the connection is used or changed, so that the handler
    // never interrupts one that watch() has just let go.
    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
    CppSQLite3DB* m_pDb = nullptr;
};
