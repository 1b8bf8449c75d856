// acctmgr run and load: scripts as the window loads them, or from standard
// input, and the runner's result text.
#include "CliCommand.h"

#include "DryRun.h"

#include "CtrlCStop.h"
#include "ProgressLine.h"
#include "ProgressText.h"
#include "RestorePoints.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "ScriptTransaction.h"
#include "UserTexts.h"
#include "Utf8.h"

#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Enough of the script for its first line in the restore point's index.
constexpr size_t kFirstLineBytes = 1024;

// Standard input in large reads: a character at a time cost a fifth of a
// run of small statements. Nothing when it could not be read (the stream
// went bad: its buffer failed).
std::optional<std::string> ReadAll(std::istream& in)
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

// Thrown from before the first writing statement when its restore point
// could not be saved: that statement and the rest do not run.
struct NoRestorePoint {
    int status;
};

// The result text as UTF-8, written on as the runner makes it, gathered
// into writes of some 64 KiB: memory stays flat whatever the size of the
// result, and a script of small statements is not one write per statement.
class Utf8Output : public Utf8ScriptOutput {
public:
    // With a progress line, each statement shows "N of total" on it; with
    // `bail` the run ends at the first failing statement.
    Utf8Output(std::ostream& out, ProgressLine* progress, size_t total, bool bail)
        : m_out(out), m_progress(progress), m_total(total), m_bBail(bail)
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

    bool goOnAfterFailure() override
    {
        ++m_nFailed;
        return !m_bBail;
    }
    size_t failed() const { return m_nFailed; }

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
    bool m_bBail;
    size_t m_nFailed = 0;
    std::string m_bytes;
};

// Bytes that could not be read, said on standard error; run refuses such a
// file unless --encoding said how to read it: a guess would store other
// text than was meant.
bool SayUnread(CliContext& c, const std::u16string& file, const UnreadBytes& unread,
               ScriptEncoding encoding, bool refuse)
{
    if (unread.count == 0)
        return true;
    const std::u16string said = file + u"：" + UnreadBytesText(unread, encoding);
    if (!refuse) {
        c.err << ToUtf8(said) << '\n';
        return true;
    }
    c.fail(u"脚本未执行：文件的编码无法确定。",
           said + u"\n请用 --encoding utf-8|gbk|utf-16le|utf-16be 指明文件的编码。");
    return false;
}

// The script as UTF-8, the form the command line runs it in, and how many
// statements a run of it runs where the loading counted them. `refuse`: a
// file with bytes that could not be read is not given without --encoding.
struct Script {
    std::string text;
    std::optional<size_t> statements;
};

std::optional<Script> LoadScript(CliContext& c, const std::u16string& file, bool refuse)
{
    const std::optional<ScriptEncoding> told = c.asked.encoding;
    if (file == u"-") {
        std::optional<std::string> text = ReadAll(c.in);
        if (!text) {
            c.fail(kLoadFailedText, u"无法读取标准输入");
            return std::nullopt;
        }
        if (told) {
            DecodedUtf8Script decoded = DecodeScriptUtf8(std::move(*text), told);
            SayUnread(c, u"标准输入", decoded.unread, *told, false);
            return Script{std::move(decoded.text), std::nullopt};
        }
        // Guessing what other bytes meant would run a different script.
        if (const size_t bad = FirstInvalidUtf8(*text); bad != std::string::npos) {
            char where[128];
            std::snprintf(where, sizeof where, "标准输入不是有效的 UTF-8：字节偏移 %zu（0x%02X）", bad,
                          static_cast<unsigned>(static_cast<unsigned char>((*text)[bad])));
            c.fail(kLoadFailedText, FromUtf8(where));
            return std::nullopt;
        }
        // Editors on Windows often start UTF-8 with a mark; it is no SQL.
        if (text->compare(0, 3, "\xEF\xBB\xBF") == 0)
            text->erase(0, 3);
        return Script{std::move(*text), std::nullopt};
    }
    Utf8LoadedScript loaded = LoadScriptFileUtf8(file, told);
    switch (loaded.status) {
    case LoadStatus::Loaded:
        if (!SayUnread(c, file, loaded.unread, loaded.encoding, refuse && !told))
            return std::nullopt;
        return Script{std::move(loaded.text), loaded.statements};
    case LoadStatus::Missing:
        c.fail(kLoadMissingText, file);
        break;
    case LoadStatus::Unreadable:
        c.fail(kLoadFailedText, file + u"：" + loaded.reason);
        break;
    }
    return std::nullopt;
}

