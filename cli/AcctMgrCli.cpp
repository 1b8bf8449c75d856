#include "AcctMgrCli.h"

#include "AccountSetOpen.h"
#include "AccountSetPath.h"
#include "CppSQLite3U.h"
#include "CtrlCStop.h"
#include "NewFile.h"
#include "ProgressLine.h"
#include "ProgressText.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "SupportCommands.h"
#include "Utf8.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kStopped = 130;  // as a shell reports a program ended by Ctrl+C

const char kUsageText[] =
    "usage: acctmgr run [--db FILE] [--create] SCRIPT.sql|-\n"
    "       acctmgr load SCRIPT.sql\n"
    "       acctmgr verify [--db FILE] [--dry-run]\n"
    "       acctmgr shrink [--db FILE]\n"
    "       acctmgr backup [--db FILE] [DEST]\n"
    "       acctmgr check [--db FILE]\n"
    "run     runs a script file as the window loads it, or UTF-8 text from\n"
    "        standard input (-) as it stands, and writes the result text\n"
    "load    writes the text the script editor shows after loading the file\n"
    "verify  rebuilds AccountMonth and the cash account's current amount\n"
    "        (--dry-run: on a private copy, printing what it would change)\n"
    "shrink  runs VACUUM on the database\n"
    "backup  copies the database while it may be in use, to the file DEST, or\n"
    "        into the folder DEST or beside it as FILE.YYYYMMDD-HHMMSS.bak, and\n"
    "        checks the copy\n"
    "check   checks the database and the tables and columns verify uses\n"
    "--db    the account set; without it, the host product's default one\n"
    "--create  lets run create a missing database file\n"
    "--cp936   (any command) output to a file or a pipe in code page 936, not\n"
    "        UTF-8: for Windows PowerShell 5, more and other readers that take\n"
    "        it in the console's code page\n";

struct Options {
    std::u16string command;
    std::optional<std::u16string> db;
    bool create = false;
    bool dryRun = false;
    std::vector<std::u16string> operands;
    // Commands that only read the account set open it read-only.
    bool readOnly() const { return command == u"backup" || command == u"check" || dryRun; }
};

// The options, or the line that names what is wrong (empty when there is
// no command at all: the usage text says it all).
struct Parsed {
    std::optional<Options> options;
    std::string error;
};

Parsed Wrong(const std::string& what, std::u16string_view argument = {})
{
    return {std::nullopt, what + ToUtf8(argument)};
}

bool IsCommand(std::u16string_view c)
{
    return c == u"run" || c == u"load" || c == u"verify" || c == u"shrink" || c == u"backup" ||
           c == u"check";
}

bool IsOption(std::u16string_view a)
{
    return a == u"--db" || a == u"--create" || a == u"--dry-run";
}

bool Accepts(std::u16string_view command, std::u16string_view option)
{
    if (option == u"--db")
        return command != u"load";
    if (option == u"--create")
        return command == u"run";
    if (option == u"--dry-run")
        return command == u"verify";
    return false;
}

// How many operands the command takes, at least and at most.
std::pair<size_t, size_t> OperandCount(std::u16string_view command)
{
    if (command == u"run" || command == u"load")
        return {1, 1};
    if (command == u"backup")
        return {0, 1};
    return {0, 0};
}

Parsed parse(const std::vector<std::u16string>& args)
{
    if (args.empty())
        return {};
    Options o;
    o.command = args[0];
    if (!IsCommand(o.command))
        return Wrong("未知的命令：", o.command);
    for (size_t i = 1; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        if (a.size() < 2 || a[0] != u'-') {  // "-" is standard input
            o.operands.push_back(a);
            continue;
        }
        if (a.rfind(u"--db=", 0) == 0)
            return Wrong("未知的选项：", a + u"（请写成 --db " + a.substr(5) + u"）");
        if (!IsOption(a))
            return Wrong("未知的选项：", a);
        if (!Accepts(o.command, a))
            return Wrong("命令 " + ToUtf8(o.command) + " 没有选项：", a);
        if (a == u"--create") {
            o.create = true;
        } else if (a == u"--dry-run") {
            o.dryRun = true;
        } else if (o.db) {
            return Wrong("--db 只能给一次：", *o.db + (i + 1 < args.size() ? u" 和 " + args[i + 1]
                                                                        : std::u16string()));
        } else if (i + 1 == args.size()) {
            return Wrong("--db 后面缺少数据库文件");
        } else {
            o.db = args[++i];
        }
    }
    const auto [least, most] = OperandCount(o.command);
    if (o.operands.size() > most)
        return Wrong("多余的参数：", o.operands[most]);
    if (o.operands.size() < least)
        return Wrong("缺少脚本文件（SCRIPT.sql 或 -）");
    return {o, {}};
}

