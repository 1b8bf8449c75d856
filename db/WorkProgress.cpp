/*
 * Builds the status text in two steps: the stage's own words with their counts, then the notice
 * about the lock. A counted stage has no words until n reaches 1, so the notice may stand alone,
 * and then it goes without brackets.
 */
#include "WorkProgress.h"

namespace {

std::u16string Number(std::int64_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string StageText(const WorkProgress& p)
{
    switch (p.stage) {
    case WorkStage::Statements:
        return u"正在执行第 " + Number(p.n) + u" 条语句，共 " + Number(p.total) + u" 条";
    case WorkStage::Walk:
        return u"补齐月份 " + Number(p.n) + u"/" + Number(p.total);
    case WorkStage::Recompute:
        return u"重算月份 " + Number(p.n) + u"/" + Number(p.total);
    case WorkStage::Shrink:
        return u"正在收缩数据库…";
    case WorkStage::ShowResult:
        return u"正在显示结果…";
    }
    return {};
}

bool Counted(WorkStage stage)
{
    return stage == WorkStage::Statements || stage == WorkStage::Walk || stage == WorkStage::Recompute;
}

}  // namespace

std::u16string WorkProgressText(const WorkProgress& progress)
{
    // Shrink and ShowResult carry no count, so n = 0 does not blank them.
    std::u16string text = Counted(progress.stage) && progress.n < 1 ? std::u16string() : StageText(progress);
    if (progress.bWaitingForLock)
        text += text.empty() ? u"正在等待主程序释放数据库…" : u"（正在等待主程序释放数据库…）";
    return text;
}
