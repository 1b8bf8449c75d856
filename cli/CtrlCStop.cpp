#include "CtrlCStop.h"

bool CtrlCStop::request() noexcept
{
    m_bRequested.store(true);
    if (m_busy.test_and_set())
        return true;  // watch() is changing the connection: it passes the stop on
    CppSQLite3DB* db = m_pDb;
    if (db)
        db->interrupt();
    m_busy.clear();
    return db != nullptr || m_bReading.load();
}

void CtrlCStop::watch(CppSQLite3DB* db) noexcept
{
    // A signal handler that finds the flag taken returns at once, so on the
    // thread it interrupted this never spins.
    while (m_busy.test_and_set()) {
    }
    m_pDb = db;
    if (db)
        m_bWorked.store(true);
    m_busy.clear();
    // After the release: a request that found it taken has set the flag.
    if (db && m_bRequested.load())
        db->interrupt();
}
