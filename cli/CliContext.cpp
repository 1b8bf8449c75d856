#include "CliCommand.h"

#include "AccountSetOpen.h"
#include "AccountSetPath.h"
#include "CtrlCStop.h"
#include "NewFile.h"
#include "UserTexts.h"
#include "Utf8.h"

#include <filesystem>
#include <ostream>
#include <system_error>

CliContext::CliContext(const Invocation& asked_, std::istream& in_, std::ostream& out_,
                       std::ostream& err_, DefaultDbLookup defaultDb, ProgressDisplay progress_,
                       CtrlCStop* stop_)
    : asked(asked_), in(in_), out(out_), err(err_), progress(progress_), stop(stop_),
      m_defaultDb(defaultDb)
{
}

void CliContext::fail(std::u16string_view what, const std::u16string& detail)
{
    err << ToUtf8(what) << '\n';
    if (!detail.empty())
        err << ToUtf8(detail) << '\n';
}

bool CliContext::stopRequested() const { return stop && stop->requested(); }

bool CliContext::openAccountSet()
{
    const bool readOnly = asked.command->readOnly || asked.dryRun;
    HostAccountSet host;
    if (!asked.db && m_defaultDb)
        host = m_defaultDb();
    const std::u16string path = asked.db ? *asked.db : host.path;
    if (!asked.db) {
        // Without the host product's account set nothing is opened; --create
        // may make the file its entry names.
        const std::optional<std::u16string> missing = DefaultAccountSetMissing(path);
        if (missing && (path.empty() || !asked.create)) {
            fail(kOpenFailedText, *missing + u"请用 --db FILE 指定账套文件。");
            return false;
        }
        // Elevated on Windows: the host product's own copy, not the original.
        if (!host.installed.empty())
            err << "账套：" << ToUtf8(path) << "（主程序实际使用的 VirtualStore 副本，而非 "
                << ToUtf8(host.installed) << "）\n";
    } else if (path.empty()) {
        fail(kOpenFailedText, kNoAccountSetPath + std::u16string(u"（--db FILE）"));
        return false;
    }
    bool created = false;
    if (asked.create && !asked.dryRun && !IsEngineOwnDatabaseName(path) && !createIfMissing(path, created))
        return false;
    if (const std::optional<std::u16string> reason = OpenAccountSet(db, path, readOnly)) {
        if (created) {  // nobody asked for an empty file the engine would not take
            std::error_code ec;
            std::filesystem::remove(std::filesystem::path(path), ec);
        }
        fail(kOpenFailedText, *reason);
        return false;
    }
    dbPath = path;
    return true;
}

// An empty file is an empty database to the engine.
bool CliContext::createIfMissing(const std::u16string& path, bool& created)
{
    std::error_code ec;
    if (std::filesystem::symlink_status(std::filesystem::path(path), ec).type() !=
        std::filesystem::file_type::not_found)
        return true;
    // The engine would take it for another database's unfinished transaction.
    if (IsCompanionFileName(path)) {
        fail(kOpenFailedText, u"不能创建以 -journal、-wal 或 -shm 结尾的数据库文件：" + path);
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
    fail(kOpenFailedText, u"无法创建文件：" + path);
    return false;
}

Watching::Watching(CliContext& c) : Watching(c, c.db) {}

Watching::Watching(CliContext& c, CppSQLite3DB& db) : m_stop(c.stop)
{
    if (m_stop)
        m_stop->watch(&db);
}

Watching::~Watching()
{
    if (m_stop)
        m_stop->watch(nullptr);
}
