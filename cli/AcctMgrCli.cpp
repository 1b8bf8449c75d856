#include "AcctMgrCli.h"

#include "AccountSetOpen.h"
#include "CppSQLite3U.h"
#include "CtrlCStop.h"
#include "ProgressLine.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "SupportCommands.h"
#include "Utf8.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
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
    "backup  copies the database while it may be in use, to DEST or beside it\n"
    "        as FILE.YYYYMMDD-HHMMSS.bak, and checks the copy\n"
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

// Nothing on a usage error.
std::optional<Options> parse(const std::vector<std::u16string>& args)
{
    if (args.empty())
        return std::nullopt;
    Options o;
    o.command = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == u"--db" && i + 1 < args.size() && !o.db)
            o.db = args[++i];
        else if (args[i] == u"--create" && o.command == u"run")
            o.create = true;
        else if (args[i] == u"--dry-run" && o.command == u"verify")
            o.dryRun = true;
        else if (args[i].size() > 1 && args[i][0] == u'-' && args[i] != u"-")
            return std::nullopt;
        else
            o.operands.push_back(args[i]);
    }
    const bool hasScript = o.operands.size() == 1;
    if (o.command == u"run" && hasScript)
        return o;
    if (o.command == u"load" && hasScript && !o.db)
        return o;
    if ((o.command == u"verify" || o.command == u"shrink" || o.command == u"check") &&
        o.operands.empty())
        return o;
    if (o.command == u"backup" && o.operands.size() <= 1)
        return o;
    return std::nullopt;
}

// Standard input in large reads: a character at a time cost a fifth of a
// run of small statements.
std::string readAll(std::istream& in)
{
    std::string bytes;
    std::streambuf* buffer = in.rdbuf();
    if (!buffer)
        return bytes;
    std::vector<char> chunk(size_t(1) << 16);
    std::streamsize got;
    while ((got = buffer->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()))) > 0)
        bytes.append(chunk.data(), static_cast<size_t>(got));
    return bytes;
}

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

    void flush()
    {
        if (m_progress)  // standard output may be the same terminal
            m_progress->clear();
        m_out.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        m_bytes.clear();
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
    std::error_code ec;
    if (o.create && !IsEngineOwnDatabaseName(path) &&
        !std::filesystem::exists(std::filesystem::path(path), ec)) {
        // An empty file is an empty database to the engine.
        std::ofstream created(std::filesystem::path(path), std::ios::binary);
        if (!created) {
            fail("打开数据库失败！", u"无法创建文件：" + path);
            return false;
        }
    }
    try {
        OpenAccountSet(m_db, path, o.readOnly());
        m_dbPath = path;
        return true;
    } catch (const CppSQLite3Exception& e) {
        fail("打开数据库失败！", OpenFailureReason(path, e.errorMessage()));
        return false;
    }
}

// The script as UTF-8, the form the command line runs it in.
std::optional<std::string> Cli::loadScript(const std::u16string& file)
{
    if (file == u"-") {
        std::string text = ValidUtf8(readAll(m_in));
        // Editors on Windows often start UTF-8 with a mark; it is no SQL.
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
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
        stopped = RunScript(m_db, *script, output);
        output.flush();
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
    const std::optional<Options> options = parse(args);
    if (!options) {
        err << kUsageText;
        return kUsage;
    }
    Cli cli(in, out, err, defaultDb, showProgress, stop);
    const int status = cli.run(*options);
    out.flush();
    if (!out) {
        err << "写入输出失败！\n";
        return kFailed;
    }
    return status;
}
