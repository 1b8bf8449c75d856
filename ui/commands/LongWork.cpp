#include "LongWork.h"

#include "AcctDbTools.h"

#include <new>
#include <system_error>
#include <utility>

namespace {

// The work's timer. While the work runs, seldom: each wake-up is a trip to
// the wine server that the work's own calls (its file writes) wait behind.
// Once it has ended, often: the rest of a large result goes in step after
// step, with the window's other messages between them.
constexpr UINT kWhileWorkingMs = 100;
constexpr UINT kFeedingMs = 10;
// A step of the pane's feed: short enough to answer within 100 ms.
constexpr std::chrono::milliseconds kFeedBudget{30};
constexpr std::chrono::milliseconds kProgressInterval{200};
// A stop the engine hears ends the work within a few of its steps; work
// that still runs this many ticks after it did not hear it.
constexpr int kTicksToHearAStop = 2;

}  // namespace

void WorkSink::ThrowIfStopAsked() const
{
    if (StopAsked())
        throw WorkStopped();
}

CLongWork::CLongWork(CppSQLite3DB& db, CWnd& window, CSkinBtn& status, CEdit& script, CTextView& pane)
    : m_db(db), m_window(window), m_status(status), m_script(script), m_pane(pane),
      m_hEnded(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    // Told on the work's thread; the status line says so at its next step.
    m_db.setLockWaitListener([this](bool bWaiting) { m_bWaitingForLock.store(bWaiting); });
}

CLongWork::~CLongWork()
{
    if (m_thread.joinable()) {
        m_bStopAsked.store(true);
        InterruptAll();
        m_thread.join();
        m_db.clearInterrupt();
    }
    m_db.setLockWaitListener(nullptr);
    if (m_hEnded)
        CloseHandle(m_hEnded);
}

bool CLongWork::Start(LongCommand command)
{
    // One piece of work at a time: the connection is the work's alone, and
    // a second thread over a running one would end the program.
    if (m_state != State::Idle || !m_hEnded)
        return false;
    m_bStopAsked.store(false);
    m_db.clearInterrupt();
    m_bWaitingForLock.store(false);
    m_bSavingPoint.store(false);
    Watch(nullptr);
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        m_progress = command.start;
    }
    m_nTicksSinceStop = -1;
    m_end = WorkEnd{};
    m_feed.Clear();
    ResetEvent(m_hEnded);
    m_command = std::move(command);
    const unsigned work = ++m_nWork;
    try {
        m_thread = std::thread([this, work] {
            // Nothing may leave the thread: the report tells it.
            try {
                m_command.work(*this);
            } catch (...) {
                m_end.error = std::current_exception();
            }
            SetEvent(m_hEnded);
            PostMessageW(m_window.m_hWnd, kMsgDone, work, 0);
        });
    } catch (const std::exception&) {
        // No thread for the work (std::system_error, std::bad_alloc): nothing ran.
        m_command = LongCommand{};
        ReportOutOfMemory();
        return false;
    }
    m_state = State::Running;
    m_wait.emplace();
    m_strStatusBefore = m_status.GetWindowText();
    if (m_command.bResultInPane)
        ::SetWindowTextW(m_pane.m_hWnd, L"");  // replaced by the result as it is made
    // Its text can still be selected and copied.
    SendMessageW(m_script.m_hWnd, EM_SETREADONLY, TRUE, 0);
    SetTimer(m_window.m_hWnd, kTimerId, kWhileWorkingMs, nullptr);
    // The first progress text goes up at once, not at the timer's first tick.
    ShowProgress(true);
    return true;
}

void CLongWork::write(std::u16string_view text) { m_feed.Write(text); }

void CLongWork::startingStatement(size_t number)
{
    std::lock_guard<std::mutex> lock(m_progressMutex);
    m_progress.stage = WorkStage::Statements;
    m_progress.n = static_cast<std::int64_t>(number);
}

void CLongWork::Publish(const WorkProgress& progress)
{
    std::lock_guard<std::mutex> lock(m_progressMutex);
    m_progress.stage = progress.stage;
    m_progress.n = progress.n;
    m_progress.total = progress.total;
}

void CLongWork::Watch(CppSQLite3DB* other)
{
    std::lock_guard<std::mutex> lock(m_watchMutex);
    m_pWatched = other;
    if (other && m_bStopAsked.load())
        other->interrupt();
}

void CLongWork::InterruptAll()
{
    m_db.interrupt();
    std::lock_guard<std::mutex> lock(m_watchMutex);
    if (m_pWatched)
        m_pWatched->interrupt();
}

