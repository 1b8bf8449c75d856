// "校对账户数据" as the user meets it: the message it shows, and what it
// leaves in the account set.
#include "MainWindowFixture.h"

#include "CommandMenus.h"

#include "sqlite3.h"

namespace {

using Messages = std::vector<ShownMessage>;

// Every month row and the cash account's amount, as the engine renders them.
std::string Books(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open16(file.wstring().c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db,
            "select group_concat(Month||' '||Balance, ', ') from AccountMonth "
            "union all select CurAmount from SettleAcct",
            [](void* text, int, char** values, char**) {
                *static_cast<std::string*>(text) += std::string(values[0] ? values[0] : "NULL") + ";";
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
    user.messages.clear();
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages, (Messages{{L"", L"校验账户数据完成！", 0x10}}));
    EXPECT_EQ(Books(defaultDb), "2024-01-01 100.0, 2024-02-01 -26.0, 2024-03-01 9.0;83.0;");
}

}  // namespace
