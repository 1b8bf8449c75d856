// The unpacked package: the program's work folder as the program expects it,
// a read-me Windows' Notepad shows, and the command-line front end that runs
// from there.
#include "PackageFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Every file below `folder`, as sorted paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            out.push_back(entry.path().lexically_relative(folder).generic_u8string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PackageContents, IsTheProgramWithItsSkinFolderBesideIt)
{
    const fs::path package = PackageFolder();
    const fs::path built = BuildFolder();
    std::vector<std::string> expected = {"AcctMgr.exe", "ReadMe.txt", "acctmgr-cli.exe"};
    const std::vector<std::string> skin = FilesBelow(built / "skin2");
    ASSERT_FALSE(skin.empty());
    for (const std::string& picture : skin)
        expected.push_back("skin2/" + picture);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesBelow(package), expected);
    // The build's very pictures, where the program looks for them.
    for (const std::string& picture : skin)
        EXPECT_EQ(ReadBytes(package / "skin2" / fs::u8path(picture)),
                  ReadBytes(built / "skin2" / fs::u8path(picture)))
            << picture;
}

TEST(PackageContents, ReadMeIsUtf8WithByteOrderMarkAndCrLfLines)
{
    const std::string text = ReadBytes(PackageFolder() / "ReadMe.txt");
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // Every line ends in CR LF: as many of those as of CRs and of LFs.
    size_t crlf = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++crlf;
    EXPECT_GT(crlf, 1u);
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), crlf);
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\r')), crlf);
    const int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + 3,
                                          static_cast<int>(text.size() - 3), nullptr, 0);
    EXPECT_GT(chars, 0) << "not UTF-8";
    EXPECT_NE(text.find("skin2"), std::string::npos) << "says what must lie beside the program";
}

struct CliCase {
    const char* what;
    bool accountSetThere;
    DWORD exitCode;
};

TEST(PackagedCommandLine, RunsFromThePackageFolder)
{
    const CliCase cases[] = {
        {"shrinks a copy of the demo account set", true, 0},
        {"reports a missing account set", false, 1},
    };
    for (const CliCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path db = dir.file("data.zep");
        if (c.accountSetThere)
            fs::copy_file(DemoAccountSet(), db);
        StartedProgram cli(PackageFolder() / "acctmgr-cli.exe", {L"shrink", L"--db", db.wstring()}, dir.path());
        ASSERT_TRUE(cli.started());
        EXPECT_EQ(cli.WaitForExit(), c.exitCode);
        EXPECT_EQ(fs::exists(db), c.accountSetThere) << "nothing else ever creates an account set";
    }
}

}  // namespace
