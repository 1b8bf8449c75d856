// Turning off the system's filter of exceptions in callbacks: the flags
// kept apart from the filter's, and nothing done where a call is missing.
#include "CallbackExceptions.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// What the fake system holds and was asked.
DWORD g_flags = 0;
bool g_getFails = false;
std::optional<DWORD> g_set;

BOOL WINAPI FakeGet(LPDWORD flags)
{
    if (g_getFails)
        return FALSE;
    *flags = g_flags;
    return TRUE;
}

BOOL WINAPI FakeSet(DWORD flags)
{
    g_set = flags;
    return TRUE;
}

TEST(CallbackExceptions, TurnsOnlyTheCallbackFilterOff)
{
    const struct {
        const char* what;
        ExceptionPolicyCalls calls;
        DWORD flags;
        bool getFails;
        bool done;
        std::optional<DWORD> set;
    } cases[] = {
        {"filter on", {&FakeGet, &FakeSet}, 0x1, false, true, 0x0},
        {"filter on, other flags kept", {&FakeGet, &FakeSet}, 0x7, false, true, 0x6},
        {"filter already off", {&FakeGet, &FakeSet}, 0x2, false, true, 0x2},
        {"reading the policy fails", {&FakeGet, &FakeSet}, 0x1, true, false, std::nullopt},
        {"no such calls (Wine)", {nullptr, nullptr}, 0x1, false, false, std::nullopt},
        {"only one of them", {&FakeGet, nullptr}, 0x1, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_flags = c.flags;
        g_getFails = c.getFails;
        g_set.reset();
        EXPECT_EQ(TurnOffCallbackFilter(c.calls), c.done);
        EXPECT_EQ(g_set, c.set);
    }
}

TEST(CallbackExceptions, TheSystemHasBothCallsOrNeither)
{
    ExceptionPolicyCalls calls = SystemExceptionPolicy();
    EXPECT_EQ(calls.get == nullptr, calls.set == nullptr);
    // Where they exist (Windows 7 SP1 and later) the filter goes off.
    if (calls.get) {
        EXPECT_TRUE(TurnOffCallbackFilter(calls));
        DWORD flags = kCallbackFilterEnabled;
        ASSERT_TRUE(calls.get(&flags));
        EXPECT_EQ(flags & kCallbackFilterEnabled, 0u);
    }
}

}  // namespace
