// Which file the host product really uses: its installed account set, or the
// copy Windows' file virtualization keeps for the user.
#include "DefaultDatabase.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const std::u16string kInstalled = u"C:\\Program Files (x86)\\AcctBook\\data.zep";
const std::u16string kRoot = u"C:\\Users\\张三\\AppData\\Local\\VirtualStore";
const std::u16string kCopy = kRoot + u"\\Program Files (x86)\\AcctBook\\data.zep";

TEST(DefaultDatabase, TheVirtualStoreCopyOfAPathIsThePathWithoutItsDriveUnderTheRoot)
{
    const struct {
        std::u16string path, root;
        std::optional<std::u16string> copy;
    } cases[] = {
        {kInstalled, kRoot, kCopy},
        {kInstalled, kRoot + u"\\", kCopy},  // the root's own separator is not doubled
        {u"d:/AcctBook/data.zep", u"R", u"R\\AcctBook/data.zep"},
        {kInstalled, u"", std::nullopt},  // no store known
        {u"\\\\server\\share\\data.zep", kRoot, std::nullopt},
        {u"AcctBook\\data.zep", kRoot, std::nullopt},
        {u"C:data.zep", kRoot, std::nullopt},  // relative to the drive's current folder
        {u"C:\\", kRoot, std::nullopt},
        {u"C:\\\\x\\data.zep", kRoot, std::nullopt},
        {u"1:\\data.zep", kRoot, std::nullopt},
        {u"", kRoot, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualStoreCopyPath(c.path, c.root), c.copy)
            << ToUtf8(c.path) << " in " << ToUtf8(c.root);
}

TEST(DefaultDatabase, AProcessThatIsNotVirtualizedOpensTheCopyTheHostProductUses)
{
    const struct {
        const char* what;
        std::u16string defaultPath;
        bool virtualized;
        std::u16string root;
        std::set<std::u16string> files;
        HostAccountSet chosen;
    } cases[] = {
        {"elevated, a copy", kInstalled, false, kRoot, {kInstalled, kCopy}, {kCopy, kInstalled}},
        {"elevated, only the copy", kInstalled, false, kRoot, {kCopy}, {kCopy, kInstalled}},
        {"elevated, no copy", kInstalled, false, kRoot, {kInstalled}, {kInstalled, u""}},
        // Windows shows a virtualized process the copy at the path itself.
        {"virtualized, a copy", kInstalled, true, kRoot, {kInstalled, kCopy}, {kInstalled, u""}},
        {"no store known", kInstalled, false, u"", {kInstalled, kCopy}, {kInstalled, u""}},
        {"a share", u"\\\\pc\\books\\data.zep", false, kRoot, {kRoot + u"\\books\\data.zep"},
         {u"\\\\pc\\books\\data.zep", u""}},
        {"no entry", u"", false, kRoot, {kCopy}, {u"", u""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> asked;
        const HostAccountSet chosen = ChooseHostAccountSet(
            c.defaultPath, c.virtualized, c.root, [&](const std::u16string& path) {
                asked.push_back(path);
                return c.files.count(path) > 0;
            });
        EXPECT_EQ(ToUtf8(chosen.path), ToUtf8(c.chosen.path));
        EXPECT_EQ(ToUtf8(chosen.installed), ToUtf8(c.chosen.installed));
        // Only the copy is looked for; the installed file is the engine's to open.
        for (const std::u16string& path : asked)
            EXPECT_EQ(ToUtf8(path), ToUtf8(kCopy));
    }
}

}  // namespace
