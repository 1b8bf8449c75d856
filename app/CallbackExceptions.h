// Exceptions in callbacks from kernel mode: a 32-bit program on 64-bit
// Windows may have them swallowed by the system (the menu loop, the hooks,
// the messages SetWindowPos, CreateWindow and DestroyWindow send), and would
// go on with its hooks and subclassing in place instead of ending with the
// fatal-error report. The system offers to turn that filter off.
#pragma once

#include <windows.h>

constexpr DWORD kCallbackFilterEnabled = 0x1;  // PROCESS_CALLBACK_FILTER_ENABLED

using GetExceptionPolicyFn = BOOL(WINAPI*)(LPDWORD flags);
using SetExceptionPolicyFn = BOOL(WINAPI*)(DWORD flags);

// The system's calls, null where it lacks them (Wine, systems before
// Windows 7 SP1 without the update).
struct ExceptionPolicyCalls {
    GetExceptionPolicyFn get = nullptr;
    SetExceptionPolicyFn set = nullptr;
};

// The policy flags with the callback filter off, the others kept.
constexpr DWORD WithoutCallbackFilter(DWORD flags) { return flags & ~kCallbackFilterEnabled; }

// Turns the filter off through the calls; false (nothing done) when a call
// is missing or fails.
bool TurnOffCallbackFilter(const ExceptionPolicyCalls& calls);

// GetProcessUserModeExceptionPolicy and SetProcessUserModeExceptionPolicy
// of this system, looked up in kernel32.
ExceptionPolicyCalls SystemExceptionPolicy();
