// Rebuilds the monthly cash table AccountMonth from the sales bills, purchase
// bills and account entries, then sets the cash account's current amount to
// the sum of the monthly balances. All of it is one transaction: it is done
// whole or not at all.
#pragma once

#include "CppSQLite3U.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The failure of one statement of the verification: the wrapper's code and
// message, and the statement that failed.
class AccountVerifyError : public CppSQLite3Exception {
public:
    AccountVerifyError(const CppSQLite3Exception& cause, std::u16string statement);
    const std::u16string& statement() const { return m_strStatement; }

private:
    std::u16string m_strStatement;
};

// The verification refused to go on: the account set holds something it
// cannot count. Nothing was written (what was, is rolled back).
class AccountVerifyRefused {
public:
    explicit AccountVerifyRefused(std::u16string message) : m_strMessage(std::move(message)) {}
    // What the user is told; it says that nothing was written.
    const std::u16string& message() const { return m_strMessage; }

private:
    std::u16string m_strMessage;
};

// The span reaches a date the walk does not accept (a mistyped year would
// otherwise insert thousands of month rows).
class AccountDateOutOfRange : public AccountVerifyRefused {
public:
    explicit AccountDateOutOfRange(std::u16string date);
    const std::u16string& date() const { return m_strDate; }

private:
    std::u16string m_strDate;
};

// A bill or entry holds a date that is no date (IsAccountDate): as the
// span's end it would make the walk skip every month, and the row would
// count in no month or in another month than the walk's.
class AccountDateUnreadable : public AccountVerifyRefused {
public:
    // `value` as the engine quotes it: '2024/01/05', '', 2460000.5.
    AccountDateUnreadable(std::u16string table, std::u16string value);
    const std::u16string& table() const { return m_strTable; }
    const std::u16string& value() const { return m_strValue; }

private:
    std::u16string m_strTable;
    std::u16string m_strValue;
};

// A month's sums are not finite numbers (amounts near the double's limit):
// they cannot be written as amounts.
class AccountSumNotFinite : public AccountVerifyRefused {
public:
    explicit AccountSumNotFinite(std::u16string month);
    const std::u16string& month() const { return m_strMonth; }

private:
    std::u16string m_strMonth;
};

// The sum of the monthly balances is not finite, although each month's is:
// it cannot be written as the cash amount.
class AccountTotalNotFinite : public AccountVerifyRefused {
public:
    AccountTotalNotFinite();
};

// One month with more than one AccountMonth row: each row gets the whole
// month's sums, so the cash total would count the month more than once.
struct DuplicateMonth {
    std::u16string strMonth;              // its first day, as the engine writes it
    std::vector<std::u16string> rowIds;   // AccountMonthID of each row, quoted, in row order
};

class AccountMonthDuplicated : public AccountVerifyRefused {
public:
    explicit AccountMonthDuplicated(DuplicateMonth month);
    const DuplicateMonth& month() const { return m_month; }

private:
    DuplicateMonth m_month;
};

// Every month of AccountMonth with more than one row, by month. Months whose
// Month is no date are not months here: the walk never matches them.
std::vector<DuplicateMonth> DuplicateMonths(CppSQLite3DB& db);
// "月份 2024-02-01 在 AccountMonth 中有 2 行（AccountMonthID 3、7）".
std::u16string DuplicateMonthText(const DuplicateMonth& month);

// A value quoted in a message: at most kMessageValueLength characters, the
// rest cut off and marked with "…" (a long value would make the window's
// message box taller than the screen). A character pair is never split.
inline constexpr size_t kMessageValueLength = 100;
std::u16string MessageValue(std::u16string_view value);

// What a completed verification could not do, for the user to hear of.
struct VerifyOutcome {
    // Bills not in the span (system bills: opening bills may carry
    // placeholder dates) whose date lies in no AccountMonth row's month:
    // they count nowhere.
    std::int64_t nUncountedSystemBills = 0;
    // False when SettleAcct has no row 1: the cash amount was not set.
    bool bCashSet = true;
};
// One line for each (no line end), in this order; none when all was done.
std::vector<std::u16string> VerifyNotes(const VerifyOutcome& outcome);

// The whole verification on the open connection, in one transaction taken
// with BEGIN EXCLUSIVE: the commit's lock is taken at the start, so that a
// reader of the host product is waited for before the work, not at the
// commit after it. Whatever stops it (AccountVerifyError at a failing or
// interrupted statement, AccountVerifyRefused, or any exception thrown by
// `progress`, which is how a front end stops it) rolls the transaction
// back and propagates: the account set is as before.
// A transaction the caller had open already is left alone: BEGIN fails.
// `progress`, when given, hears of each month before it is worked on: the
// walk's months, then the rows recomputed (n counts from 1 to total).
enum class VerifyStage { Walk, Recompute };
using VerifyProgress = std::function<void(VerifyStage, std::int64_t n, std::int64_t total)>;
VerifyOutcome VerifyAccounts(CppSQLite3DB& db, const VerifyProgress& progress = {});

// A date text "YYYY-MM-DD" with an optional time of day ("HH:MM",
// "HH:MM:SS", "HH:MM:SS.fff", after a blank or 'T') as seconds since
// 1970-01-01 00:00:00 of the same calendar, in 64-bit arithmetic. Nothing
// when the text is not such a date or names a day or time the calendar does
// not have ("2021-02-29", "2024-04-31", hour 24): the engine would move it
// into the next day or month, where the walk would not look for it.
std::optional<std::int64_t> CivilSeconds(std::u16string_view dateText);

// The dates the walk accepts, both included: the span's own fallbacks.
extern const char16_t kFirstWalkDate[];
extern const char16_t kLastWalkDate[];
// True when the text is exactly a date as CivilSeconds reads it, without
// white space around it: "YYYY-MM-DD" with an optional time of day.
bool IsAccountDate(std::u16string_view dateText);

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
extern const char16_t kSettleTotalQuery[];
extern const char16_t kSettleTotalUpdate[];
extern const char16_t kDuplicateMonthsQuery[];
extern const char16_t kUncountedSystemBillsQuery[];
extern const char16_t kBeginVerify[];
extern const char16_t kCommitVerify[];
extern const char16_t kRollbackVerify[];
// The rows of the bills and entries whose date may not be IsAccountDate
// (system bills too: they count in their month's sums): the engine lets
// the plain shapes through, the rest is for IsAccountDate to judge.
// Columns: table name, date, the date as the engine quotes it, its type.
std::u16string DateCandidatesQuery();
std::u16string MonthStartQuery(std::u16string_view earliest, std::int64_t i);
std::u16string MonthRowCountQuery(std::u16string_view month);
std::u16string MonthInsert(std::u16string_view month);
// A month's rows: dated from its first day up to, not including, the next
// month's first day (a bill at 18:00 on the last day counts).
std::u16string MonthSumQuery(std::u16string_view firstDay, std::u16string_view nextFirstDay);
std::u16string MonthUpdate(double in, double out, double balance, std::int64_t monthId);
