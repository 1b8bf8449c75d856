// What the verification would change, found by running the very same
// verification on a private in-memory copy of the account set: the file
// itself is only read.
#pragma once

#include "AccountVerifier.h"
#include "CppSQLite3U.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A stored amount: as the engine shows it ("306962.8", "NULL", "'7,77'" for
// a text), and exactly (quote(): every bit of a number, and its type), so
// that any change is seen even where the shown text stays the same.
struct StoredAmount {
    std::u16string strShown;
    std::u16string strExact;
    bool operator==(const StoredAmount& o) const { return strExact == o.strExact; }
    bool operator!=(const StoredAmount& o) const { return !(*this == o); }
};

// One AccountMonth row as stored.
struct MonthRowSnapshot {
    std::int64_t nRowId = 0;
    std::u16string strMonth;
    StoredAmount in, out, balance;
};

// The part of an account set the verification writes.
struct VerifySnapshot {
    std::vector<MonthRowSnapshot> months;  // in row order
    std::optional<StoredAmount> cash;      // SettleAcct 1's CurAmount; nothing without the row
};

VerifySnapshot TakeVerifySnapshot(CppSQLite3DB& db);

struct VerifyChanges {
    std::vector<MonthRowSnapshot> inserted;  // rows that were not there, as they end up
    struct Changed {
        MonthRowSnapshot before, after;
    };
    std::vector<Changed> changed;  // rows whose amounts differ
    std::optional<StoredAmount> cashBefore, cashAfter;
    bool cashChanged = false;
    // What the verification could not do (VerifyNotes); not a change.
    VerifyOutcome outcome;

    bool empty() const { return inserted.empty() && changed.empty() && !cashChanged; }
};

// Rows are matched by row id; the verification never deletes one.
VerifyChanges DiffSnapshots(const VerifySnapshot& before, const VerifySnapshot& after);

// One line per inserted month, changed month and the cash amount, each
// ending in '\n'; one line saying so when nothing changes; then a line for
// each of the outcome's notes.
std::u16string DescribeChanges(const VerifyChanges& changes);

// Copies `source` into memory (the engine's online backup), runs
// VerifyAccounts on the copy and gives what it changed there. Throws what
// the copy or the verification throws.
VerifyChanges PreviewVerification(CppSQLite3DB& source, const VerifyProgress& progress = {});
