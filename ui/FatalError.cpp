/*
 * Turns an uncaught exception into an error box showing its code, or 0 when there is no exception
 * record.
 */
#include "FatalError.h"

#include "BaseControl.h"

CString FatalErrorText(DWORD exceptionCode)
{
    // As a signed number 0xC0000005 reads -1073741819.
    return FormatText(L"很抱歉，程序遇到错误需要关闭！\r\n错误号：%d", static_cast<int>(exceptionCode));
}

LONG WINAPI FatalErrorFilter(EXCEPTION_POINTERS* pointers)
{
    DWORD code = pointers && pointers->ExceptionRecord ? pointers->ExceptionRecord->ExceptionCode : 0;
    ShowMessageBox(L"", FatalErrorText(code).c_str(), MessageBoxStyle::Error, 0, 0);
    return EXCEPTION_EXECUTE_HANDLER;
}
