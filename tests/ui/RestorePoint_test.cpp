// The restore point that 执行脚本 (F9) and 校对账户数据 save before they
// first change the set: in the user's own folder, said in the status line,
// stopped by Escape, and when it cannot be saved, asked about with nothing
// changed.
#include "MainWindowFixture.h"

#include "AcctDbTools.h"
#include "CommandMenus.h"
#include "RealInput.h"
#include "RestorePoints.h"
#include "UserTexts.h"
#include "Utf8.h"
#include "resource.h"

#include "sqlite3.h"

#include <string>
#include <vector>

namespace {

using Messages = std::vector<ShownMessage>;

// Test messages go out as bytes, so wide text becomes UTF-8 before it is streamed into them.
std::string Narrow(const CString& text) { return ToUtf8(ToU16(text)); }

// The tests take the set's rows as one string before a command and compare them with the rows
// afterwards and with those in the saved point's file. The user member stands in for the person at
// the screen: it collects the messages and questions shown and supplies the answers.
class RestorePoints : public MainWindow {
protected:
    // Builds a new store from the root folder and the set's path on each call, so nothing is
    // carried over from the window or an earlier call. The tests rely on index 0 being the newest
    // point: after two runs the status line shows the time of points[0].
    std::vector<RestorePoint> Points() const
    {
        return RestorePointStore(RestorePointsRoot(), defaultDb.u16string()).list();
    }
    CString Pane() const { return ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT); }
    CString Status() const { return ControlText(dlg->m_hWnd, IDC_BTN_STATUS); }
    // F9 as the user presses it, in the script editor, and the run to its end.
    void PressF9(const CString& script)
    {
        dlg->m_editScript.SetWindowText(script);
        ::SetWindowTextW(Control(IDC_EDIT_OUTPUT), L"");
        // A failed ASSERT_ returns from the function it stands in, so these helpers must return
        // void, and the calling test still goes on after such a failure.
        ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
        ASSERT_TRUE(TypeKey(VK_F9));
        // Being idle is not enough, since the tools are also idle before the key is taken up. The
        // pane was emptied above, so text in it shows that this run has reported. A script that
        // leaves the pane empty would therefore fail here once the wait runs out.
        ASSERT_TRUE(PumpUntil([&] { return !dlg->m_tools.IsBusy() && !Pane().empty(); }, 60000));
        ASSERT_TRUE(WaitForWork());
    }
    // Starts F9 or the menu's 校对账户数据 and waits for the status line to
    // say that the point is being saved.
    void StartUntilSaving(bool bRun)
    {
        if (bRun) {
            dlg->m_editScript.SetWindowText(L"update SettleAcct set CurAmount = 9;");
            ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
            ASSERT_TRUE(TypeKey(VK_F9));
        } else {
            ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
            // Posted, not sent: the call returns at once, and the test can watch the status line
            // while the command is at work.
            PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_VERIFY_ACCOUNTS, 0), 0);
        }
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the status begins with the text. More may follow it, such as the hint about Esc.
        ASSERT_TRUE(PumpUntil([&] { return Status().rfind(L"正在保存还原点…", 0) == 0; }, 60000)) << Status();
    }
    // A fresh tiny set, no points, and a window opened on it.
    void OpenAfresh()
    {
        // The window of the previous case goes first, because its connection holds the database
        // file that is deleted below. No new window is opened here: callers first read the rows of
        // the fresh set and then call Open().
        if (dlg) {
            DestroyWindow(dlg->m_hWnd);
            ASSERT_TRUE(PumpUntil([&] { return !dlg->m_hWnd; }));
            dlg.reset();  // its connection closed
        }
        std::filesystem::remove(defaultDb);
        MakeDatabase(defaultDb, kTinyAccountSet);
        // Also removes a plain file at this path, which is what NoFolderForPoints leaves behind
        // for the next case.
        std::filesystem::remove_all(localAppData);
        // The lists outlive a case within one test, and the checks compare them whole or by count.
        user.messages.clear();
        user.questions.clear();
    }
    // The user's folder is a file: no point can be saved.
    void NoFolderForPoints() { WriteBytes(localAppData, "not a folder"); }
};

