/*
 * Formats progress lines from a number and a total; a stage other than Walk gives, say, "重算月份
 * 3/12".
 */
#include "ProgressText.h"

std::string StatementProgressText(size_t number, size_t total)
{
    return "正在执行第 " + std::to_string(number) + " 条语句，共 " + std::to_string(total) + " 条";
}

std::string VerifyProgressText(VerifyStage stage, std::int64_t number, std::int64_t total)
{
    return (stage == VerifyStage::Walk ? "补齐月份 " : "重算月份 ") + std::to_string(number) + '/' +
           std::to_string(total);
}
