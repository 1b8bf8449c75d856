// The statements of a UTF-8 script one after another, each compiled where
// it stands: the engine's own parse (sqlite3_prepare_v2's tail) says where
// it ends, so the text is read once, by the engine. The splitter is asked
// only where the engine compiles nothing or might read the text otherwise
// than the splitter: a fault, blanks or comments before a ';', an end at
// the text's end or at a NUL. Either way the pieces are the splitter's.
#pragma once

#include "CppSQLite3U.h"
#include "StatementSplitter.h"

#include <string>
#include <string_view>

class CompiledStatements {
public:
    // `script` must outlive this object; nothing is compiled until next().
    CompiledStatements(CppSQLite3DB& db, const std::string& script) : m_db(db), m_script(script) {}

    // The next piece, as Utf8StatementSplitter gives it; `compiled` holds it
    // compiled where the engine took it, else null (run it by its text).
    // False when every piece has been given.
    bool next(std::string_view& piece, CppSQLite3Statement& compiled);

    // Whether the piece given last ended at a ';' that completes it.
    bool endedAtSemicolon() const { return m_bEnded; }

    // The text after the piece given last, whose pieces are still to come.
    std::string_view rest() const { return std::string_view(m_script).substr(m_pos); }

private:
    bool compiledAt(size_t start, std::string_view& piece, CppSQLite3Statement& compiled);

    CppSQLite3DB& m_db;
    const std::string& m_script;
    size_t m_pos = 0;
    bool m_bEnded = true;
};
