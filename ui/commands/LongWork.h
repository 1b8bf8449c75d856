// Long work in the window: one owner for its thread, its stop, its progress
// and its result on the way into the output pane. A command describes its
// work as a LongCommand and hands it to Start; the owner runs it on a thread
// of its own (the window keeps taking its messages, the work has the
// connection to itself), shows its progress in the status line, and calls
// the command's report on the window's thread once it is over.
#pragma once

#include "Controls.h"
#include "CppSQLite3U.h"
#include "PaneFeed.h"
#include "ScriptRunner.h"
#include "SkinBtn.h"
#include "TextView.h"
#include "WaitCursor.h"
#include "WorkProgress.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// How a piece of work ended, as its report hears it.
struct WorkEnd {
    std::exception_ptr error;  // what the work threw; none when it returned
    bool bStopped = false;     // a stop was asked (Escape, closing) before it ended
};

// What the work calls on its thread. As the script's output it takes the
// result on its way into the pane and counts the statements.
class WorkSink : public ScriptOutput {
public:
    // How far the work is now: stage, n and total, one record.
    virtual void Publish(const WorkProgress& progress) = 0;
    // True once Escape or closing asked the work to stop. The connection is
    // interrupted then too, so that the engine's own work ends as well.
    virtual bool StopAsked() const = 0;
    // Where the engine is not the one to stop the work: at its next step.
    void ThrowIfStopAsked() const;
    // While a restore point is saved, the status line says so.
    virtual void SavingPoint(bool bSaving) = 0;
    // Another connection of the work's own that a stop must reach from now
    // on, interrupted at once when a stop was asked already; nullptr before
    // it closes.
    virtual void Watch(CppSQLite3DB* other) = 0;

protected:
    ~WorkSink() = default;
};

// Thrown by ThrowIfStopAsked.
struct WorkStopped {};

// A connection of the work's own, reached by a stop for as long as this
// lives (declared after the connection, so that it ends first).
class WatchedConnection {
public:
    WatchedConnection(WorkSink& sink, CppSQLite3DB& db) : m_sink(sink) { m_sink.Watch(&db); }
    ~WatchedConnection() { m_sink.Watch(nullptr); }
    WatchedConnection(const WatchedConnection&) = delete;
    WatchedConnection& operator=(const WatchedConnection&) = delete;

private:
    WorkSink& m_sink;
};

// One long command: where its progress starts, the work to run on the
// work's thread, and what to tell the user on the window's thread once it is
// over (and its result is in the pane).
struct LongCommand {
    WorkProgress start;  // stage, n and total until the work publishes its own
    std::function<void(WorkSink&)> work;
    std::function<void(const WorkEnd&)> report;
    // The work's result replaces the pane's text, fed in as it is made.
    bool bResultInPane = false;
    // The engine hears a stop up to the work's end. VACUUM does not once it
    // copies the shrunk file back: the status line says so when a stop asked
    // then does not end it.
    bool bStoppableToTheEnd = true;
};

class CLongWork : private WorkSink {
public:
    // Posted to the window when the work has returned; wParam: which work.
    static constexpr UINT kMsgDone = WM_APP + 24;
    static constexpr UINT_PTR kTimerId = 0x4C57;

    // The controls belong to the window, which outlives this object; they
    // are only used once it exists.
    CLongWork(CppSQLite3DB& db, CWnd& window, CSkinBtn& status, CEdit& script, CTextView& pane);
    CLongWork(const CLongWork&) = delete;
    CLongWork& operator=(const CLongWork&) = delete;
    // Stops the work and waits for its end: its thread uses the connection.
    ~CLongWork();

    // Busy from the start of the work until its result is in the pane and
    // its report has run.
    bool IsBusy() const { return m_state != State::Idle; }
    // Starts the command's work. False when work runs already (one at a
    // time), or when no thread can be made (the user hears that memory ran
    // out); nothing runs then.
    bool Start(LongCommand command);
    // Escape: the work is asked to stop; a result still going into the pane
    // stops there, with a line saying that the rest was not shown.
    void Stop();
    // Closing: stops the work and waits for its end, painting meanwhile,
    // without its report and the rest of its result.
    void StopAndWait();
    // The window's part: kMsgDone, the timer, and its menus (while one is
    // open, the work's end is told after it closes).
    void OnDone(WPARAM work);
    void OnTimer(bool bProgressNow = false);
    void SetMenuOpen(bool bOpen);

private:
    enum class State {
        Idle,
        Running,  // the thread runs
        Showing,  // the thread is over; its result still goes in, or a menu is open
    };

    // WorkSink, on the work's thread.
    void write(std::u16string_view text) override;
    void startingStatement(size_t number) override;
    void Publish(const WorkProgress& progress) override;
    bool StopAsked() const override { return m_bStopAsked.load(); }
    void SavingPoint(bool bSaving) override { m_bSavingPoint.store(bSaving); }
    void Watch(CppSQLite3DB* other) override;
    // The stop, on every connection the work uses now.
    void InterruptAll();

    WorkProgress Progress() const;
    void ShowProgress(bool bNow);
    void WaitPainting();
    void EndThread();
    void Finish(bool bReport);

    CppSQLite3DB& m_db;
    CWnd& m_window;
    CSkinBtn& m_status;
    CEdit& m_script;
    CTextView& m_pane;

    State m_state = State::Idle;
    LongCommand m_command;
    WorkEnd m_end;
    unsigned m_nWork = 0;  // which work kMsgDone tells of
    bool m_bMenuOpen = false;
    bool m_bWaiting = false;  // in StopAndWait
    int m_nTicksSinceStop = -1;  // timer ticks since a stop was asked, -1 before
    std::atomic<bool> m_bStopAsked{false};
    std::atomic<bool> m_bWaitingForLock{false};
    std::atomic<bool> m_bSavingPoint{false};
    std::mutex m_watchMutex;
    CppSQLite3DB* m_pWatched = nullptr;  // set on the work's thread, under m_watchMutex
    mutable std::mutex m_progressMutex;
    WorkProgress m_progress;  // written on the work's thread
    CPaneFeed m_feed;
    std::chrono::steady_clock::time_point m_lastProgress;
    CString m_strStatusBefore;  // the status line before the work
    std::optional<CWaitCursor> m_wait;
    HANDLE m_hEnded = nullptr;  // set by the thread as it ends
    // Last: the thread uses the members above.
    std::thread m_thread;
};
