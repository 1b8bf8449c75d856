// Where long work meets its ends: a stop that comes as it ends, a second
// start, the window going away under it, the rest of a large result, a stop
// the engine no longer hears, and an end that waits for a menu.
#include "MainWindowFixture.h"

#include "RealInput.h"
#include "resource.h"

#include "sqlite3.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace {

CString Inserts(int n)
{
    CString out = L"create table t(a integer);\r\n";
    for (int i = 1; i <= n; ++i)
        out += L"insert into t values(" + std::to_wstring(i) + L");\r\n";
    return out;
}

CString Status(const CAcctMgrDlg& dlg) { return ControlText(dlg.m_hWnd, IDC_BTN_STATUS); }

// Work that runs until the test lets it end, whatever is asked of it: the
// engine's part of a VACUUM that no longer hears a stop. The report it gets
// is kept.
class HeldWork {
public:
    HeldWork() : m_hRelease(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~HeldWork()
    {
        Release();
        CloseHandle(m_hRelease);
    }
    LongCommand Command(WorkStage stage, std::function<void(WorkSink&)> before = nullptr)
    {
        LongCommand command;
        command.start.stage = stage;
        command.work = [this, before](WorkSink& sink) {
            if (before)
                before(sink);
            WaitForSingleObject(m_hRelease, INFINITE);
        };
        command.report = [this](const WorkEnd& end) { ended = end; };
        return command;
    }
    void Release() { SetEvent(m_hRelease); }
    std::optional<WorkEnd> ended;

private:
    HANDLE m_hRelease;
};

// Escape pressed as the work ends, before the window hears of its end: the
// stop must not stay on the connection, where the next statement that runs
// for a moment, or waits for the host product's lock, would end at once.
TEST_F(MainWindow, AStopAsTheWorkEndsStaysNotOnTheConnection)
{
    Open();
    dlg->m_editScript.SetWindowText(L"select 2");
    PostMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RUN_SCRIPT, 0), 0);
    bool bDone = false;
    ASSERT_TRUE(::PumpUntil([&] { return bDone && !dlg->m_tools.IsBusy(); }, 60000, [&](MSG& msg) {
        if (msg.message == CLongWork::kMsgDone) {
            dlg->m_tools.StopWork();  // Escape, just before the end is heard
            bDone = true;
        }
        dlg->ProcessMessage(msg);
    }));
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"select 2; 执行成功。\r\n2 \r\n2 \r\n");
    EXPECT_FALSE(dlg->m_tools.m_db.isInterrupted());
    EXPECT_EQ(dlg->m_tools.m_db.execScalar(u"select count(*) from (with recursive c(x) as (select 1 union all"
                                           u" select x + 1 from c where x < 300000) select x from c)"),
              300000);
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(MainWindow, ASecondStartWhileWorkRunsIsRefused)
{
    Open();
    HeldWork held;
    ASSERT_TRUE(dlg->m_tools.m_work.Start(held.Command(WorkStage::Shrink)));
    bool bSecondRan = false;
    LongCommand second;
    second.start.stage = WorkStage::Shrink;
    second.work = [&](WorkSink&) { bSecondRan = true; };
    EXPECT_FALSE(dlg->m_tools.m_work.Start(std::move(second)));
    held.Release();
    ASSERT_TRUE(WaitForWork());
    EXPECT_FALSE(bSecondRan);
    ASSERT_TRUE(held.ended);
    EXPECT_FALSE(held.ended->error);
    EXPECT_FALSE(held.ended->bStopped);
}

