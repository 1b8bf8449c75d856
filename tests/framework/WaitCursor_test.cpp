// The wait cursor gives back the cursor it replaced, on every way out.
#include "WaitCursor.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const HCURSOR kWait = LoadCursorW(nullptr, IDC_WAIT);
const HCURSOR kBeam = LoadCursorW(nullptr, IDC_IBEAM);
const HCURSOR kArrow = LoadCursorW(nullptr, IDC_ARROW);

TEST(CWaitCursor, ShowsTheWaitCursorAndRestoresThePreviousOneAtTheScopesEnd)
{
    SetCursor(kBeam);
    {
        CWaitCursor wait;
        EXPECT_EQ(GetCursor(), kWait);
    }
    EXPECT_EQ(GetCursor(), kBeam);
}

TEST(CWaitCursor, RestoresWhenAnExceptionLeavesTheScope)
{
    SetCursor(kBeam);
    try {
        CWaitCursor wait;
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetCursor(), kBeam);
}

TEST(CWaitCursor, EndRestoresAtOnceAndTheScopesEndNoMore)
{
    SetCursor(kBeam);
    {
        CWaitCursor wait;
        wait.End();
        EXPECT_EQ(GetCursor(), kBeam);
        SetCursor(kArrow);  // what a message box's pointer would leave
        wait.End();
        EXPECT_EQ(GetCursor(), kArrow);
    }
    EXPECT_EQ(GetCursor(), kArrow);
}

}  // namespace