void CLongWork::Stop()
{
    if (m_state == State::Running) {
        if (m_bStopAsked.exchange(true))
            return;
        // The statement running now fails with the engine's "interrupted";
        // the runner then ends with its stop line, the verification and
        // VACUUM roll back.
        InterruptAll();
        m_nTicksSinceStop = 0;
        ShowProgress(true);
        return;
    }
    if (m_state == State::Showing && !m_feed.Empty()) {
        // The rest of a large result: what is shown stays.
        m_feed.Clear();
        AppendToPane(m_pane.m_hWnd, kResultNotShownLine);
        OnTimer();
    }
}

void CLongWork::StopAndWait()
{
    if (m_state == State::Idle || m_bWaiting)
        return;
    if (m_state == State::Running) {
        Stop();
        m_bWaiting = true;
        WaitPainting();
        m_bWaiting = false;
        EndThread();
    }
    m_feed.Clear();
    m_bMenuOpen = false;
    Finish(false);
}

void CLongWork::WaitPainting()
{
    // Only paints and what other threads send are taken meanwhile, so that
    // the window is drawn and answers while nothing else acts.
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjects(1, &m_hEnded, FALSE, INFINITE, QS_PAINT | QS_SENDMESSAGE);
        if (woken != WAIT_OBJECT_0 + 1)
            return;  // ended, or the wait failed: the join waits
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

void CLongWork::OnDone(WPARAM work)
{
    if (m_state != State::Running || work != m_nWork)
        return;  // a work that closing already waited for
    EndThread();
    m_state = State::Showing;
    SetTimer(m_window.m_hWnd, kTimerId, kFeedingMs, nullptr);
    OnTimer(true);
}

void CLongWork::EndThread()
{
    m_thread.join();
    // A stop that came as the work ended must not stay on the connection:
    // the next statement, or the next wait for a lock, would end at once.
    m_db.clearInterrupt();
    m_end.bStopped = m_bStopAsked.exchange(false);
}

void CLongWork::OnTimer(bool bProgressNow)
{
    if (m_state == State::Idle)
        return;
    if (m_state == State::Running && m_nTicksSinceStop >= 0 && m_nTicksSinceStop < kTicksToHearAStop) {
        bProgressNow = ++m_nTicksSinceStop == kTicksToHearAStop;
    }
    const bool bFed = m_feed.FeedPane(m_pane.m_hWnd, kFeedBudget);
    if (m_state == State::Showing && bFed && !m_bMenuOpen) {
        Finish(true);
        return;
    }
    ShowProgress(bProgressNow);
}

void CLongWork::SetMenuOpen(bool bOpen)
{
    m_bMenuOpen = bOpen;
    if (!bOpen && m_state == State::Showing)
        OnTimer(true);  // the end that waited for the menu
}

WorkProgress CLongWork::Progress() const
{
    WorkProgress progress;
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        progress = m_progress;
    }
    if (m_state == State::Showing) {
        // A result still going in can be stopped; a work whose end waits
        // for a menu keeps its last words.
        if (!m_feed.Empty()) {
            progress.stage = WorkStage::ShowResult;
            progress.stop = StopHint::Possible;
        }
        return progress;
    }
    progress.bWaitingForLock = m_bWaitingForLock.load();
    progress.bSavingPoint = m_bSavingPoint.load();
    if (!m_bStopAsked.load())
        progress.stop = StopHint::Possible;
    else if (!m_command.bStoppableToTheEnd && m_nTicksSinceStop >= kTicksToHearAStop)
        progress.stop = StopHint::TooLate;
    return progress;
}

void CLongWork::ShowProgress(bool bNow)
{
    const auto now = std::chrono::steady_clock::now();
    if (!bNow && now - m_lastProgress < kProgressInterval)
        return;
    m_lastProgress = now;
    const CString text = FromU16(WorkProgressText(Progress()));
    if (!text.empty() && text != m_status.GetWindowText())
        m_status.SetWindowText(text);
}

void CLongWork::Finish(bool bReport)
{
    KillTimer(m_window.m_hWnd, kTimerId);
    SendMessageW(m_script.m_hWnd, EM_SETREADONLY, FALSE, 0);
    m_status.SetWindowText(m_strStatusBefore);
    m_state = State::Idle;
    m_wait.reset();
    const LongCommand command = std::exchange(m_command, LongCommand{});
    const WorkEnd end = std::exchange(m_end, WorkEnd{});
    if (!bReport || !command.report)
        return;
    // What the report shows must not leave the window's procedure.
    try {
        command.report(end);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    } catch (...) {
    }
}
