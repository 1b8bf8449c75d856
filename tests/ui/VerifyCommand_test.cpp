// "校对账户数据" as the user meets it: the message it shows, and what it
// leaves in the account set.
#include "MainWindowFixture.h"

#include "CommandMenus.h"
#include "RealInput.h"
#include "resource.h"

#include "sqlite3.h"

#include <string>

namespace {

using Messages = std::vector<ShownMessage>;

// Every month row and the cash account's amount, as the engine renders them.
std::string Books(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    std::string out;
    // sqlite3_open16 takes UTF-16, which is what a wide path holds on Windows. If opening fails,
    // the result stays empty and does not match the books a test expects.
    if (sqlite3_open16(file.wstring().c_str(), &db) == SQLITE_OK) {
        // Gives two rows, the months joined by commas and then the cash amount, each closed by a
        // semicolon.
        sqlite3_exec(
            db,
            "select group_concat(Month||' '||Balance, ', ') from AccountMonth "
            "union all select CurAmount from SettleAcct",
            [](void* text, int, char** values, char**) {
                *static_cast<std::string*>(text) += std::string(values[0] ? values[0] : "NULL") + ";";
                // Any other value would make sqlite3_exec stop before the next row.
                return 0;
            },
            &out, nullptr);
    }
    sqlite3_close(db);
    return out;
}

TEST_F(MainWindow, VerifyFailingHalfWayLeavesEveryTableAsItWas)
{
    // From 2019-01 to 2024-02: 62 months to add; the 60th update fails.
    MakeDatabase(defaultDb,
                 "insert into SaleBills values(2, '2019-01-10', 9, 0);"
                 "create table Seen(n); insert into Seen values (0);"
                 "create trigger Fail60 before update on AccountMonth begin"
                 " update Seen set n = n + 1;"
                 " select raise(abort, 'the 60th update fails') where (select n from Seen) = 60;"
                 " end;");
    // The snapshot includes Seen, the trigger's own counter. raise(abort) undoes just the failing
    // statement, so the 59 updates before it, and the count of 59, disappear only if the whole
    // command is rolled back.
    const std::string before = EveryTableRows(defaultDb);
    ASSERT_NE(before.find("Seen|0|"), std::string::npos) << before;
    Open();
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages,
              (Messages{{L"", L"语句执行错误！\r\nthe 60th update fails\r\n校对账户数据未更改任何数据。",
                         0x40}}));
    EXPECT_EQ(EveryTableRows(defaultDb), before);
}

TEST_F(MainWindow, VerifyRefusesADateThatIsNoDateAndWritesNothing)
{
    MakeDatabase(defaultDb, "insert into PurBills values(2, '2024/02/05', 9, 0);");
    const std::string before = EveryTableRows(defaultDb);
    Open();
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages,
              (Messages{{L"",
                         L"校验账户数据失败：PurBills 中的日期 '2024/02/05' 不是 YYYY-MM-DD "
                         L"形式的真实日期（其后可带时间），未写入任何数据。",
                         0x40}}));
    EXPECT_EQ(EveryTableRows(defaultDb), before);
}

TEST_F(MainWindow, VerifyRefusesAMistypedYearAndWritesNothing)
{
    // The form YYYY-MM-DD is right here, so it is the range check that refuses the year, not the
    // check of the form.
    MakeDatabase(defaultDb, "insert into SaleBills values(2, '1021-01-05', 9, 0);");
    const std::string before = Books(defaultDb);
    Open();
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages,
              (Messages{{L"",
                         L"校验账户数据失败：日期 1021-01-05 超出 1970-01-01 至 2099-12-31 的范围，"
                         L"未写入任何数据。",
                         0x40}}));
    EXPECT_EQ(Books(defaultDb), before);

    // Once the date is put right, the same command completes.
    dlg->m_editScript.SetWindowText(L"update SaleBills set BillDate='2024-03-05' where BillID=2");
    Command(ID_RUN_SCRIPT);
    // The refusal is still in the list, and the next comparison is with the complete list.
    user.messages.clear();
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages, (Messages{{L"", L"校验账户数据完成！", 0x10}}));
    // The corrected bill's 9 now stands in 2024-03, and the cash amount equals the sum of the
    // months: 100 - 26 + 9 = 83.
    EXPECT_EQ(Books(defaultDb), "2024-01-01 100.0, 2024-02-01 -26.0, 2024-03-01 9.0;83.0;");
}

