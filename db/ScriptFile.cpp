#include "ScriptFile.h"

#include "Cp936.h"
#include "SqlText.h"
#include "StatementSplitter.h"

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <vector>

namespace fs = std::filesystem;

// --- Loading ---------------------------------------------------------------

std::u16string DecodeScriptBytes(std::string_view bytes)
{
    const bool marked = bytes.size() >= 2 &&
                        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                         (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    if (!marked)
        return DecodeCp936(bytes);
    // FE FF counts as a mark too, and its text is read little-endian like
    // that of FF FE: scripts come from Windows editors, which write FF FE; a
    // true big-endian file comes out garbled rather than refused.
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char low = static_cast<unsigned char>(bytes[2 + 2 * i]);
        const unsigned char high = static_cast<unsigned char>(bytes[3 + 2 * i]);
        text[i] = static_cast<char16_t>(low | (high << 8));
    }
    return text;
}

namespace {

const char16_t kLineEnd[] = u"\r\n";

// One line of the file, [begin, end) without its line end, appended as the
// editor shows it. The scanner has seen the text before the line.
void rewriteLine(std::u16string_view text, size_t begin, size_t end, size_t nextLine,
                 StatementScanner& statements, std::u16string& out)
{
    size_t pieceStart = begin;
    size_t semicolon;
    while ((semicolon = statements.scan(end)) != StatementScanner::npos) {
        const std::u16string statement = FormStatement(text.substr(pieceStart, semicolon - pieceStart));
        if (statement != u";") {
            out += statement;
            out += kLineEnd;
        }
        pieceStart = semicolon + 1;
    }
    if (pieceStart == begin) {  // no statement ends on the line
        if (end > begin) {
            out += text.substr(begin, end - begin);
            out += kLineEnd;
        }
        return;
    }
    // The text after the line's last complete statement is left out, so the
    // next statement starts on the next line.
    statements.restart(nextLine);
}

}  // namespace

std::u16string RewriteScriptLines(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + text.size() / 8);
    StatementScanner statements(text);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        const size_t next = end == std::u16string_view::npos ? text.size() : end + 1;
        if (end == std::u16string_view::npos)
            end = text.size();  // the last line without its line end keeps any CR
        else if (end > start && text[end - 1] == u'\r')
            --end;
        rewriteLine(text, start, end, next, statements, out);
        start = next;
    }
    return out;
}

namespace {

// The whole file, or nothing if it cannot be opened or read to its end.
std::optional<std::string> readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        return std::nullopt;
    std::string bytes;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec)
        bytes.reserve(static_cast<size_t>(size));
    std::vector<char> buffer(size_t(1) << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        bytes.append(buffer.data(), static_cast<size_t>(in.gcount()));
    // Only the end of the file may stop the loop; a read error (a folder on
    // Linux opens but cannot be read) sets badbit.
    if (in.bad() || !in.eof())
        return std::nullopt;
    return bytes;
}

}  // namespace

LoadedScript LoadScriptFile(const std::u16string& path)
{
    const fs::path file(path);
    std::error_code ec;
    if (fs::status(file, ec).type() == fs::file_type::not_found)
        return {LoadStatus::Missing, {}};
    std::optional<std::string> bytes = readAll(file);
    if (!bytes)
        return {LoadStatus::Unreadable, {}};
    std::u16string decoded = DecodeScriptBytes(*bytes);
    // A large script is held three times over otherwise: bytes, decoded
    // text and editor text.
    bytes.reset();
    return {LoadStatus::Loaded, RewriteScriptLines(decoded)};
}

// --- Saving ----------------------------------------------------------------

std::u16string ScriptSavePath(std::u16string path)
{
    std::u16string out;
    out.reserve(path.size() + 4);
    for (char16_t c : path)
        if (c != u'*')
            out += c;
    if (out.find(u".sql") == std::u16string::npos)
        out += u".sql";
    return out;
}

std::optional<std::string> EncodeScriptForSave(std::u16string_view editorText)
{
    std::u16string text;
    text.reserve(editorText.size() + editorText.size() / 16 + 4);
    for (size_t i = 0; i < editorText.size(); ++i) {
        const char16_t c = editorText[i];
        if (c == u'\r' || c == u'\n') {
            text += kLineEnd;
            if (c == u'\r' && i + 1 < editorText.size() && editorText[i + 1] == u'\n')
                ++i;
        } else {
            text += c;
        }
    }
    text += u"\r\n\r\n";
    return EncodeCp936(text);
}

namespace {

bool writeAll(std::ofstream& out, const std::string& bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        return false;
    out.flush();
    if (!out)
        return false;
    out.close();
    return !out.fail();
}

// Puts the file back as it was before a failed append: a half-written copy
// must never stay behind.
void restore(const fs::path& file, bool created, std::optional<std::uintmax_t> sizeBefore)
{
    std::error_code ec;
    if (created)
        fs::remove(file, ec);
    else if (sizeBefore)
        fs::resize_file(file, *sizeBefore, ec);
}

}  // namespace

SaveStatus AppendScriptFile(const std::u16string& path, std::u16string_view editorText)
{
    const std::optional<std::string> bytes = EncodeScriptForSave(editorText);
    if (!bytes)
        return SaveStatus::Unencodable;

    const fs::path file(path);
    std::error_code ec;
    const fs::file_status before = fs::status(file, ec);
    const bool created = before.type() == fs::file_type::not_found;
    std::optional<std::uintmax_t> sizeBefore;
    if (fs::is_regular_file(before)) {
        const std::uintmax_t size = fs::file_size(file, ec);
        if (!ec)
            sizeBefore = size;
    }

    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out.is_open())
        return SaveStatus::NotOpened;
    if (!writeAll(out, *bytes)) {
        if (out.is_open())
            out.close();
        restore(file, created, sizeBefore);
        return SaveStatus::WriteFailed;
    }
    return SaveStatus::Saved;
}
