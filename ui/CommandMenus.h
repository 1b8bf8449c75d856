// The two command menus of the main window and their command ids.
#pragma once

#include <windows.h>

#include <cstddef>

enum : UINT {
    ID_CMD_FIRST = 1020,
    ID_OPEN_DATABASE = 1020,
    ID_LOAD_SCRIPT = 1021,
    ID_SAVE_SCRIPT = 1022,
    ID_SAVE_SCRIPT_AS = 1023,
    ID_EXIT = 1024,
    ID_SHRINK_DATABASE = 1031,
    ID_VERIFY_ACCOUNTS = 1032,
    ID_RUN_SCRIPT = 1033,
    ID_DRY_RUN_SCRIPT = 1035,
    ID_RESTORE = 1036,
    ID_CMD_LAST = 1040,
};

// One item; id 0 is a separator.
struct CommandMenuItem {
    UINT nID;
    const wchar_t* pszText;
};

inline constexpr CommandMenuItem kFileMenu[] = {
    {ID_OPEN_DATABASE, L"打开数据库"},
    {0, L""},
    {ID_LOAD_SCRIPT, L"打开SQL文件"},
    {ID_SAVE_SCRIPT, L"保存"},
    {ID_SAVE_SCRIPT_AS, L"另存为"},
    {ID_EXIT, L"退出"},
};

inline constexpr CommandMenuItem kOperateMenu[] = {
    {ID_SHRINK_DATABASE, L"收缩数据库"},
    {ID_VERIFY_ACCOUNTS, L"校对账户数据"},
    {ID_RUN_SCRIPT, L"执行脚本(F9)"},
    {ID_DRY_RUN_SCRIPT, L"试运行脚本"},
    {ID_RESTORE, L"还原…"},
};

// True for the auto-repeats of a held key: bit 30 of a key message's lParam
// says the key was already down.
constexpr bool IsRepeatedKeyDown(LPARAM lParam) { return (lParam & (LPARAM{1} << 30)) != 0; }
