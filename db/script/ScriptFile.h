// SQL script files: how a file's bytes become the script editor's text, and
// how the editor's text is appended to a file.
#pragma once

#include "ScriptEncoding.h"

#include <optional>
#include <string>
#include <string_view>

// --- Loading ---------------------------------------------------------------

// The editor text from the decoded file, every character kept but blanks
// between statements: lines end at LF (a CR before it belongs to the line
// end) and come out ending in CR LF. Where a statement ends on a line (by
// the runner's rule, scanned over the whole text), it gets a line of its
// own with its ';', trimmed; text after a line's last statement starts the
// next one on a line of its own; a statement begun on an earlier line keeps
// its lines, and its last line keeps its indentation where that lies inside
// a comment, a quoted text or name or a trigger. A line where no statement
// ends stays as it is; an empty one is dropped unless it lies inside such
// text. With `statements`, how many a run of the editor text runs
// (CountStatements of it), counted in the same scan.
std::u16string RewriteScriptLines(std::u16string_view text, size_t* statements = nullptr);
// The same on UTF-8 text: the UTF-8 form of the UTF-16 rewrite.
std::string RewriteScriptLines(std::string_view text, size_t* statements = nullptr);

enum class LoadStatus { Loaded, Missing, Unreadable };
template <class Char>
struct BasicLoadedScript {
    LoadStatus status = LoadStatus::Unreadable;
    std::basic_string<Char> text;  // the editor text when Loaded
    std::u16string reason;  // why it is Unreadable: a folder, no permission, an I/O error
    ScriptEncoding encoding = ScriptEncoding::Cp936;  // how it was read
    UnreadBytes unread;     // the bytes shown as U+FFFD (UnreadBytesText)
    size_t statements = 0;  // how many a run of the text runs (CountStatements)
};
using LoadedScript = BasicLoadedScript<char16_t>;
using Utf8LoadedScript = BasicLoadedScript<char>;
// With `told`, the file is read in that encoding, whatever its bytes.
LoadedScript LoadScriptFile(const std::u16string& path,
                            std::optional<ScriptEncoding> told = std::nullopt);
// The same editor text in UTF-8, the command line's form: a UTF-8 file's
// lines, and an ASCII one's, are rewritten as the bytes stand, with no trip
// through UTF-16.
Utf8LoadedScript LoadScriptFileUtf8(const std::u16string& path,
                                    std::optional<ScriptEncoding> told = std::nullopt);

// --- Saving ----------------------------------------------------------------

// Every '*' removed; ".sql" appended unless the path holds ".sql" anywhere
// (case-sensitive).
std::u16string ScriptSavePath(std::u16string path);

// The bytes written for the editor text: every line break (CR LF, LF or a
// lone CR) as one CR LF, then two more CR LF, in the encoding, without a
// mark. Nothing when a character has no form in the encoding.
std::optional<std::string> EncodeScriptForSave(std::u16string_view editorText,
                                               ScriptEncoding encoding = ScriptEncoding::Cp936);

enum class SaveStatus {
    Saved,
    NotOpened,    // the file could not be opened or created: nothing written
    WriteFailed,  // writing failed: the file is as it was before
    Unencodable,  // a character has no form in the file's encoding: nothing written
};
// What a save refused: the first character the file's encoding lacks.
struct SaveRefusal {
    Unencodable lacking;
    ScriptEncoding encoding = ScriptEncoding::Cp936;
};

// Appends to the file at `path` as it stands (apply ScriptSavePath first),
// in the file's own encoding (UTF-16 in its byte order, UTF-8, else code
// page 936), creating it in code page 936 when missing. The text starts on
// a line of its own: after a last line without its line end, a CR LF comes
// first (an LF alone after a CR). When Unencodable, `refusal` (if given)
// names the character.
SaveStatus AppendScriptFile(const std::u16string& path, std::u16string_view editorText,
                            SaveRefusal* refusal = nullptr);

// Replaces the content of the file at `path` with the editor text, in the
// file's own encoding with its mark (code page 936 for a new file): a new
// file is written beside it and then put in its place, so that a failure
// leaves the old file whole.
SaveStatus ReplaceScriptFile(const std::u16string& path, std::u16string_view editorText,
                             SaveRefusal* refusal = nullptr);