// Standard input in large reads: a character at a time cost a fifth of a
// run of small statements. Nothing when it could not be read (the stream
// went bad: its buffer failed).
std::optional<std::string> readAll(std::istream& in)
{
    std::string bytes;
    std::vector<char> chunk(size_t(1) << 16);
    do {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        bytes.append(chunk.data(), static_cast<size_t>(in.gcount()));
    } while (in);
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// Thrown when the result text could not be written (the reader of a pipe
// went away, the disk is full): the statements after it must not run
// unseen. The runner holds nothing that the unwinding leaves behind.
struct OutputFailed {};

// The result text as UTF-8, written on as the runner makes it, gathered
// into writes of some 64 KiB: memory stays flat whatever the size of the
// result, and a script of small statements is not one write per statement.
class Utf8Output : public Utf8ScriptOutput {
public:
    // With a progress line, each statement shows "N of total" on it.
    Utf8Output(std::ostream& out, ProgressLine* progress, size_t total)
        : m_out(out), m_progress(progress), m_total(total)
    {
        m_bytes.reserve(kWrite + kWrite / 2);
    }

    void write(std::string_view text) override
    {
        m_bytes += text;
        if (m_bytes.size() >= kWrite)
            flush();
    }

    void startingStatement(size_t number) override
    {
        if (m_progress)
            m_progress->update(StatementProgressText(number, m_total), ProgressLine::Clock::now());
    }

    // Throws OutputFailed.
    void flush()
    {
        if (m_progress)  // standard output may be the same terminal
            m_progress->clear();
        m_out.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        m_out.flush();
        m_bytes.clear();
        if (!m_out)
            throw OutputFailed();
    }

private:
    static constexpr size_t kWrite = size_t(1) << 16;
    std::ostream& m_out;
    ProgressLine* m_progress;
    size_t m_total;
    std::string m_bytes;
};

// While it lives, Ctrl+C stops the work on the connection.
class Watching {
public:
    Watching(CtrlCStop* stop, CppSQLite3DB& db) : m_stop(stop)
    {
        if (m_stop)
            m_stop->watch(&db);
    }
    ~Watching()
    {
        if (m_stop)
            m_stop->watch(nullptr);
    }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    CtrlCStop* m_stop;
};

class Cli {
public:
    Cli(std::istream& in, std::ostream& out, std::ostream& err, DefaultDbLookup defaultDb,
        bool showProgress, CtrlCStop* stop)
        : m_in(in), m_out(out), m_err(err), m_defaultDb(defaultDb), m_showProgress(showProgress),
          m_stop(stop)
    {
    }

    int run(const Options& o);

private:
    bool openDatabase(const Options& o);
    bool createIfMissing(const std::u16string& path, bool& created);
    std::optional<std::string> loadScript(const std::u16string& file);
    int runScript(const Options& o);
    int load(const Options& o);
    int shrink();
    void fail(const char* what, const std::u16string& detail = {});
    bool stopRequested() const { return m_stop && m_stop->requested(); }

    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
    DefaultDbLookup m_defaultDb;
    bool m_showProgress;
    CtrlCStop* m_stop;
    CppSQLite3DB m_db;
    std::u16string m_dbPath;  // the account set opened
};

void Cli::fail(const char* what, const std::u16string& detail)
{
    m_err << what << '\n';
    if (!detail.empty())
        m_err << ToUtf8(detail) << '\n';
}

bool Cli::openDatabase(const Options& o)
{
    std::u16string path = o.db ? *o.db : (m_defaultDb ? m_defaultDb() : std::u16string());
    if (!o.db) {
        // Without the host product's account set nothing is opened; --create
        // may make the file its entry names.
        const std::optional<std::u16string> missing = DefaultAccountSetMissing(path);
        if (missing && (path.empty() || !o.create)) {
            fail("打开数据库失败！", *missing + u"请用 --db FILE 指定账套文件。");
            return false;
        }
    } else if (path.empty()) {
        fail("打开数据库失败！", u"没有指定数据库文件（--db FILE）");
        return false;
    }
    if (const std::optional<std::u16string> reason = NotAFileReason(path)) {
        fail("打开数据库失败！", OpenFailureReason(path, *reason));
        return false;
    }
    bool created = false;
    if (o.create && !IsEngineOwnDatabaseName(path) && !createIfMissing(path, created))
        return false;
    try {
        OpenAccountSet(m_db, path, o.readOnly());
        m_dbPath = path;
        return true;
    } catch (const CppSQLite3Exception& e) {
        if (created) {  // nobody asked for an empty file the engine would not take
            std::error_code ec;
            std::filesystem::remove(std::filesystem::path(path), ec);
        }
        fail("打开数据库失败！",
             OpenFailureReason(path, EngineFailureText(e.errorCode(), e.errorMessage())));
        return false;
    }
}

// An empty file is an empty database to the engine.
bool Cli::createIfMissing(const std::u16string& path, bool& created)
{
    std::error_code ec;
    if (std::filesystem::symlink_status(std::filesystem::path(path), ec).type() !=
        std::filesystem::file_type::not_found)
        return true;
    // The engine would take it for another database's unfinished transaction.
    if (IsCompanionFileName(path)) {
        fail("打开数据库失败！", u"不能创建以 -journal、-wal 或 -shm 结尾的数据库文件：" + path);
        return false;
    }
    switch (CreateNewFile(path)) {
    case NewFile::Created:
        created = true;
        return true;
    case NewFile::Exists:  // made meanwhile by another program: open it as it is
        return true;
    case NewFile::Failed:
        break;
    }
    fail("打开数据库失败！", u"无法创建文件：" + path);
    return false;
}

// The script as UTF-8, the form the command line runs it in.
std::optional<std::string> Cli::loadScript(const std::u16string& file)
{
    if (file == u"-") {
        std::optional<std::string> text = readAll(m_in);
        if (!text) {
            fail("加载文件失败！", u"无法读取标准输入");
            return std::nullopt;
        }
        // Guessing what other bytes meant would run a different script.
        if (const size_t bad = FirstInvalidUtf8(*text); bad != std::string::npos) {
            char where[128];
            std::snprintf(where, sizeof where, "标准输入不是有效的 UTF-8：字节偏移 %zu（0x%02X）", bad,
                          static_cast<unsigned>(static_cast<unsigned char>((*text)[bad])));
            fail("加载文件失败！", FromUtf8(where));
            return std::nullopt;
        }
        // Editors on Windows often start UTF-8 with a mark; it is no SQL.
        if (text->compare(0, 3, "\xEF\xBB\xBF") == 0)
            text->erase(0, 3);
        return text;
    }
    LoadedScript loaded = LoadScriptFile(file);
    switch (loaded.status) {
    case LoadStatus::Loaded:
        return ToUtf8(loaded.text);
    case LoadStatus::Missing:
        fail("加载文件不存在！", file);
        break;
    case LoadStatus::Unreadable:
        fail("加载文件失败！", file);
        break;
    }
    return std::nullopt;
}

int Cli::runScript(const Options& o)
{
    // The script first: a missing file must not create the database.
    std::optional<std::string> script = loadScript(o.operands[0]);
    if (!script)
        return kFailed;
    // Ctrl+C while the script was typed at a console: none of it runs.
    if (stopRequested())
        return kStopped;
    if (!openDatabase(o))
        return kFailed;
    bool stopped = false;
    if (!script->empty()) {
        std::optional<ProgressLine> progress;
        if (m_showProgress)
            progress.emplace(m_err, ProgressLine::Clock::now());
        Utf8Output output(m_out, progress ? &*progress : nullptr,
                          progress ? CountStatements(*script) : 0);
        const Watching watching(m_stop, m_db);
        try {
            stopped = RunScript(m_db, *script, output);
            output.flush();
        } catch (const OutputFailed&) {
            return kFailed;  // said by the caller, which sees the stream failed
        }
    }
    return stopped ? kStopped : kDone;
}

int Cli::load(const Options& o)
{
    const std::optional<std::string> script = loadScript(o.operands[0]);
    if (!script)
        return kFailed;
    m_out << *script;
    return kDone;
}

int Cli::shrink()
{
    try {
        const Watching watching(m_stop, m_db);
        m_db.execDML(u"VACUUM;");
    } catch (const CppSQLite3Exception& e) {
        if (stopRequested()) {  // an interrupted VACUUM leaves the file as it was
            fail("已停止收缩数据库，文件未更改。");
            return kStopped;
        }
        fail("压缩数据库失败！", e.errorMessage());
        return kFailed;
    }
    m_out << "压缩数据库完成！\n";
    return kDone;
}

int Cli::run(const Options& o)
{
    if (o.command == u"run")
        return runScript(o);
    if (o.command == u"load")
        return load(o);
    if (!openDatabase(o))
        return kFailed;
    if (o.command == u"verify") {
        const Watching watching(m_stop, m_db);
        return VerifyCommand(m_db, o.dryRun, m_showProgress, m_out, m_err, m_stop);
    }
    if (o.command == u"backup")
        return BackupCommand(m_db, m_dbPath,
                             o.operands.empty() ? std::nullopt
                                                : std::optional<std::u16string>(o.operands[0]),
                             m_out, m_err);
    if (o.command == u"check")
        return CheckCommand(m_db, m_out);
    return shrink();
}

}  // namespace

int RunAcctMgrCli(const std::vector<std::u16string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err, DefaultDbLookup defaultDb, bool showProgress, CtrlCStop* stop)
{
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h" || args[0] == u"help")) {
        out << kUsageText;
        return kDone;
    }
    const Parsed parsed = parse(args);
    if (!parsed.options) {
        if (!parsed.error.empty())
            err << parsed.error << '\n';
        err << kUsageText;
        return kUsage;
    }
    Cli cli(in, out, err, defaultDb, showProgress, stop);
    const int status = cli.run(*parsed.options);
    out.flush();
    if (!out) {
        err << "写入输出失败！\n";
        return kFailed;
    }
    return status;
}