TEST_F(RestorePoints, AWritingRunLeavesOnePointOfTheSetBeforeItAndAReadingOneNone)
{
    const struct {
        const wchar_t* script;
        const wchar_t* pane;  // the result as it always was
        // In the second case this is the select, the first line that is not blank, and not the
        // delete that changes the set.
        const char16_t* firstLine;  // of the point; none for a run that only reads
    } cases[] = {
        {L"update SettleAcct set CurAmount = 5;\r\ninsert into SettleAcct values(2, 1);",
         L"update SettleAcct set CurAmount = 5; 执行成功。\r\ninsert into SettleAcct values(2, 1); 执行成功。\r\n",
         u"update SettleAcct set CurAmount = 5;"},
        {L"\r\nselect count(*) from SaleBills;\r\nbegin;\r\ndelete from PurBills;\r\ncommit;",
         L"select count(*) from SaleBills; 执行成功。\r\ncount(*) \r\n1 \r\nbegin; 执行成功。\r\n"
         L"delete from PurBills; 执行成功。\r\ncommit; 执行成功。\r\n",
         u"select count(*) from SaleBills;"},
        {L"select count(*) from SettleAcct;\r\nselect count(*) from Account;",
         L"select count(*) from SettleAcct; 执行成功。\r\ncount(*) \r\n1 \r\n"
         L"select count(*) from Account; 执行成功。\r\ncount(*) \r\n1 \r\n",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.script));
        OpenAfresh();
        const std::string before = EveryTableRows(defaultDb);
        Open();
        // Kept so that a run that only reads can be shown to leave the status line untouched.
        const CString status = Status();
        PressF9(c.script);
        EXPECT_EQ(Pane(), c.pane);
        const std::vector<RestorePoint> points = Points();
        if (!c.firstLine) {
            EXPECT_TRUE(points.empty());
            EXPECT_EQ(Status(), status);
        } else {
            ASSERT_EQ(points.size(), 1u);
            EXPECT_EQ(points[0].command, u"run");
            EXPECT_EQ(points[0].firstLine, c.firstLine);
            // The point's file is itself a database and can be read with the same helper as the
            // set.
            EXPECT_EQ(EveryTableRows(points[0].file), before);
            EXPECT_NE(EveryTableRows(defaultDb), before);
            EXPECT_EQ(Status(), FromU16(kRestorePointSavedText + RestorePointClock(points[0])));
        }
        EXPECT_TRUE(user.messages.empty());
    }
}

TEST_F(RestorePoints, InsideTheScriptsOpenTransactionThePointIsTheSetAsCommitted)
{
    Open();
    const std::string before = EveryTableRows(defaultDb);
    PressF9(L"begin;\r\ninsert into SettleAcct values(3, 3);");
    ASSERT_TRUE(dlg->m_tools.m_db.inTransaction());
    // This run starts with the insert of the first run still uncommitted. Its point must not
    // contain row 3, so it equals the set as it was before both runs.
    PressF9(L"update SettleAcct set CurAmount = 8;\r\ncommit;");
    EXPECT_FALSE(dlg->m_tools.m_db.inTransaction());
    const std::vector<RestorePoint> points = Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(EveryTableRows(points[0].file), before);
    // The update reaches both rows, the set's own row 1 and the inserted row 3, and the commit
    // keeps them: 8.0 twice.
    EXPECT_EQ(QueryRows(defaultDb, "select * from SettleAcct"), "1|8.0|3|8.0|");
    EXPECT_EQ(Status(), FromU16(kRestorePointSavedText + RestorePointClock(points[0])));
}

