/*
 * Ends the process on an uncaught C++ exception by passing a hand-built exception record to the
 * installed unhandled-exception filter.
 */
#include "FatalReport.h"

#include "Wnd.h"

void ReportUncaughtException() noexcept
{
    // Setting a filter returns the one in place, so null is set only to read it and the next call
    // puts it back.
    LPTOP_LEVEL_EXCEPTION_FILTER filter = SetUnhandledExceptionFilter(nullptr);
    SetUnhandledExceptionFilter(filter);
    if (!filter) {
        RaiseException(kUncaughtExceptionCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        TerminateProcess(GetCurrentProcess(), kUncaughtExceptionCode);  // if it was swallowed
        return;
    }

    EXCEPTION_RECORD record{};
    record.ExceptionCode = kUncaughtExceptionCode;
    record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    CONTEXT context{};
    RtlCaptureContext(&context);
    EXCEPTION_POINTERS pointers{&record, &context};
    filter(&pointers);
    TerminateProcess(GetCurrentProcess(), kUncaughtExceptionCode);
}
