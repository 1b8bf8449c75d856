// Rebuilds the monthly cash table AccountMonth from the sales bills, purchase
// bills and account entries, then sets the cash account's current amount to
// the sum of the monthly balances. Statements commit one by one.
#pragma once

#include "CppSQLite3U.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct AccountMonthRange {
    std::int64_t nMonthID = 0;   // AccountMonthID, all 64 bits; 0 when NULL
    std::u16string strStartDay;  // first day of the month, empty when NULL
    std::u16string strLastDay;   // last day of the month, empty when NULL
};
using AccountMonthList = std::vector<AccountMonthRange>;

// The failure of one statement of the verification: the wrapper's code and
// message, and the statement that failed.
class AccountVerifyError : public CppSQLite3Exception {
public:
    AccountVerifyError(const CppSQLite3Exception& cause, std::u16string statement);
    const std::u16string& statement() const { return m_strStatement; }

private:
    std::u16string m_strStatement;
};

// The span reaches a date the walk does not accept (a mistyped year would
// otherwise insert thousands of committed month rows); found before the first
// write, so nothing was written.
class AccountDateOutOfRange {
public:
    explicit AccountDateOutOfRange(std::u16string date) : m_strDate(std::move(date)) {}
    const std::u16string& date() const { return m_strDate; }
    // What the user is told, naming the date and the range.
    std::u16string message() const;

private:
    std::u16string m_strDate;
};

// The whole verification on the open connection; `monthList` is emptied
// first and then holds one record per AccountMonth row. Throws
// AccountVerifyError at the first failing statement; the rows written before
// it stay. Throws AccountDateOutOfRange, having written nothing, when the
// span reaches outside the range below.
// `progress`, when given, hears of each month before it is worked on: the
// walk's months, then the rows recomputed (n counts from 1 to total).
enum class VerifyStage { Walk, Recompute };
using VerifyProgress = std::function<void(VerifyStage, std::int64_t n, std::int64_t total)>;
void VerifyAccounts(CppSQLite3DB& db, AccountMonthList& monthList,
                    const VerifyProgress& progress = {});

// A date text "YYYY-MM-DD" with an optional time of day ("HH:MM",
// "HH:MM:SS", "HH:MM:SS.fff", after a blank or 'T') as seconds since
// 1970-01-01 00:00:00 of the same calendar, in 64-bit arithmetic. Nothing
// when the text is not such a date.
std::optional<std::int64_t> CivilSeconds(std::u16string_view dateText);

// The dates the walk accepts, both included: the span's own fallbacks.
extern const char16_t kFirstWalkDate[];
extern const char16_t kLastWalkDate[];
// True when the text is a date (as CivilSeconds reads it) on a day before
// kFirstWalkDate or after kLastWalkDate. A text that is no date is not.
bool OutsideWalkRange(std::u16string_view dateText);

// The calendar months the walk visits: from the earliest date's month to
// the latest date's month, both included; 0 when the latest comes first.
// Nothing when either text is not a date.
std::optional<std::int64_t> MonthCount(std::u16string_view earliest, std::u16string_view latest);

// The statements. The builders take the texts as read from the account set
// and double their single quotes (QuoteText) where they place them.
extern const char16_t kSpanQuery[];
extern const char16_t kMonthListQuery[];
extern const char16_t kSettleTotalUpdate[];
std::u16string MonthStartQuery(std::u16string_view earliest, std::int64_t i);
std::u16string MonthRowCountQuery(std::u16string_view month);
std::u16string MonthInsert(std::u16string_view month);
std::u16string MonthSumQuery(std::u16string_view firstDay, std::u16string_view lastDay);
std::u16string MonthUpdate(double in, double out, double balance, std::int64_t monthId);
