// Runs an SQL script statement by statement on one connection and reports
// every outcome as text (the output pane's format).
#pragma once

#include "CppSQLite3U.h"

#include <string>
#include <string_view>

// Takes the result text as the runner makes it: each statement's blocks in
// order, as soon as the statement is done, and a large query's rows in
// pieces of bounded size while they are read. While the runner keeps the
// file's locks between statements that commit by themselves (LockHold, at
// most 50 ms at a time), it calls neither write() nor startingStatement()
// (goOnAfterFailure() must answer at once): an output that makes it
// wait (a pipe to a pager) must not keep the host product waiting too; the
// text made meanwhile and the latest statement's number follow when the
// locks are given back.
template <class Char>
class BasicScriptOutput {
public:
    virtual void write(std::basic_string_view<Char> text) = 0;
    // Before a statement is run: its number, from 1, among those of the
    // script that run (see CountStatements); while the locks are held, the
    // numbers in between are skipped.
    virtual void startingStatement(size_t /*number*/) {}
    // After a statement failed, its failure line made (and handed on,
    // unless the locks are held): false ends the run there, as a stop does
    // (the command line's --bail).
    virtual bool goOnAfterFailure() { return true; }

protected:
    ~BasicScriptOutput() = default;
};

// The text as the output pane shows it, UTF-16.
using ScriptOutput = BasicScriptOutput<char16_t>;
// The same text in UTF-8.
using Utf8ScriptOutput = BasicScriptOutput<char>;

// Each statement's success line, header and rows, or failure line with the
// engine's message, handed to `output` as they are made. A failing statement
// stops the run only where the output's goOnAfterFailure() says so, and
// then as a stop does, with the same line.
//
// A stop (db.interrupt(), from another thread or a handler) ends the run
// after the current statement; a statement still running fails with the
// engine's "interrupted". Then one line says so and how many statements did
// not run: "已停止执行：还有 N 条语句未执行。" (N is 0 when the stop cut the
// last statement short; a stop after it had run says nothing). Statements that
// ran stay committed; a transaction of the script's own that was still open
// is rolled back and the line adds "；未提交的事务已回滚" before the "。".
// Returns true when the run was stopped, or ended at a failure. The caller
// clears the stop (db.clearInterrupt()) before the next work.
bool RunScript(CppSQLite3DB& db, std::u16string_view script, ScriptOutput& output);
// The same run on a UTF-8 script (it must be UTF-8: see ValidUtf8), UTF-8
// throughout: the statements go to the engine and the rows come from it as
// it keeps them, without a conversion (the command line's), each compiled
// where it stands in the script (CompiledStatements). Bytes in the
// database that are not UTF-8 come out as U+FFFD.
bool RunScript(CppSQLite3DB& db, const std::string& script, Utf8ScriptOutput& output);

// How many statements a run of the script runs (the empty ones are skipped).
size_t CountStatements(std::u16string_view script);
size_t CountStatements(std::string_view script);
