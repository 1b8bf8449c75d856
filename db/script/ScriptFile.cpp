#include "ScriptFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <vector>

namespace fs = std::filesystem;

// --- Loading ---------------------------------------------------------------

namespace {

// Why the file could not be read, as the user is told it.
std::u16string readFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
#ifdef _WIN32
        return u"没有读取权限，或文件正被其他程序独占";
#else
        return u"没有读取权限";
#endif
    case EISDIR:
        return u"这是文件夹，不是文件";
    case EIO:
        return u"读取时发生输入输出错误";
    case ENAMETOOLONG:
        return u"路径过长";
    case EMFILE:
    case ENFILE:
        return u"打开的文件过多";
    default:
        break;
    }
    const std::string code = std::to_string(error);
    return u"无法读取（错误号 " + std::u16string(code.begin(), code.end()) + u"）";
}

// The whole file, or nothing if it cannot be opened or read to its end,
// with the reason in `reason`.
std::optional<std::string> readAll(const fs::path& file, std::u16string* reason = nullptr)
{
    const auto fail = [&](int error) -> std::optional<std::string> {
        if (reason)
            *reason = readFailure(error);
        return std::nullopt;
    };
    std::error_code ec;
    if (fs::is_directory(file, ec))
        return fail(EISDIR);
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        return fail(errno != 0 ? errno : EACCES);
    std::string bytes;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec)
        bytes.reserve(static_cast<size_t>(size));
    std::vector<char> buffer(size_t(1) << 20);
    errno = 0;
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        bytes.append(buffer.data(), static_cast<size_t>(in.gcount()));
    // Only the end of the file may stop the loop; a read error (a folder on
    // Linux opens but cannot be read) sets badbit.
    if (in.bad() || !in.eof())
        return fail(errno != 0 ? errno : EIO);
    return bytes;
}

// The file's editor text in the form `Char`: UTF-16 as decoded, or UTF-8
// (DecodeScriptUtf8).
DecodedScript decodeAs(std::string bytes, std::optional<ScriptEncoding> told, char16_t)
{
    return DecodeScript(bytes, told);
}

DecodedUtf8Script decodeAs(std::string bytes, std::optional<ScriptEncoding> told, char)
{
    return DecodeScriptUtf8(std::move(bytes), told);
}

template <class Char>
BasicLoadedScript<Char> loadScriptFile(const std::u16string& path, std::optional<ScriptEncoding> told)
{
    const fs::path file(path);
    std::error_code ec;
    BasicLoadedScript<Char> loaded;
    if (fs::status(file, ec).type() == fs::file_type::not_found) {
        loaded.status = LoadStatus::Missing;
        return loaded;
    }
    std::optional<std::string> bytes = readAll(file, &loaded.reason);
    if (!bytes)
        return loaded;
    // A large script is held three times over otherwise: bytes, decoded
    // text and editor text.
    auto decoded = decodeAs(std::move(*bytes), told, Char());
    bytes.reset();
    loaded.status = LoadStatus::Loaded;
    loaded.text = RewriteScriptLines(std::basic_string_view<Char>(decoded.text), &loaded.statements);
    loaded.encoding = decoded.detected.encoding;
    loaded.unread = decoded.unread;
    return loaded;
}

}  // namespace

LoadedScript LoadScriptFile(const std::u16string& path, std::optional<ScriptEncoding> told)
{
    return loadScriptFile<char16_t>(path, told);
}

