// The end of the program when a C++ exception reaches the edge of a
// callback the system makes (a window procedure, a hook): nothing may
// unwind through the system's code.
#pragma once

#include <windows.h>

// Shows the exception as the process's unhandled-exception filter shows any
// fault (code kUncaughtExceptionCode), then ends the process with that code.
// The filter is called directly rather than through a raised exception: a
// 32-bit program on 64-bit Windows may have an exception raised inside a
// callback from kernel mode swallowed, and would go on with its hooks and
// subclassing in place. Without a filter yet the exception is raised, so
// the system's default handling applies.
void ReportUncaughtException() noexcept;
