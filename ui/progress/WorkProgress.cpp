#include "WorkProgress.h"

#include "ProgressText.h"
#include "UserTexts.h"
#include "Utf8.h"

namespace {

std::u16string StageText(const WorkProgress& p)
{
    // The counted stages in the command line's own words.
    switch (p.stage) {
    case WorkStage::Statements:
        return FromUtf8(StatementProgressText(static_cast<size_t>(p.n), static_cast<size_t>(p.total)));
    case WorkStage::Walk:
        return FromUtf8(VerifyProgressText(VerifyStage::Walk, p.n, p.total));
    case WorkStage::Recompute:
        return FromUtf8(VerifyProgressText(VerifyStage::Recompute, p.n, p.total));
    case WorkStage::Shrink:
        return u"正在收缩数据库…";
    case WorkStage::SaveRestorePoint:
        return kSavingRestorePointText;
    case WorkStage::Restore:
        return kRestoringText;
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
    std::u16string text;
    if (progress.bSavingPoint)
        text = kSavingRestorePointText;
    else if (!Counted(progress.stage) || progress.n >= 1)
        text = StageText(progress);
    if (progress.bWaitingForLock)
        text += text.empty() ? u"正在等待主程序释放数据库…" : u"（正在等待主程序释放数据库…）";
    if (text.empty())
        return text;
    if (progress.stop == StopHint::Possible)
        text += u"（按 Esc 停止）";
    else if (progress.stop == StopHint::TooLate)
        text += u"（已无法停止，请等待完成）";
    return text;
}
