#include "DefaultDatabase.h"

std::u16string DefaultDbPathFromRunAppPath(std::u16string_view runAppPath)
{
    if (runAppPath.empty())
        return {};
    const size_t slash = runAppPath.rfind(u'\\');
    // "C:\A\run.exe" keeps "C:\A\"; a bare "run.exe" keeps nothing, so the result is the relative
    // "data.zep".
    std::u16string path(slash == std::u16string_view::npos ? std::u16string_view()
                                                           : runAppPath.substr(0, slash + 1));
    return path + u"data.zep";
}
