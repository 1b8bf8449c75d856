// The tables and columns the verification uses, without declared types, and
// a cash account at 0: the account set of the front end's tests.
#pragma once

inline constexpr char16_t kAccountTables[] =
    u"create table SaleBills(BillDate, IsSystem, GetAmount);"
    u"create table PurBills(BillDate, IsSystem, GetAmount);"
    u"create table Account(AccountDate, InAmount, OutAmount, ProjectType);"
    u"create table AccountMonth(AccountMonthID integer primary key, Month,"
    u" InAmount, OutAmount, Balance, SettleAcctID, SettleAcctName);"
    u"create table SettleAcct(SettleAcctID, CurAmount);"
    u"insert into SettleAcct values(1, 0);";
