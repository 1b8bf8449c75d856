// Script file bytes as the loader reads them: DecodeScriptBytes, then
// RewriteScriptLines, on any bytes. Checks what holds for every file: the
// encoding's round trip, the editor's line ends, the same statements.
#include "Cp936.h"
#include "FuzzCheck.h"
#include "ScriptFile.h"
#include "ScriptRunner.h"
#include "SqlText.h"
#include "StatementSplitter.h"
#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMaxInput = 1 << 16;

void CheckDecoded(std::string_view bytes, const std::u16string& text)
{
    const DetectedEncoding detected = DetectScriptEncoding(bytes);
    const std::string_view body = bytes.substr(detected.markSize);
    switch (detected.encoding) {
    case ScriptEncoding::Utf16LE:
    case ScriptEncoding::Utf16BE: {
        // Code units in the mark's order from byte 2; an odd last byte as
        // U+FFFD.
        const bool little = detected.encoding == ScriptEncoding::Utf16LE;
        FUZZ_CHECK(text.size() == (body.size() + 1) / 2);
        if (body.size() % 2 != 0)
            FUZZ_CHECK(text.back() == u'\uFFFD');
        for (std::size_t i = 0; i < body.size() / 2; ++i) {
            const unsigned first = static_cast<unsigned char>(body[2 * i]);
            const unsigned second = static_cast<unsigned char>(body[2 * i + 1]);
            FUZZ_CHECK(text[i] == static_cast<char16_t>(little ? first | (second << 8)
                                                               : (first << 8) | second));
        }
        // Encoded again, the same bytes.
        FUZZ_CHECK(EncodeScriptText(text.substr(0, body.size() / 2), detected.encoding) ==
                   std::string(body.substr(0, body.size() / 2 * 2)));
        return;
    }
    case ScriptEncoding::Utf8: {
        // Without a mark: well-formed, valid in neither encoding, or UTF-8
        // but for a few bytes. Never silent: the bytes shown as U+FFFD are
        // counted. Either way it encodes back when it held no bad byte.
        const Utf8Tally tally = TallyUtf8(body);
        FUZZ_CHECK(detected.markSize == 3 || tally.badBytes == 0 ||
                   DecodeCp936(body).find(u'\uFFFD') != std::u16string::npos ||
                   tally.badBytes * kFewBadBytes <= tally.goodBytes + tally.badBytes);
        FUZZ_CHECK(DecodeScript(bytes).unread.count == tally.badBytes);
        if (IsWellFormedUtf8(body))
            FUZZ_CHECK(EncodeScriptText(text, ScriptEncoding::Utf8) == std::string(body));
        return;
    }
    case ScriptEncoding::Cp936:
        break;
    }
    // Code page 936: a byte below 0x40 is never part of a pair, so line ends
    // and ';' come through one for one, whatever surrounds them.
    FUZZ_CHECK(text.size() <= bytes.size());
    for (char c = 0; c < 0x40; ++c)
        FUZZ_CHECK(std::count(bytes.begin(), bytes.end(), c) ==
                   std::count(text.begin(), text.end(), static_cast<char16_t>(c)));
    // Code page 936 is chosen only for bytes it reads whole, and they
    // encode back to the same bytes.
    FUZZ_CHECK(text.find(u'\uFFFD') == std::u16string::npos);
    FUZZ_CHECK(DecodeScript(bytes).unread.count == 0);
    const std::optional<std::string> again = EncodeCp936(text);
    FUZZ_CHECK(again && *again == bytes);
}

// Every line ends in CR LF.
void CheckEditorText(const std::u16string& editor)
{
    std::size_t start = 0;
    while (start < editor.size()) {
        const std::size_t lf = editor.find(u'\n', start);
        FUZZ_CHECK(lf != std::u16string::npos);
        FUZZ_CHECK(lf >= start + 1 && editor[lf - 1] == u'\r');
        start = lf + 1;
    }
}

bool HasLoneCr(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            return true;
    return false;
}

// The statements the runner would run, each without the engine's blanks:
// where the loader breaks lines and trims, no statement may gain, lose or
// move a character, and other blanks (U+3000, '\v', ...), name characters
// to the engine, are never trimmed.
std::vector<std::u16string> Statements(const std::u16string& text)
{
    std::vector<std::u16string> statements;
    StatementSplitter splitter(text);
    std::u16string_view piece;
    while (splitter.next(piece)) {
        std::u16string kept;
        for (char16_t c : piece)
            if (!IsEngineBlank(c))
                kept += c;
        if (!kept.empty())
            statements.push_back(kept);
    }
    return statements;
}

// The command line's load, UTF-8 from the bytes without UTF-16 where it
// can: the same text, encoding and unread bytes as the window's load in
// UTF-8, and the statement count of the text it gives.
void CheckUtf8Load(std::string_view bytes, const std::u16string& editor)
{
    const DecodedScript wide = DecodeScript(bytes);
    const DecodedUtf8Script narrow = DecodeScriptUtf8(std::string(bytes));
    FUZZ_CHECK(narrow.text == ToUtf8(wide.text));
    FUZZ_CHECK(narrow.detected.encoding == wide.detected.encoding);
    FUZZ_CHECK(narrow.detected.markSize == wide.detected.markSize);
    FUZZ_CHECK(narrow.unread.count == wide.unread.count && narrow.unread.line == wide.unread.line &&
               narrow.unread.column == wide.unread.column && narrow.unread.value == wide.unread.value);
    size_t statements = 0;
    FUZZ_CHECK(RewriteScriptLines(std::string_view(narrow.text), &statements) == ToUtf8(editor));
    FUZZ_CHECK(statements == CountStatements(std::u16string_view(editor)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = DecodeScriptBytes(bytes);
    CheckDecoded(bytes, text);

    const std::u16string editor = RewriteScriptLines(text);
    CheckEditorText(editor);
    FUZZ_CHECK(Statements(text) == Statements(editor));
    // The editor's text is already in its own form.
    FUZZ_CHECK(RewriteScriptLines(editor) == editor);
    CheckUtf8Load(bytes, editor);
    // Saved in each encoding and loaded again, it comes back as it was, with
    // the trailer's two line ends (dropped unless the text ends inside a
    // comment or quote). A lone CR is saved as a line break, so that text
    // comes back as two lines. Code page 936 bytes may also be UTF-8 or start
    // like a mark: those are read as such.
    if (!HasLoneCr(editor)) {
        const std::u16string expected = RewriteScriptLines(editor + u"\r\n\r\n");
        for (const ScriptEncoding encoding : {ScriptEncoding::Cp936, ScriptEncoding::Utf8,
                                              ScriptEncoding::Utf16LE, ScriptEncoding::Utf16BE}) {
            const std::optional<std::string> saved = EncodeScriptForSave(editor, encoding);
            if (!saved)
                continue;
            const std::string file = std::string(ByteOrderMark(encoding, true)) + *saved;
            if (DetectScriptEncoding(file).encoding == encoding)
                FUZZ_CHECK(RewriteScriptLines(DecodeScriptBytes(file)) == expected);
        }
    }
    return 0;
}