// What the account set holds that the verification refuses: the box names
// it (a long value cut short, so that the box stays on the screen), and
// nothing is written.
TEST_F(MainWindow, VerifyRefusesWhatItCannotCountAndNamesIt)
{
    const std::string longDate = "2024-01-05 " + std::string(300, 'x');
    const struct {
        std::string sql;
        CString message;
    } cases[] = {
        {"insert into SaleBills values(2, '2021-02-29', 1, 0);",
         L"校验账户数据失败：SaleBills 中的日期 '2021-02-29' 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），"
         L"未写入任何数据。"},
        {"insert into PurBills values(2, '2024-01-31 24:00:00', 1, 1);",
         L"校验账户数据失败：PurBills 中的日期 '2024-01-31 24:00:00' 不是 YYYY-MM-DD 形式的真实日期"
         L"（其后可带时间），未写入任何数据。"},
        {"insert into AccountMonth values(7, '2024-02-01', 0, 0, 0, 1, '现金'),"
         " (9, '2024-02-29', 0, 0, 0, 1, '现金');",
         L"校验账户数据失败：月份 2024-02-01 在 AccountMonth 中有 2 行（AccountMonthID 7、9），"
         L"每行都会计入整月的金额，现金会重复计算；请删除多余的行。未写入任何数据。"},
        {"insert into SaleBills values(2, '" + longDate + "', 1, 0);",
         L"校验账户数据失败：SaleBills 中的日期 '2024-01-05 " + CString(88, L'x') +
             L"… 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），未写入任何数据。"},
    };
    Open();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::filesystem::path file = dir.file("set" + std::to_string(++n) + ".zep");
        MakeDatabase(file, kTinyAccountSet);
        MakeDatabase(file, c.sql.c_str());
        const std::string before = EveryTableRows(file);
        user.answers.push_back(file.wstring());
        Command(ID_OPEN_DATABASE);
        user.messages.clear();
        Command(ID_VERIFY_ACCOUNTS);
        EXPECT_EQ(user.messages, (Messages{{L"", c.message, 0x40}}));
        EXPECT_EQ(EveryTableRows(file), before);
    }
}

// A completed verification that could not count every bill or set the cash
// amount says so after its completion message.
TEST_F(MainWindow, VerifySaysWhatItCouldNotCount)
{
    MakeDatabase(defaultDb,
                 "insert into SaleBills values(2, '2023-12-31', 40, 1), (3, '2024-02-10', 5, 1);"
                 "delete from SettleAcct;");
    Open();
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages,
              (Messages{{L"",
                         L"校验账户数据完成！\r\n1 张系统单据不在任何月份中，未计入现金\r\n"
                         L"SettleAcct 中没有 SettleAcctID=1 的现金账户，未设置现金金额。",
                         0x10}}));
    EXPECT_EQ(Books(defaultDb), "2024-01-01 100.0, 2024-02-01 -21.0;");
}

// The host product reading the file: the verification waits for it at its
// start, saying so, and Escape ends the wait; no month was worked on.
TEST_F(MainWindow, VerifyWaitsForAReaderAtItsStartAndEscapeEndsTheWait)
{
    Open();
    const std::string before = EveryTableRows(defaultDb);
    sqlite3* host = nullptr;
    ASSERT_EQ(sqlite3_open16(defaultDb.wstring().c_str(), &host), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(host, "begin; select count(*) from SaleBills;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_VERIFY_ACCOUNTS, 0), 0);
    ASSERT_TRUE(PumpUntil(
        [&] { return ControlText(dlg->m_hWnd, IDC_BTN_STATUS).find(L"正在等待主程序释放数据库") != CString::npos; }));
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS).find(L"月份"), CString::npos);
    ASSERT_TRUE(TypeKey(VK_ESCAPE));
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(user.messages, (Messages{{L"", L"已停止校对账户数据，未更改任何数据。", 0x60}}));
    sqlite3_exec(host, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(host);
    dlg->m_tools.m_db.close();
    EXPECT_EQ(EveryTableRows(defaultDb), before);
}

}  // namespace
