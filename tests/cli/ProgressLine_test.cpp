#include "ProgressLine.h"
#include "ProgressText.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::chrono_literals;

TEST(ProgressLine, StatementTextAndItsColumns)
{
    EXPECT_EQ(StatementProgressText(3, 10), "正在执行第 3 条语句，共 10 条");
    // Ten wide characters, one wide comma, seven ASCII.
    EXPECT_EQ(TerminalColumns(StatementProgressText(3, 10)), 10 * 2 + 2 + 7u);
    EXPECT_EQ(VerifyProgressText(VerifyStage::Walk, 1, 40), "补齐月份 1/40");
    EXPECT_EQ(VerifyProgressText(VerifyStage::Recompute, 40, 40), "重算月份 40/40");
    EXPECT_EQ(TerminalColumns("ab"), 2u);
    EXPECT_EQ(TerminalColumns("é"), 1u);
    EXPECT_EQ(TerminalColumns(""), 0u);
}

TEST(ProgressLine, RewrittenInPlaceAtMostEveryIntervalAndWipedAtTheEnd)
{
    std::ostringstream err;
    const ProgressLine::Clock::time_point t0{};
    {
        ProgressLine line(err, t0);
        line.update("first", t0 + 100ms);  // too soon after the start
        EXPECT_EQ(err.str(), "");
        line.update("abcdef", t0 + 200ms);
        line.update("skipped", t0 + 300ms);
        line.update("xy", t0 + 400ms);  // shorter: the rest of the last one wiped
        EXPECT_EQ(err.str(), "\rabcdef\rxy    \rxy");
        line.clear();
        EXPECT_EQ(err.str(), "\rabcdef\rxy    \rxy\r  \r");
        line.clear();  // nothing showing: nothing written
        line.update("z", t0 + 600ms);
    }  // wiped when it goes
    EXPECT_EQ(err.str(), "\rabcdef\rxy    \rxy\r  \r\rz\r \r");
}

}  // namespace