TEST_F(RestorePoints, VerifyingLeavesOnePointOfTheSetBeforeIt)
{
    Open();
    const std::string before = EveryTableRows(defaultDb);
    Command(ID_VERIFY_ACCOUNTS);
    EXPECT_EQ(user.messages, (Messages{{L"", kMsgVerifyDone, 0x10}}));
    const std::vector<RestorePoint> points = Points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].command, u"verify");
    EXPECT_EQ(EveryTableRows(points[0].file), before);
    // Holds only while the tiny account set contains something that verifying changes.
    EXPECT_NE(EveryTableRows(defaultDb), before);
    EXPECT_EQ(Status(), FromU16(kRestorePointSavedText + RestorePointClock(points[0])));
}

TEST_F(RestorePoints, APointThatCannotBeSavedChangesNothingAndAsks)
{
    // A run whose reading statement runs before the point is asked for,
    // inside a transaction of its own.
    const CString script = L"select count(*) from PurBills;\r\nbegin;\r\nupdate SettleAcct set CurAmount = 7;\r\ncommit;";
    // The pane's text when the answer is 是. begin appears once, although no transaction is open
    // while the question is up.
    const CString ranThrough = L"select count(*) from PurBills; 执行成功。\r\ncount(*) \r\n1 \r\nbegin; 执行成功。\r\n"
                               L"update SettleAcct set CurAmount = 7; 执行成功。\r\ncommit; 执行成功。\r\n";
    const struct {
        bool bRun;
        size_t answer;  // 0 是, 1 否
    } cases[] = {{true, 1}, {true, 0}, {false, 1}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bRun ? "run" : "verify") << " answer " << c.answer);
        OpenAfresh();
        NoFolderForPoints();
        const std::string before = EveryTableRows(defaultDb);
        Open();
        // While the box is up, no work runs and the host product could write.
        bool bFreeWhileAsked = false;
        // Takes the place of the answer box so that the test can look at the program's state while
        // the question is up. It has to record the question itself for the checks below, and it is
        // set anew for each case because it refers to that case's locals.
        user.seam.choiceBox = [&](const CString& caption, const CString& text, UINT style,
                                  const std::vector<CString>& buttons) -> size_t {
            user.questions.push_back({caption, text, style});
            user.questionButtons = buttons;
            // Stays null if an earlier condition fails and the open is skipped; sqlite3_close
            // accepts null.
            sqlite3* host = nullptr;
            // begin immediate asks for the write lock at once, so it succeeds only if no other
            // connection holds it. The rollback leaves the set as it was.
            bFreeWhileAsked = !dlg->m_tools.IsBusy() && !dlg->m_tools.m_db.inTransaction() &&
                              sqlite3_open16(defaultDb.wstring().c_str(), &host) == SQLITE_OK &&
                              sqlite3_exec(host, "begin immediate; rollback;", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(host);
            return c.answer;
        };
        if (c.bRun)
            PressF9(script);
        else
            Command(ID_VERIFY_ACCOUNTS);
        ASSERT_EQ(user.questions.size(), 1u);
        const CString asked = user.questions[0].text;
        EXPECT_EQ(asked.rfind(FromU16(kRestorePointFailedText), 0), 0u) << Narrow(asked.c_str());
        // The question must end with this text. The size is compared first because the unsigned
        // subtraction would wrap round for a shorter string; whatever stands between the beginning
        // and this ending is left open.
        EXPECT_TRUE(asked.size() > std::wstring(kAskWithoutRestorePoint).size() &&
                    asked.compare(asked.size() - std::wstring(kAskWithoutRestorePoint).size(), CString::npos,
                                  kAskWithoutRestorePoint) == 0)
            << Narrow(asked.c_str());
        EXPECT_EQ(user.questions[0].style, 0x30u);
        EXPECT_EQ(user.questionButtons, (std::vector<CString>{L"是", L"否"}));
        EXPECT_TRUE(bFreeWhileAsked);
        EXPECT_FALSE(dlg->m_tools.m_db.inTransaction());
        EXPECT_TRUE(Points().empty());
        if (c.answer == 1) {
            EXPECT_EQ(EveryTableRows(defaultDb), before);
            EXPECT_TRUE(user.messages.empty());
            if (c.bRun) {  // what ran before the point was asked for
                EXPECT_EQ(Pane(), L"select count(*) from PurBills; 执行成功。\r\ncount(*) \r\n1 \r\nbegin; 执行成功。\r\n");
            }
        } else {
            EXPECT_NE(EveryTableRows(defaultDb), before);
            if (c.bRun) {
                EXPECT_EQ(Pane(), ranThrough);
                EXPECT_TRUE(user.messages.empty());
            } else {
                EXPECT_EQ(user.messages, (Messages{{L"", kMsgVerifyDone, 0x10}}));
            }
        }
    }
}

