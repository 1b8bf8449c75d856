// The ten-year account set of the verification's benchmarks: the demo
// account set (res/demo/AccountSet.sql) grown to 200,000 sales bills, 60,000
// purchase bills and 40,000 account entries from 2014-07-01 to 2024-06-30
// (120 months), its AccountMonth emptied, so that a verification walks,
// inserts and recomputes every month.
#pragma once

#include "CppSQLite3U.h"

#include <string>

inline constexpr long long kTenYearSaleBills = 200000;
inline constexpr long long kTenYearPurBills = 60000;
inline constexpr long long kTenYearEntries = 40000;

// The statements (UTF-8, one transaction) that grow the demo account set
// open on `db` to the ten-year set. Throws std::runtime_error when it holds
// more rows than the grown set.
std::string TenYearGrowSql(CppSQLite3DB& db);
