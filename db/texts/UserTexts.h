// What the user reads, where both front ends say the same: the window shows
// these in its message boxes and status line, acctmgr on standard error.
// Texts only one front end shows stay with it.
#pragma once

// The first line of a failure, before its reason.
inline constexpr char16_t kOpenFailedText[] = u"打开数据库失败！";
inline constexpr char16_t kLoadFailedText[] = u"加载文件失败！";
inline constexpr char16_t kLoadMissingText[] = u"加载文件不存在！";
inline constexpr char16_t kShrinkFailedText[] = u"压缩数据库失败！";

// After a stop: each of these is one transaction or a copy made aside, so
// nothing was changed.
inline constexpr char16_t kVerifyStoppedText[] = u"已停止校对账户数据，未更改任何数据。";
inline constexpr char16_t kShrinkStoppedText[] = u"已停止收缩数据库，文件未更改。";
inline constexpr char16_t kBackupStoppedText[] = u"已停止备份，未生成备份文件。";
// The last line of a script's dry run: it ran on a private copy.
inline constexpr char16_t kDryRunUnchangedText[] = u"试运行：账套未更改。";
// Before the engine's message: a dry run's copy could not be made; a
// comparison of two databases failed.
inline constexpr char16_t kDryRunCopyFailedText[] = u"试运行失败：无法复制账套。";
inline constexpr char16_t kDiffFailedText[] = u"比较失败！";
// What a failed verification adds: it is all or nothing.
inline constexpr char16_t kVerifyNothingChangedText[] = u"校对账户数据未更改任何数据。";

// Why an account set did not open (after its path and ": ").
// A name refused before the engine is asked.
inline constexpr char16_t kNoAccountSetPath[] = u"没有指定数据库文件";
inline constexpr char16_t kEngineMemoryName[] =
    u"这是数据库引擎的内存数据库名，不是账套文件（名为 :memory: 的文件请写成 ./:memory:）";
inline constexpr char16_t kFolderNotFile[] = u"这是文件夹，不是数据库文件";
// What the system says of a file the engine could not open or read.
inline constexpr char16_t kNoReadPermission[] = u"没有读取该文件的权限";
inline constexpr char16_t kFileHeldByAnother[] = u"文件正被另一个程序独占使用，无法读取";
inline constexpr char16_t kFileReadError[] = u"读取文件时发生输入输出错误（磁盘、网络或设备故障）";
// Any other refusal of the system: this, its code and "）".
inline constexpr char16_t kFileUnreadable[] = u"无法读取该文件（系统错误 ";
// A hot journal beside the file, which a reader may not roll back.
inline constexpr char16_t kUnfinishedTransaction[] =
    u"文件有未完成的事务（写入它的程序没有正常结束）；下次以写方式打开它时，该事务将被回滚。";
// The host product's default set is not there: this, then why.
inline constexpr char16_t kAccountSetNotFound[] = u"未找到账套：";
inline constexpr char16_t kNoHostProductEntry[] = u"本机没有主程序的安装记录。";
inline constexpr char16_t kDefaultPathMissing[] = u" 不存在。";

// What the status line adds after the path of a set without tables.
inline constexpr char16_t kEmptyAccountSetNote[] = u"（空数据库，没有任何表）";

// Restore points: saved before a command first changes an account set.
inline constexpr char16_t kNoRestorePointsText[] = u"该账套没有还原点。";
// Then the index's folder, "：" and the engine's words.
inline constexpr char16_t kRestoreIndexUnreadableText[] = u"无法读取还原点的索引！";
inline constexpr char16_t kSavingRestorePointText[] = u"正在保存还原点…";
// Then the point's time, HH:MM:SS.
inline constexpr char16_t kRestorePointSavedText[] = u"已保存还原点 ";
// A point that could not be saved: this, then why; nothing was changed.
inline constexpr char16_t kRestorePointFailedText[] = u"无法保存还原点，未更改任何数据：";
// The reason when the environment names no user folder for the points.
inline constexpr char16_t kNoRestorePointsFolderText[] = u"找不到存放还原点的用户文件夹";
inline constexpr char16_t kRestorePointStoppedText[] = u"已停止保存还原点，未更改任何数据。";
// The progress of a restore, after its own point is saved.
inline constexpr char16_t kRestoringText[] = u"正在还原…";
// A restore is one transaction: stopped or failed, the set is as it was.
inline constexpr char16_t kRestoreStoppedText[] = u"已停止还原，账套未更改。";
inline constexpr char16_t kRestoreFailedText[] = u"还原失败，账套未更改：";