// The work moves to another connection for a while (a restore checks its
// copy there): a stop reaches that one too, also a stop asked before.
TEST_F(MainWindow, AStopReachesTheConnectionTheWorkIsOn)
{
    Open();
    for (const bool bStopFirst : {false, true}) {
        SCOPED_TRACE(bStopFirst ? "stopped before" : "stopped on it");
        CppSQLite3DB other;
        other.open(u"");
        std::atomic<bool> bOnOther{false};
        std::optional<WorkEnd> ended;
        LongCommand command;
        command.start.stage = WorkStage::Shrink;
        command.work = [&](WorkSink& sink) {
            while (bStopFirst && !sink.StopAsked())
                std::this_thread::yield();
            sink.Watch(&other);
            bOnOther = true;
            // Counts without end: only an interrupt finishes it.
            other.execScalar(u"with recursive c(x) as (select 1 union all select x + 1 from c)"
                             u" select count(*) from c");
        };
        command.report = [&](const WorkEnd& end) { ended = end; };
        ASSERT_TRUE(dlg->m_tools.m_work.Start(std::move(command)));
        if (!bStopFirst) {
            ASSERT_TRUE(PumpUntil([&] { return bOnOther.load(); }));
        }
        dlg->m_tools.StopWork();  // Escape
        const bool bEnded = WaitForWork(20000);
        if (!bEnded) {
            other.interrupt();  // the test's own way out: the work uses `other`
            WaitForWork();
        }
        ASSERT_TRUE(bEnded);
        ASSERT_TRUE(ended && ended->error);
        EXPECT_TRUE(ended->bStopped);
        try {
            std::rethrow_exception(ended->error);
        } catch (const CppSQLite3Exception& e) {
            EXPECT_EQ(std::u16string(e.errorMessage()), u"interrupted");
        } catch (...) {
            ADD_FAILURE() << "not the engine's stop";
        }
    }
}

// As the fixture does when an assertion fails during work: the window and
// its tools go away while the run goes on. The run is stopped first.
TEST_F(MainWindow, AWindowDestroyedDuringARunStopsItFirst)
{
    Open();
    dlg->m_editScript.SetWindowText(Inserts(20000));
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    ASSERT_TRUE(TypeKey(VK_F9));
    ASSERT_TRUE(PumpUntil([&] { return StatementShown(Status(*dlg)) > 3; }, 60000));
    DestroyWindow(dlg->m_hWnd);
    dlg.reset();
    const std::string rows =
        QueryRows(defaultDb, "select count(*) = ifnull(max(a), 0), count(*) > 0, count(*) < 20000 from t");
    EXPECT_EQ(rows, "1|1|1|");
    EXPECT_EQ(QueryRows(defaultDb, "pragma integrity_check"), "ok|");
}

// A query's 400,000 rows, made faster than the pane takes them in: Escape
// while they go in ends the display, and what is shown so far stays, in
// whole lines.
TEST_F(MainWindow, EscapeWhileTheResultIsShownEndsTheDisplay)
{
    Open();
    // A large result handed over as the work ends, as the runner writes it:
    // the pane takes it in steps after the work.
    CString result = L"select x from c; 执行成功。\r\nx \r\n";
    for (int x = 1; x <= 2000000; ++x)
        result += std::to_wstring(x) + L" \r\n";
    HeldWork held;
    held.Release();
    LongCommand show = held.Command(WorkStage::Statements, [&](WorkSink& sink) {
        const std::u16string text = ToU16(result);
        for (size_t at = 0; at < text.size();) {  // whole lines, a few thousand characters at a time
            const size_t end = std::min(text.find(u'\n', at + 4096), text.size() - 1) + 1;
            sink.write(std::u16string_view(text).substr(at, end - at));
            at = end;
        }
    });
    show.bResultInPane = true;
    ASSERT_TRUE(dlg->m_tools.m_work.Start(std::move(show)));
    // The window's feed keeps its queue full: the status line is read after
    // each message, and Escape typed as soon as it says so.
    bool bTyped = false;
    ASSERT_TRUE(::PumpUntil([&] { return bTyped && !dlg->m_tools.IsBusy(); }, 120000, [&](MSG& msg) {
        dlg->ProcessMessage(msg);
        if (!bTyped && Status(*dlg) == L"正在显示结果…（按 Esc 停止）")
            bTyped = TypeKey(VK_ESCAPE);
    }));
    const CString out = ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT);
    const CString notShown = L"已停止显示：其余结果未显示。\r\n";
    ASSERT_GT(out.size(), notShown.size());
    const CString shown = out.substr(0, out.size() - notShown.size());
    EXPECT_EQ(out.substr(shown.size()), notShown);
    EXPECT_EQ(shown, result.substr(0, shown.size()));  // in order
    EXPECT_EQ(shown.substr(shown.size() - 2), L"\r\n");  // whole lines
    EXPECT_LT(shown.size(), result.size() / 2);  // far from all of them
    EXPECT_TRUE(user.messages.empty());
}

