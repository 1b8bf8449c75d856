// A script run's whole result text at once, for tests and benchmarks that
// compare or time it as one piece (the front ends take it as it is made).
#pragma once

#include "ScriptRunner.h"

#include <string>
#include <string_view>

inline std::u16string RunScriptText(CppSQLite3DB& db, std::u16string_view script)
{
    struct WholeText : ScriptOutput {
        void write(std::u16string_view text) override { m_text += text; }
        std::u16string m_text;
    } whole;
    RunScript(db, script, whole);
    return std::move(whole.m_text);
}