TEST_F(RestorePoints, ARefusedPointLeavesTheTransactionOfAnEarlierRunAsItWas)
{
    Open();
    PressF9(L"begin;\r\ninsert into SettleAcct values(3, 3);");
    ASSERT_TRUE(dlg->m_tools.m_db.inTransaction());
    // The first run wrote and so saved a point of its own; its folder has to go before a file can
    // take its place.
    std::filesystem::remove_all(localAppData);
    NoFolderForPoints();
    user.choices.push_back(1);  // 否
    PressF9(L"update SettleAcct set CurAmount = 4;");
    EXPECT_EQ(user.questions.size(), 1u);
    // The user's uncommitted insert is still theirs to commit or roll back.
    ASSERT_TRUE(dlg->m_tools.m_db.inTransaction());
    EXPECT_EQ(Status(), kStatusOpenTransaction);
    EXPECT_EQ(Pane(), kOpenTransactionLine);
    dlg->m_editScript.SetWindowText(L"commit;");
    Command(ID_RUN_SCRIPT);
    // Row 3 shows that the earlier insert survived to be committed, and 0.0 in row 1 that the
    // refused update never took effect.
    EXPECT_EQ(QueryRows(defaultDb, "select * from SettleAcct"), "1|0.0|3|3.0|");
}

TEST_F(RestorePoints, EscapeWhileThePointIsSavedChangesNothing)
{
    for (const bool bRun : {true, false}) {
        SCOPED_TRACE(bRun ? "run" : "verify");
        OpenAfresh();
        // Read before the host takes its lock, and again only after its rollback, because an
        // exclusive transaction can keep other connections from reading too.
        const std::string before = EveryTableRows(defaultDb);
        Open();
        ::SetWindowTextW(Control(IDC_EDIT_OUTPUT), L"");
        // The host product holds the set: the copy waits for it until stopped.
        sqlite3* host = nullptr;
        ASSERT_EQ(sqlite3_open16(defaultDb.wstring().c_str(), &host), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(host, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
        StartUntilSaving(bRun);
        EXPECT_NE(Status().find(L"（按 Esc 停止）"), CString::npos) << Narrow(Status().c_str());
        ASSERT_TRUE(TypeKey(VK_ESCAPE));
        ASSERT_TRUE(WaitForWork());
        // Only now does the host let go, so the work above ended because of Escape and not because
        // the set became free.
        sqlite3_exec(host, "rollback;", nullptr, nullptr, nullptr);
        sqlite3_close(host);
        const CString stopped = FromU16(kRestorePointStoppedText);
        // A stopped run reports in the output pane, stopped verifying in a message box.
        if (bRun) {
            EXPECT_EQ(Pane(), stopped + L"\r\n");
            EXPECT_TRUE(user.messages.empty());
        } else {
            EXPECT_EQ(user.messages, (Messages{{L"", stopped, 0x60}}));
        }
        EXPECT_TRUE(user.questions.empty());
        EXPECT_FALSE(dlg->m_tools.m_db.inTransaction());
        EXPECT_EQ(EveryTableRows(defaultDb), before);
        EXPECT_TRUE(Points().empty());
    }
}

}  // namespace
