// Opening the account set a user names, and finding out whether the host
// product's default one is there to open.
#pragma once

#include "CppSQLite3U.h"

#include <optional>
#include <string>
#include <string_view>

// The engine gives two names a database of its own that is gone when it is
// closed: the empty name (a temporary file) and ":memory:". Work done there
// would vanish unseen, so no path a user gives opens one of them in place of
// an account set.
bool IsEngineOwnDatabaseName(std::u16string_view path);

// Opens the account set file at `path` on `db`, for reading only when asked.
// A name the rule above refuses throws as a file that cannot be opened does,
// CppSQLite3Exception with the reason; the connection is closed then.
void OpenAccountSet(CppSQLite3DB& db, const std::u16string& path, bool readOnly = false);

// Why the host product's default account set is not there to open: its
// entry gave no path (the empty path) or there is no file at the path.
// Nothing when there is a file to try.
std::optional<std::u16string> DefaultAccountSetMissing(const std::u16string& defaultPath);

// The reason an open failed as both front ends give it: the path, ": " and
// the engine's words.
std::u16string OpenFailureReason(std::u16string_view path, std::u16string_view message);

// The same from the engine's failure (its extended code and words): where
// the engine only says it could not open or read the file, what the system
// says of it instead: a folder, no permission to read, another program
// holding it, a failing read (an I/O error).
std::u16string OpenFailureReason(const std::u16string& path, int errorCode, std::u16string_view message);

// Why the file at `path` cannot be read, from the system: no permission,
// another program holds it, a read that fails. Nothing when its start reads,
// and for a folder or a missing file (which the callers name themselves).
std::optional<std::u16string> UnreadableFileReason(const std::u16string& path);

// What the window's status line adds after the path of the set just opened:
// that it is empty (no tables; a 0-byte file opens as such), else nothing.
std::u16string OpenedAccountSetNote(CppSQLite3DB& db);

// The reasons given for a refused name.
inline constexpr char16_t kNoAccountSetPath[] = u"没有指定数据库文件";
inline constexpr char16_t kEngineMemoryName[] =
    u"这是数据库引擎的内存数据库名，不是账套文件（名为 :memory: 的文件请写成 ./:memory:）";
// The reasons UnreadableFileReason gives.
inline constexpr char16_t kNoReadPermission[] = u"没有读取该文件的权限";
inline constexpr char16_t kFileHeldByAnother[] = u"文件正被另一个程序独占使用，无法读取";
inline constexpr char16_t kFileReadError[] = u"读取文件时发生输入输出错误（磁盘、网络或设备故障）";
// Any other refusal of the system: this, its code and "）".
inline constexpr char16_t kFileUnreadable[] = u"无法读取该文件（系统错误 ";
inline constexpr char16_t kEmptyAccountSetNote[] = u"（空数据库，没有任何表）";
// The start of the reasons DefaultAccountSetMissing gives.
inline constexpr char16_t kAccountSetNotFound[] = u"未找到账套：";