// Late in a shrink the engine no longer hears a stop: the status line says
// so, and the report hears the stop was asked.
TEST_F(MainWindow, AStopTheWorkNoLongerHearsIsSaid)
{
    Open();
    const CString status = Status(*dlg);
    HeldWork held;
    LongCommand late = held.Command(WorkStage::Shrink);
    late.bStoppableToTheEnd = false;
    ASSERT_TRUE(dlg->m_tools.m_work.Start(std::move(late)));
    EXPECT_EQ(Status(*dlg), L"正在收缩数据库…（按 Esc 停止）");
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    ASSERT_TRUE(TypeKey(VK_ESCAPE));
    EXPECT_TRUE(PumpUntil([&] { return Status(*dlg) == L"正在收缩数据库…（已无法停止，请等待完成）"; }));
    EXPECT_TRUE(dlg->m_tools.IsBusy());
    held.Release();
    ASSERT_TRUE(WaitForWork());
    ASSERT_TRUE(held.ended);
    EXPECT_FALSE(held.ended->error);
    EXPECT_TRUE(held.ended->bStopped);
    EXPECT_EQ(Status(*dlg), status);
}

// Closing while such work goes on waits for its end; meanwhile the window
// still paints and answers.
TEST_F(MainWindow, ClosingWaitsForWorkThatHearsNoStopAndKeepsPainting)
{
    Open();
    HWND window = dlg->m_hWnd;
    HWND statusLine = GetDlgItem(window, IDC_BTN_STATUS);
    HeldWork held;
    std::atomic<bool> bAnswered{false};
    std::atomic<bool> bPainted{false};
    LongCommand late = held.Command(WorkStage::Shrink, [&](WorkSink& sink) {
        // The engine's steps: asked to stop, it still goes on.
        while (!sink.StopAsked())
            Sleep(1);
        InvalidateRect(statusLine, nullptr, FALSE);
        for (int ask = 0; ask < 100 && !bPainted.load(); ++ask) {
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result))
                break;  // the window does not answer while it closes
            bAnswered.store(true);
            RECT update;
            bPainted.store(!GetUpdateRect(statusLine, &update, FALSE));
        }
        held.Release();
    });
    late.bStoppableToTheEnd = false;
    ASSERT_TRUE(dlg->m_tools.m_work.Start(std::move(late)));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(ID_EXIT, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return dlg->IsEnded(); }, 60000));
    EXPECT_TRUE(bAnswered.load());
    EXPECT_TRUE(bPainted.load());
    EXPECT_FALSE(dlg->m_tools.IsBusy());
    EXPECT_FALSE(held.ended);  // no report: the window closes
    EXPECT_TRUE(user.messages.empty());
}

// While a menu is open the work's end waits for it to close; a work whose
// result is all shown keeps its last words meanwhile, without the hint.
TEST_F(MainWindow, AnEndThatWaitsForAMenuKeepsTheWorksLastWords)
{
    Open();
    const CString status = Status(*dlg);
    HeldWork held;
    ASSERT_TRUE(dlg->m_tools.m_work.Start(
        held.Command(WorkStage::Walk, [](WorkSink& sink) { sink.Publish({WorkStage::Recompute, 5, 5}); })));
    ASSERT_TRUE(PumpUntil([&] { return Status(*dlg) == L"重算月份 5/5（按 Esc 停止）"; }));
    dlg->m_tools.SetMenuOpen(true);  // as a menu button does
    held.Release();
    EXPECT_TRUE(PumpUntil([&] { return Status(*dlg) != L"重算月份 5/5（按 Esc 停止）"; }));
    Drain();
    EXPECT_EQ(Status(*dlg), L"重算月份 5/5");
    EXPECT_TRUE(dlg->m_tools.IsBusy());
    EXPECT_FALSE(held.ended);
    dlg->m_tools.SetMenuOpen(false);
    EXPECT_FALSE(dlg->m_tools.IsBusy());
    EXPECT_TRUE(held.ended);
    EXPECT_EQ(Status(*dlg), status);
}

}  // namespace
