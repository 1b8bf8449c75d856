// Script file bytes as the loader reads them: DecodeScriptBytes, then
// RewriteScriptLines, on any bytes. Checks what holds for every file.
#include "Cp936.h"
#include "FuzzCheck.h"
#include "ScriptFile.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kMaxInput = 1 << 16;

bool Marked(std::string_view bytes)
{
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                 (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

void CheckDecoded(std::string_view bytes, const std::u16string& text)
{
    if (Marked(bytes)) {
        // Little-endian units from byte 2; an odd last byte dropped.
        FUZZ_CHECK(text.size() == (bytes.size() - 2) / 2);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned low = static_cast<unsigned char>(bytes[2 + 2 * i]);
            const unsigned high = static_cast<unsigned char>(bytes[3 + 2 * i]);
            FUZZ_CHECK(text[i] == static_cast<char16_t>(low | (high << 8)));
        }
        return;
    }
    // Code page 936: a byte below 0x40 is never part of a pair, so line ends
    // and ';' come through one for one, whatever surrounds them.
    FUZZ_CHECK(text.size() <= bytes.size());
    for (char c = 0; c < 0x40; ++c)
        FUZZ_CHECK(std::count(bytes.begin(), bytes.end(), c) ==
                   std::count(text.begin(), text.end(), static_cast<char16_t>(c)));
    // Text that decoded cleanly encodes back to the same bytes.
    if (text.find(u'\uFFFD') == std::u16string::npos) {
        const std::optional<std::string> again = EncodeCp936(text);
        FUZZ_CHECK(again && *again == bytes);
    }
}

// Every line is non-empty and ends in CR LF. Which of its ';' end
// statements is the scanner's business: the text rewritten again must
// stay as it is (checked below).
void CheckEditorText(const std::u16string& editor)
{
    std::size_t start = 0;
    while (start < editor.size()) {
        const std::size_t lf = editor.find(u'\n', start);
        FUZZ_CHECK(lf != std::u16string::npos);
        FUZZ_CHECK(lf >= start + 2 && editor[lf - 1] == u'\r');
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
    // The editor's text is already in its own form.
    FUZZ_CHECK(RewriteScriptLines(editor) == editor);
    // Saved and loaded again, it comes back as it was. A lone CR is saved as
    // a line break, so that text comes back as two lines.
    if (!HasLoneCr(editor)) {
        const std::optional<std::string> saved = EncodeScriptForSave(editor);
        if (saved)
            FUZZ_CHECK(RewriteScriptLines(DecodeScriptBytes(*saved)) == editor);
    }
    return 0;
}