// The set copied into a private temporary database, for a dry run. False,
// having said why, when it could not be copied.
bool CopyAside(CliContext& c, CppSQLite3DB& copy)
{
    try {
        const Watching watching(c);
        CopyForDryRun(c.db, copy);
        return true;
    } catch (const CppSQLite3Exception& e) {
        if (!c.stopRequested())
            c.fail(kDryRunCopyFailedText, e.errorMessage());
        return false;
    }
}

// After a dry run: what the script changed on the copy, against the set.
bool SayDryRunChanges(CliContext& c, CppSQLite3DB& copy)
{
    try {
        const Watching watching(c, copy);  // the copy's scan paces the set's
        c.out << ToUtf8(DryRunChangesText(copy, c.db));
        return true;
    } catch (const CppSQLite3Exception& e) {
        if (!c.stopRequested())
            c.fail(kDiffFailedText, e.errorMessage());
        c.err << ToUtf8(kDryRunUnchangedText) << '\n';
        return false;
    }
}

}  // namespace

int RunCommand(CliContext& c)
{
    // The script first: a missing file must not create the database.
    std::optional<Script> loaded = LoadScript(c, c.asked.operands[0], true);
    if (!loaded)
        return kFailed;
    const std::string& script = loaded->text;
    // Ctrl+C while the script was typed at a console: none of it runs.
    if (c.stopRequested())
        return kStopped;
    if (!c.openAccountSet())
        return kFailed;
    if (script.empty() && !c.asked.dryRun)
        return kDone;
    // A dry run works on a copy; the set is only read, to copy and compare.
    CppSQLite3DB copy;
    if (c.asked.dryRun && !CopyAside(c, copy))
        return c.stopRequested() ? kStopped : kFailed;
    CppSQLite3DB& db = c.asked.dryRun ? copy : c.db;
    std::optional<ProgressLine> progress;
    if (c.progress.shown)
        progress.emplace(c.err, ProgressLine::Clock::now(), c.progress.interval);
    Utf8Output output(c.out, progress ? &*progress : nullptr,
                      progress ? (loaded->statements ? *loaded->statements : CountStatements(script)) : 0,
                      c.asked.bail);
    bool outputFailed = false;  // said by the caller, which sees the stream failed
    // One point a run, before its first statement that may write.
    bool pointTaken = false;
    c.db.setBeforeWrite([&] {
        if (std::exchange(pointTaken, true))
            return;
        output.flush();  // the result so far, before the lines on standard error
        const int saved = SaveRestorePoint(
            c, u"run", ScriptFirstLine(FromUtf8(std::string_view(script).substr(0, kFirstLineBytes))),
            kRestorePointStoppedText);
        if (saved != kDone)
            throw NoRestorePoint{saved};
    });
    {
        const Watching watching(c, db);
        try {
            RunScript(db, script, output);
            output.flush();
        } catch (const OutputFailed&) {
            outputFailed = true;
        } catch (const NoRestorePoint& refused) {
            c.db.setBeforeWrite({});
            RollBackOpenTransaction(c.db);  // the script's own BEGIN, nothing in it yet
            return refused.status;
        }
    }
    c.db.setBeforeWrite({});
    if (c.stopRequested() && !outputFailed)
        return kStopped;
    // As the sqlite3 shell: a script is done only when every statement is.
    int status = outputFailed || output.failed() > 0 ? kFailed : kDone;
    if (output.failed() > 0 && !outputFailed)
        c.err << "有 " << output.failed() << " 条语句执行失败。\n";
    // Its changes would be undone unsaid when the connection closes.
    if (RollBackOpenTransaction(db)) {
        c.err << "事务未提交：脚本结束时它开始的事务仍未提交（缺少 COMMIT），已回滚其中的更改。\n";
        status = kFailed;
    }
    if (c.asked.dryRun && !outputFailed && !SayDryRunChanges(c, copy))
        status = c.stopRequested() ? kStopped : kFailed;
    return status;
}

int LoadCommand(CliContext& c)
{
    const std::optional<Script> script = LoadScript(c, c.asked.operands[0], false);
    if (!script)
        return kFailed;
    // Standard input, taken as it stands, gets the editor's lines as a file does.
    if (c.asked.operands[0] == u"-")
        c.out << RewriteScriptLines(std::string_view(script->text));
    else
        c.out << script->text;
    return kDone;
}
