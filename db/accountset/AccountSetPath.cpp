#include "AccountSetPath.h"

#include "UserTexts.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace {

char16_t FoldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EndsWithFolded(std::u16string_view text, std::u16string_view lowerSuffix)
{
    if (text.size() < lowerSuffix.size())
        return false;
    text.remove_prefix(text.size() - lowerSuffix.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (FoldCase(text[i]) != lowerSuffix[i])
            return false;
    return true;
}

}  // namespace

bool IsEngineOwnDatabaseName(std::u16string_view path)
{
    // The engine compares the name exactly: ":MEMORY:" is a file.
    return path.empty() || path == u":memory:";
}

bool IsCompanionFileName(std::u16string_view path)
{
    for (std::u16string_view suffix : kCompanionSuffixes)
        if (EndsWithFolded(path, suffix))
            return true;
    return false;
}

bool IsFolder(const std::u16string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(path), ec);
}

std::optional<std::u16string> NotAFileReason(const std::u16string& path)
{
    if (IsFolder(path))
        return kFolderNotFile;
    return std::nullopt;
}

std::u16string PathReason(std::u16string_view path, std::u16string_view why)
{
    std::u16string reason(path);
    reason += u": ";
    reason += why;
    return reason;
}

std::u16string EngineFailureText(int errorCode, std::u16string_view engineMessage)
{
    // Reading it would mean rolling that transaction back first, which a
    // connection that only reads may not do.
    if (errorCode == SQLITE_READONLY_ROLLBACK)
        return kUnfinishedTransaction;
    return std::u16string(engineMessage);
}

std::optional<std::u16string> DefaultAccountSetMissing(const std::u16string& defaultPath)
{
    if (defaultPath.empty())
        return std::u16string(kAccountSetNotFound) + kNoHostProductEntry;
    // Only a path known to lead nowhere counts; anything else (a folder, a
    // file that cannot be read) is left to the engine, which says why.
    std::error_code ec;
    if (std::filesystem::symlink_status(std::filesystem::path(defaultPath), ec).type() ==
        std::filesystem::file_type::not_found)
        return kAccountSetNotFound + defaultPath + kDefaultPathMissing;
    return std::nullopt;
}

std::u16string ChosenAccountSetPath(const std::u16string& chosen,
                                    const std::function<bool(const std::u16string&)>& isFile)
{
    const size_t nameStart = chosen.find_last_of(u"\\/");
    const size_t dot = chosen.rfind(u'.');
    const bool hasExtension = dot != std::u16string::npos && (nameStart == std::u16string::npos || dot > nameStart);
    if (chosen.empty() || hasExtension)
        return chosen;
    if (isFile(chosen + u".zep"))
        return chosen + u".zep";
    return chosen + u".db";
}

std::u16string ChosenAccountSetPath(const std::u16string& chosen)
{
    return ChosenAccountSetPath(chosen, [](const std::u16string& path) {
        std::error_code ec;
        return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
    });
}
