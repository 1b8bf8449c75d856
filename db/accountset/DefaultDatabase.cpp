#include "DefaultDatabase.h"

std::u16string DefaultDbPathFromRunAppPath(std::u16string_view runAppPath)
{
    if (runAppPath.empty())
        return {};
    const size_t slash = runAppPath.rfind(u'\\');
    std::u16string path(slash == std::u16string_view::npos ? std::u16string_view()
                                                           : runAppPath.substr(0, slash + 1));
    return path + u"data.zep";
}

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

std::optional<std::u16string> VirtualStoreCopyPath(std::u16string_view path,
                                                   std::u16string_view root)
{
    while (!root.empty() && IsSeparator(root.back()))
        root.remove_suffix(1);
    // Only a path from a drive's top folder has a place in the store.
    if (root.empty() || path.size() < 4 || !IsDriveLetter(path[0]) || path[1] != u':' ||
        !IsSeparator(path[2]) || IsSeparator(path[3]))
        return std::nullopt;
    std::u16string copy(root);
    copy += u'\\';
    copy += path.substr(3);
    return copy;
}

HostAccountSet ChooseHostAccountSet(const std::u16string& defaultPath, bool virtualized,
                                    std::u16string_view root,
                                    const std::function<bool(const std::u16string&)>& fileExists)
{
    if (virtualized || defaultPath.empty())
        return {defaultPath, {}};
    const std::optional<std::u16string> copy = VirtualStoreCopyPath(defaultPath, root);
    if (copy && fileExists(*copy))
        return {*copy, defaultPath};
    return {defaultPath, {}};
}
