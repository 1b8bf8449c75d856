// The status line's words for long work.
#include "WorkProgress.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkProgress, EachStageInTheCommandLinesWords)
{
    const struct {
        WorkProgress progress;
        const char16_t* text;
    } cases[] = {
        {{WorkStage::Statements, 3, 20000, false}, u"正在执行第 3 条语句，共 20000 条"},
        {{WorkStage::Walk, 1, 120, false}, u"补齐月份 1/120"},
        {{WorkStage::Recompute, 120, 120, false}, u"重算月份 120/120"},
        {{WorkStage::Shrink, 0, 0, false}, u"正在收缩数据库…"},
        {{WorkStage::SaveRestorePoint, 0, 0, false}, u"正在保存还原点…"},
        {{WorkStage::Restore, 0, 0, true}, u"正在还原…（正在等待主程序释放数据库…）"},
        {{WorkStage::ShowResult, 0, 0, false}, u"正在显示结果…"},
        // Nothing counted yet: nothing to say.
        {{WorkStage::Statements, 0, 5, false}, u""},
        {{WorkStage::Walk, 0, 5, false}, u""},
        // Waiting for the host product's lock.
        {{WorkStage::Statements, 2, 5, true}, u"正在执行第 2 条语句，共 5 条（正在等待主程序释放数据库…）"},
        {{WorkStage::Walk, 0, 0, true}, u"正在等待主程序释放数据库…"},
        {{WorkStage::Shrink, 0, 0, true}, u"正在收缩数据库…（正在等待主程序释放数据库…）"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkProgressText(c.progress), c.text);
}

TEST(WorkProgress, WhileAStopIsPossibleTheTextSaysHow)
{
    const struct {
        WorkProgress progress;
        const char16_t* text;
    } cases[] = {
        {{WorkStage::Statements, 2751, 20000, false, StopHint::Possible}, u"正在执行第 2751 条语句，共 20000 条（按 Esc 停止）"},
        {{WorkStage::Recompute, 3, 40, false, StopHint::Possible}, u"重算月份 3/40（按 Esc 停止）"},
        {{WorkStage::ShowResult, 0, 0, false, StopHint::Possible}, u"正在显示结果…（按 Esc 停止）"},
        {{WorkStage::Statements, 2, 5, true, StopHint::Possible},
         u"正在执行第 2 条语句，共 5 条（正在等待主程序释放数据库…）（按 Esc 停止）"},
        // A stop the shrink no longer hears.
        {{WorkStage::Shrink, 0, 0, false, StopHint::TooLate}, u"正在收缩数据库…（已无法停止，请等待完成）"},
        // A restore point before the first change, whatever the stage.
        {{WorkStage::Statements, 4, 9, false, StopHint::Possible, true}, u"正在保存还原点…（按 Esc 停止）"},
        {{WorkStage::Walk, 0, 0, true, StopHint::Possible, true},
         u"正在保存还原点…（正在等待主程序释放数据库…）（按 Esc 停止）"},
        // Nothing to say yet: no hint alone.
        {{WorkStage::Walk, 0, 0, false, StopHint::Possible}, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkProgressText(c.progress), c.text);
}

}  // namespace
