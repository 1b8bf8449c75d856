// Long work as the window runs it: started on its own thread, its progress
// in the status line, its result fed into the output pane, stopped on
// request, and reported once it is over.
#include "AcctDbTools.h"

#include <algorithm>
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

}  // namespace

void CAcctDbTools::StartWork(WorkStage stage, std::int64_t total, std::function<void()> work, WorkReport report)
{
    m_bStopAsked.store(false);
    m_db.clearInterrupt();
    m_nStage.store(static_cast<int>(stage));
    m_nDone.store(0);
    m_nTotal.store(total);
    m_bWaitingForLock.store(false);
    m_strStatusBefore = m_status.GetWindowText();
    // The first progress text goes up at once, not at the timer's first tick.
    m_lastProgress = std::chrono::steady_clock::now() - kProgressInterval;
    m_workError = nullptr;
    m_bWorkEnded = false;
    try {
        m_work.Start(m_owner.m_hWnd, std::move(work));
    } catch (const std::system_error&) {
        ReportOutOfMemory();  // no thread for the work: nothing ran
        return;
    }
    m_wait.emplace();
    m_report = std::move(report);
    m_bBusy = true;
    // Its text can still be selected and copied.
    SendMessageW(m_script.m_hWnd, EM_SETREADONLY, TRUE, 0);
    SetTimer(m_owner.m_hWnd, kWorkTimerId, kWhileWorkingMs, nullptr);
    ShowProgress();
}

void CAcctDbTools::ThrowIfStopAsked() const
{
    if (m_bStopAsked.load())
        throw WorkStopped();
}

void CAcctDbTools::StopWork()
{
    if (!m_bBusy || m_bWorkEnded)
        return;
    // The statement running now fails with the engine's "interrupted"; the
    // runner then ends with its stop line, the verification and VACUUM roll
    // back.
    m_bStopAsked.store(true);
    m_db.interrupt();
}

void CAcctDbTools::StopAndWait()
{
    if (!m_bBusy)
        return;
    StopWork();
    m_work.Wait();
    m_feed.Clear();
    m_report = nullptr;
    m_bWorkEnded = true;
    m_bMenuOpen = false;
    FinishWork();
}

void CAcctDbTools::OnWorkDone()
{
    if (!m_bBusy || m_bWorkEnded)
        return;
    m_workError = m_work.Wait();
    m_bWorkEnded = true;
    SetTimer(m_owner.m_hWnd, kWorkTimerId, kFeedingMs, nullptr);
    OnWorkTimer();
}

void CAcctDbTools::OnWorkTimer()
{
    if (!m_bBusy)
        return;
    const bool bFed = m_feed.FeedPane(m_output.m_hWnd, kFeedBudget, !m_bWorkEnded);
    if (m_bWorkEnded && bFed && !m_bMenuOpen) {
        FinishWork();
        return;
    }
    ShowProgress();
}

void CAcctDbTools::ShowProgress()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastProgress < kProgressInterval)
        return;
    m_lastProgress = now;
    WorkProgress progress;
    progress.stage = m_bWorkEnded ? WorkStage::ShowResult : static_cast<WorkStage>(m_nStage.load());
    progress.total = m_nTotal.load();
    // Until the work's thread starts the first statement, that one is next.
    progress.n = progress.stage == WorkStage::Statements
                     ? std::max<std::int64_t>(static_cast<std::int64_t>(m_feed.Statement()), progress.total > 0)
                     : m_nDone.load();
    progress.bWaitingForLock = !m_bWorkEnded && m_bWaitingForLock.load();
    const CString text = FromU16(WorkProgressText(progress));
    if (!text.empty() && text != m_status.GetWindowText())
        m_status.SetWindowText(text);
}

void CAcctDbTools::SetMenuOpen(bool bOpen)
{
    m_bMenuOpen = bOpen;
    if (!bOpen && m_bBusy && m_bWorkEnded)
        OnWorkTimer();  // the end that waited for the menu
}

void CAcctDbTools::FinishWork()
{
    KillTimer(m_owner.m_hWnd, kWorkTimerId);
    SendMessageW(m_script.m_hWnd, EM_SETREADONLY, FALSE, 0);
    m_status.SetWindowText(m_strStatusBefore);
    m_bBusy = false;
    m_wait.reset();
    WorkReport report = std::exchange(m_report, nullptr);
    std::exception_ptr error = std::exchange(m_workError, nullptr);
    if (!report)
        return;
    // What the report shows must not leave the window's procedure.
    try {
        report(error);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    } catch (...) {
    }
}
