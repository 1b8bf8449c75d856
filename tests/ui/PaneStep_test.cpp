// How much of a result goes into the output pane at a time.
#include "PaneStep.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PaneStep, AStepEndsAfterALineBreakAndNeverSplitsAPair)
{
    const struct {
        const char16_t* text;
        size_t limit;
        size_t length;
    } cases[] = {
        {u"abc", 8, 3},                  // all of it fits
        {u"ab\r\ncd\r\nef", 9, 8},       // after the last line break within the limit
        {u"abcdef", 4, 4},               // no line break: the limit
        {u"abc\U0001F600d", 4, 3},       // the pair stays together
        {u"\r\nabc\U0001F600d", 5, 2},   // a line break wins over the pair's cut
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaneStepLength(c.text, c.limit), c.length) << static_cast<int>(c.limit);
}

}  // namespace
