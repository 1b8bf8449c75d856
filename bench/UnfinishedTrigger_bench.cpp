// A trigger whose END is missing, followed by 40,000 statements on one line,
// each with a CASE ... END before its ';': the splitter must stay one pass
// (asking the engine from the trigger's start at every such ';' took 41 s),
// in the runner and in the loader, against the sqlite3 shell on the same
// script.
#include "BenchSupport.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "ScriptRunText.h"

#include <stdexcept>

namespace {

using namespace bench;

constexpr int kStatements = 40000;

struct TriggerScript {
    std::u16string text;
    fs::path file;  // the same script in UTF-8 (ASCII)
};

const TriggerScript& Script()
{
    static const TriggerScript script = [] {
        std::string text = "CREATE TABLE t(a); CREATE TRIGGER tr AFTER INSERT ON t BEGIN ";
        for (int i = 0; i < kStatements; ++i)
            text += "SELECT CASE WHEN 1 THEN 1 END;";
        text += "\n";
        TriggerScript made{FromUtf8(text), ScratchDir() / "unfinished-trigger.sql"};
        WriteBytes(made.file, text);
        return made;
    }();
    return script;
}

void RunnerCase(benchmark::State& state)
{
    Guarded(state, [&] {
        const TriggerScript& script = Script();
        std::u16string report;
        for (auto _ : state) {
            CppSQLite3DB db;
            db.open(u"");
            report = RunScriptText(db, script.text);
        }
        // The table, then the whole rest as one statement that fails.
        if (CountStatements(std::u16string_view(script.text)) != 2)
            throw std::runtime_error("the trigger was split");
        ReportTextSize(state, report);
    });
}

void LoaderCase(benchmark::State& state)
{
    Guarded(state, [&] {
        const std::u16string path = Script().file.u16string();
        LoadedScript loaded;
        for (auto _ : state)
            loaded = LoadScriptFile(path);
        if (loaded.status != LoadStatus::Loaded)
            throw std::runtime_error("the script did not load");
        ReportTextSize(state, loaded.text);
    });
}

void ShellCase(benchmark::State& state)
{
    if (ShellPath().empty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    Guarded(state, [&] {
        const std::string command = ShellQuote(ShellPath()) + " :memory: < " +
                                    ShellQuote(Script().file.string()) + " 2>/dev/null";
        // The shell reports the unfinished statement and exits with 1.
        for (auto _ : state)
            RunCommand(command);
    });
}

[[maybe_unused]] const bool kRegistered = [] {
    const std::string name = "UnfinishedTrigger40k";
    AddCase("Runner/" + name, 5, RunnerCase);
    AddCase("Runner/" + name + "_Sqlite3Shell", 5, ShellCase);
    AddCase("Loader/" + name, 5, LoaderCase);
    return true;
}();

}  // namespace
