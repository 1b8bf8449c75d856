// How far a long piece of work is, as the window's status line says it: the
// same words the command line shows, one for shrinking, one for the result
// still going into the output pane, and whether Escape can stop it.
#pragma once

#include <cstdint>
#include <string>

enum class WorkStage {
    Statements,  // a script run: statement n of total
    Walk,        // the verification adding months: n of total
    Recompute,   // the verification recomputing month rows: n of total
    Shrink,      // VACUUM: no count
    SaveRestorePoint,  // a restore's copy of the set as it is now: no count
    Restore,     // the set written from the restore point: no count
    ShowResult,  // the run is over; its result still goes into the pane
};

// What the status line adds about stopping.
enum class StopHint {
    None,      // nothing: the work can no longer be stopped, nor needs to be
    Possible,  // Escape stops it
    TooLate,   // a stop was asked where the engine no longer hears one
};

struct WorkProgress {
    WorkStage stage = WorkStage::Statements;
    std::int64_t n = 0;  // from 1; 0 before the first step
    std::int64_t total = 0;
    bool bWaitingForLock = false;  // the engine waits for another connection's lock
    StopHint stop = StopHint::None;
    // A restore point is being saved before the work's first change: said
    // in place of the stage, which goes on after it.
    bool bSavingPoint = false;
};

// "正在执行第 N 条语句，共 M 条", "补齐月份 N/M", "重算月份 N/M",
// "正在收缩数据库…", "正在显示结果…", or "正在保存还原点…"; while the engine waits for the lock,
// what it waits for follows; then "（按 Esc 停止）" while Escape stops the
// work, or that it can no longer be stopped. Empty before the first
// statement or month, unless the engine waits for the lock.
std::u16string WorkProgressText(const WorkProgress& progress);

// The output pane's last line when Escape ended the display of a result:
// what was shown stays, the rest is dropped.
inline constexpr char16_t kResultNotShownLine[] = u"已停止显示：其余结果未显示。\r\n";