Utf8LoadedScript LoadScriptFileUtf8(const std::u16string& path, std::optional<ScriptEncoding> told)
{
    return loadScriptFile<char>(path, told);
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

std::optional<std::string> EncodeScriptForSave(std::u16string_view editorText,
                                               ScriptEncoding encoding)
{
    std::u16string text;
    text.reserve(editorText.size() + editorText.size() / 16 + 4);
    for (size_t i = 0; i < editorText.size(); ++i) {
        const char16_t c = editorText[i];
        if (c == u'\r' || c == u'\n') {
            text += u"\r\n";
            if (c == u'\r' && i + 1 < editorText.size() && editorText[i + 1] == u'\n')
                ++i;
        } else {
            text += c;
        }
    }
    text += u"\r\n\r\n";
    return EncodeScriptText(text, encoding);
}

namespace {

bool writeAll(std::ofstream& out, std::string_view bytes)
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

// What an existing file holds: its encoding and size. A file that cannot
// be read is taken as code page 936; opening it for writing then decides.
struct ExistingFile {
    bool exists = false;
    DetectedEncoding detected;
    std::optional<std::uintmax_t> size;
    // What the appended text needs first so that it starts a line: nothing
    // after an LF or at the start, an LF after a CR, else CR LF.
    std::u16string_view lineStart;
};

// The last code unit of the text after the mark; a UTF-16 file cut off
// after an odd byte ends in the unit that byte and the added 0 make.
char16_t lastUnit(std::string_view bytes, const DetectedEncoding& detected)
{
    const std::string_view text = bytes.substr(detected.markSize);
    if (text.empty())
        return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    switch (detected.encoding) {
    case ScriptEncoding::Utf16LE:
        return text.size() % 2 ? byte(text.size() - 1)
                               : static_cast<char16_t>(byte(text.size() - 2) | (byte(text.size() - 1) << 8));
    case ScriptEncoding::Utf16BE:
        return text.size() % 2 ? static_cast<char16_t>(byte(text.size() - 1) << 8)
                               : static_cast<char16_t>((byte(text.size() - 2) << 8) | byte(text.size() - 1));
    case ScriptEncoding::Utf8:
    case ScriptEncoding::Cp936:
        break;
    }
    // An LF or CR byte is never part of a longer character in these.
    return byte(text.size() - 1);
}

std::u16string_view lineStartAfter(char16_t last, bool empty)
{
    if (empty || last == u'\n')
        return {};
    return last == u'\r' ? u"\n" : u"\r\n";
}

ExistingFile examine(const fs::path& file)
{
    ExistingFile existing;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    existing.exists = status.type() != fs::file_type::not_found;
    if (!fs::is_regular_file(status))
        return existing;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec)
        existing.size = size;
    if (const std::optional<std::string> bytes = readAll(file)) {
        existing.detected = DetectScriptEncoding(*bytes);
        existing.lineStart = lineStartAfter(lastUnit(*bytes, existing.detected),
                                            bytes->size() <= existing.detected.markSize);
    }
    return existing;
}

bool isUtf16(ScriptEncoding encoding)
{
    return encoding == ScriptEncoding::Utf16LE || encoding == ScriptEncoding::Utf16BE;
}

// Unencodable, with the character named when asked.
SaveStatus refuse(std::u16string_view editorText, ScriptEncoding encoding, SaveRefusal* refusal)
{
    if (refusal) {
        refusal->encoding = encoding;
        if (const std::optional<Unencodable> lacking = FirstUnencodable(editorText, encoding))
            refusal->lacking = *lacking;
    }
    return SaveStatus::Unencodable;
}

}  // namespace

SaveStatus AppendScriptFile(const std::u16string& path, std::u16string_view editorText,
                            SaveRefusal* refusal)
{
    const fs::path file(path);
    const ExistingFile existing = examine(file);
    const ScriptEncoding encoding = existing.detected.encoding;
    std::optional<std::string> bytes = EncodeScriptForSave(editorText, encoding);
    if (!bytes)
        return refuse(editorText, encoding, refusal);
    // After a last line without its line end the text would join that line.
    if (!existing.lineStart.empty())
        bytes->insert(0, *EncodeScriptText(existing.lineStart, encoding));
    // A UTF-16 file cut off after an odd byte: the appended text must start
    // on a whole code unit to be read back.
    if (isUtf16(encoding) && existing.size && *existing.size % 2 != 0)
        bytes->insert(0, 1, '\0');

    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out.is_open())
        return SaveStatus::NotOpened;
    if (!writeAll(out, *bytes)) {
        if (out.is_open())
            out.close();
        restore(file, !existing.exists, existing.size);
        return SaveStatus::WriteFailed;
    }
    return SaveStatus::Saved;
}

namespace {

// A name beside the file that nothing has yet; empty when none is found (a
// folder that cannot be looked into, say).
fs::path besideName(const fs::path& file)
{
    std::error_code ec;
    for (unsigned n = 0; n < 100; ++n) {
        fs::path candidate = file;
        candidate += ".saving" + std::to_string(n);
        if (fs::status(candidate, ec).type() == fs::file_type::not_found)
            return candidate;
    }
    return {};
}

}  // namespace

SaveStatus ReplaceScriptFile(const std::u16string& path, std::u16string_view editorText,
                             SaveRefusal* refusal)
{
    const fs::path file(path);
    const ExistingFile existing = examine(file);
    const ScriptEncoding encoding = existing.detected.encoding;
    const std::optional<std::string> text = EncodeScriptForSave(editorText, encoding);
    if (!text)
        return refuse(editorText, encoding, refusal);
    // A file that cannot be written to (a folder, held open, read-only)
    // stays as it is, as an append would leave it.
    if (existing.exists && !std::ofstream(file, std::ios::binary | std::ios::app).is_open())
        return SaveStatus::NotOpened;

    std::string bytes(ByteOrderMark(encoding, existing.detected.markSize > 0));
    bytes += *text;
    const fs::path fresh = besideName(file);
    if (fresh.empty())
        return SaveStatus::NotOpened;
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return SaveStatus::NotOpened;
    std::error_code ec;
    bool done = writeAll(out, bytes);
    if (done && existing.exists)
        fs::permissions(fresh, fs::status(file, ec).permissions(), ec);
    if (done) {
        fs::rename(fresh, file, ec);
        done = !ec;
    }
    if (!done) {
        if (out.is_open())
            out.close();
        fs::remove(fresh, ec);
        return SaveStatus::WriteFailed;
    }
    return SaveStatus::Saved;
}
