/*
 * Brackets a run of statements with lock holding on and off, and between statements decides when
 * to let go.
 */
#include "LockHold.h"

#include <thread>

LockHold::LockHold(CppSQLite3DB& db) : m_db(db)
{
    m_db.allowLockHold(true);
}

LockHold::~LockHold()
{
    m_db.allowLockHold(false);
}

void LockHold::afterStatement()
{
    if (!m_db.holdingLocks()) {
        m_bTiming = false;
        return;
    }
    const Clock::time_point now = Clock::now();
    if (!m_bTiming) {
        m_bTiming = true;
        m_heldSince = now;
        return;
    }
    // An open transaction postpones the release but not the clock, so the next call can release at
    // once.
    if (now - m_heldSince < kHeldAtMost || m_db.inTransaction())
        return;
    m_db.releaseLocks();
    m_bTiming = false;
    if (!m_db.isInterrupted())
        std::this_thread::sleep_for(kGivenBackFor);
}
