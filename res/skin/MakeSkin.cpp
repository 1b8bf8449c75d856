// makeskin OUTDIR [ICON]: draws the skin pictures into OUTDIR/skin2/... and
// the program's icon into ICON (default OUTDIR/AcctMgr.ico). Runs on the
// build machine for both builds.
#include "Bmp.h"
#include "SkinFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

static bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "makeskin: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: makeskin OUTDIR [ICON]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path icon = argc == 3 ? fs::path(argv[2]) : root / "AcctMgr.ico";
    bool ok = true;
    for (const SkinPicture& p : SkinPictures())
        ok = WriteFile(root / p.path, EncodeBmp24(p.picture)) && ok;
    ok = WriteFile(icon, AppIconFile()) && ok;
    return ok ? 0 : 1;
}
