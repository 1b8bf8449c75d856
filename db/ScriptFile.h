// SQL script files: how a file's bytes become the script editor's text, and
// how the editor's text is appended to a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// --- Loading ---------------------------------------------------------------

// FF FE or FE FF: UTF-16, code units little-endian from byte 2 (an odd last
// byte is dropped); otherwise code page 936.
std::u16string DecodeScriptBytes(std::string_view bytes);

// The editor text from the decoded file: lines end at LF (a CR before it
// belongs to the line end); every statement ending on a line gets a line of
// its own, trimmed, with its ';'; text after a line's last ';' is left out;
// a line without ';' stays as it is unless empty. Each line ends in CR LF.
std::u16string RewriteScriptLines(std::u16string_view text);

enum class LoadStatus { Loaded, Missing, Unreadable };
struct LoadedScript {
    LoadStatus status = LoadStatus::Unreadable;
    std::u16string text;  // the editor text when Loaded
};
LoadedScript LoadScriptFile(const std::u16string& path);

// --- Saving ----------------------------------------------------------------

// Every '*' removed; ".sql" appended unless the path holds ".sql" anywhere
// (case-sensitive).
std::u16string ScriptSavePath(std::u16string path);

// The bytes appended for the editor text: every line break (CR LF, LF or a
// lone CR) as one CR LF, then two more CR LF, in code page 936. Nothing when
// a character has no code page 936 form.
std::optional<std::string> EncodeScriptForSave(std::u16string_view editorText);

enum class SaveStatus {
    Saved,
    NotOpened,    // the file could not be opened or created: nothing written
    WriteFailed,  // writing failed: the file is as it was before
    Unencodable,  // a character has no code page 936 form: nothing written
};
// Appends to the file at `path` as it stands (apply ScriptSavePath first),
// creating it when missing.
SaveStatus AppendScriptFile(const std::u16string& path, std::u16string_view editorText);
