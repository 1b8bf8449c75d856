// How far a long piece of work is, as the window's status line says it: the
// same words the command line shows, and one for shrinking.
#pragma once

#include <cstdint>
#include <string>

enum class WorkStage {
    Statements,  // a script run: statement n of total
    Walk,        // the verification adding months: n of total
    Recompute,   // the verification recomputing month rows: n of total
    Shrink,      // VACUUM: no count
    ShowResult,  // the run is over; its result still goes into the pane
};

struct WorkProgress {
    WorkStage stage = WorkStage::Statements;
    std::int64_t n = 0;  // from 1; 0 before the first step
    std::int64_t total = 0;
    bool bWaitingForLock = false;  // the engine waits for another connection's lock
};

// "正在执行第 N 条语句，共 M 条", "补齐月份 N/M", "重算月份 N/M",
// "正在收缩数据库…", "正在显示结果…"; while the engine waits for the lock,
// what it waits for follows. Empty before the first statement or month.
std::u16string WorkProgressText(const WorkProgress& progress);
