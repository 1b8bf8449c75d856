// The last word of the program: an exception no handler caught.
#pragma once

#include "Text.h"

#include <windows.h>

// "很抱歉，程序遇到错误需要关闭！\r\n错误号：" and the code as a signed number.
CString FatalErrorText(DWORD exceptionCode);

// The process-wide unhandled-exception filter: shows the text, then lets
// the system end the process without its own report.
LONG WINAPI FatalErrorFilter(EXCEPTION_POINTERS* pointers);
