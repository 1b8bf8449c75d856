// The file formats: 24-bit BMP files and the 32-bit icon file read back
// field by field and pixel by pixel, and the pictures the build put beside
// the programs are the ones the drawing code makes.
#include "AppIcon.h"
#include "Bmp.h"
#include "Bytes.h"
#include "ExeFolder.h"
#include "Ico.h"
#include "SkinFiles.h"

#include <gtest/gtest.h>

namespace {

// Checks a BITMAPINFOHEADER at `at`.
void ExpectInfoHeader(const Bytes& b, std::size_t at, int width, int height, int bits, std::uint32_t imageSize)
{
    EXPECT_EQ(U32At(b, at), 40u);
    // The height is read as signed: positive means rows stored bottom-up, and a negative one would
    // mean top-down.
    EXPECT_EQ(I32At(b, at + 4), width);
    EXPECT_EQ(I32At(b, at + 8), height);
    EXPECT_EQ(U16At(b, at + 12), 1u);
    EXPECT_EQ(U16At(b, at + 14), unsigned(bits));
    EXPECT_EQ(U32At(b, at + 16), 0u) << "BI_RGB";
    EXPECT_EQ(U32At(b, at + 20), imageSize);
}

// Colours change with both x and y, so swapped rows, columns or channels show up. The channels
// stay within 0..255 only up to 7 x 5 pixels.
Canvas Pattern(int w, int h)
{
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.Set(x, y, Rgb(10 + 40 * x, 20 + 50 * y, 200 - 30 * x));
    return c;
}

TEST(BmpFile, HeadersRowsAndPaddingAsWindowsReadsThem)
{
    // The widths 1, 3 and 4 need 1, 3 and 0 padding bytes a row.
    std::vector<Canvas> cases{Pattern(1, 1), Pattern(3, 2), Pattern(4, 3)};
    for (const SkinPicture& p : SkinPictures())
        cases.push_back(p.picture);
    for (const Canvas& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width() << "x" << c.Height());
        const Bytes b = EncodeBmp24(c);
        // Rows are padded to a multiple of four bytes: 3 pixels are 9 bytes, stored as 12.
        const std::size_t stride = (c.Width() * 3 + 3) / 4 * 4;
        // 54 is the 14-byte file header plus the 40-byte info header.
        ASSERT_EQ(b.size(), 54 + stride * c.Height());
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(U32At(b, 2), b.size());
        EXPECT_EQ(U32At(b, 6), 0u);
        EXPECT_EQ(U32At(b, 10), 54u);
        ExpectInfoHeader(b, 14, c.Width(), c.Height(), 24, std::uint32_t(stride * c.Height()));
        for (int y = 0; y < c.Height(); ++y) {
            const std::size_t row = 54 + stride * (c.Height() - 1 - y);  // bottom-up
            for (int x = 0; x < c.Width(); ++x) {
                const Rgba p = c.At(x, y);
                // Stored blue, green, red, hence the reversed indices.
                ASSERT_EQ(Rgb(b[row + 3 * x + 2], b[row + 3 * x + 1], b[row + 3 * x]), p) << x << "," << y;
            }
            for (std::size_t pad = c.Width() * 3; pad < stride; ++pad)
                EXPECT_EQ(b[row + pad], 0) << "padding of row " << y;
        }
    }
}

TEST(IcoFile, DirectoryAndEntriesCoverTheFile)
{
    const Bytes b = AppIconFile();
    const std::vector<int> sizes{64, 48, 32, 16};
    ASSERT_EQ(AppIconSizes(), sizes);
    EXPECT_EQ(U16At(b, 0), 0u);
    EXPECT_EQ(U16At(b, 2), 1u) << "icon";
    ASSERT_EQ(U16At(b, 4), sizes.size());
    // The first image follows the directory: 6 + 16 * 4 = 70. From there each one must start where
    // the last ended, and the final one must end with the file, which rules out gaps and overlaps.
    auto next = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::size_t e = 6 + 16 * i;
        EXPECT_EQ(b[e], sizes[i]);
        EXPECT_EQ(b[e + 1], sizes[i]);
        EXPECT_EQ(b[e + 2], 0) << "no palette";
        EXPECT_EQ(U16At(b, e + 4), 1u);
        EXPECT_EQ(U16At(b, e + 6), 32u);
        const std::uint32_t size = U32At(b, e + 8), offset = U32At(b, e + 12);
        EXPECT_EQ(offset, next);
        next = offset + size;
        const Bytes image(b.begin() + offset, b.begin() + offset + size);
        EXPECT_EQ(image, EncodeIconImage(DrawAppIcon(sizes[i])));
    }
    EXPECT_EQ(next, b.size());
}

TEST(IcoFile, ImageHasDoubledHeightBgraRowsAndTheAndMask)
{
    // 33 wide: mask rows of two 32-bit words; one clear pixel, one half clear.
    Canvas c(33, 2, Rgb(1, 2, 3));
    c.Set(0, 0, kClear);
    c.Set(32, 1, Rgba{4, 5, 6, 128});
    const Bytes b = EncodeIconImage(c);
    // The mask has one bit a pixel in rows of whole 32-bit words: 33 bits take 8 bytes. The
    // header's height of 4 counts the 2 colour rows and the 2 mask rows.
    const std::uint32_t colour = 33 * 2 * 4, mask = 2 * 8;
    ASSERT_EQ(b.size(), 40 + colour + mask);
    ExpectInfoHeader(b, 0, 33, 4, 32, colour + mask);
    // Bottom-up: the file's first row is the picture's last.
    EXPECT_EQ(Bytes(b.begin() + 40 + 32 * 4, b.begin() + 40 + 33 * 4), (Bytes{6, 5, 4, 128}));
    EXPECT_EQ(Bytes(b.begin() + 40, b.begin() + 44), (Bytes{3, 2, 1, 255}));
    const Bytes maskRows(b.begin() + 40 + colour, b.end());
    // Bottom-up as well, so the second 8 bytes are the picture's top row. The highest bit is the
    // leftmost pixel, the clear one at (0, 0). The half-clear pixel sets no bit, as its alpha
    // carries the blending.
    EXPECT_EQ(maskRows, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(AppIcon, EverySizeIsOpaqueInsideAndClearAround)
{
    for (int size : AppIconSizes()) {
        SCOPED_TRACE(size);
        const Canvas icon = DrawAppIcon(size);
        ASSERT_EQ(icon.Width(), size);
        ASSERT_EQ(icon.Height(), size);
        EXPECT_EQ(icon.At(0, 0).a, 0);
        EXPECT_EQ(icon.At(size - 1, 0).a, 0);
        // Sample points scale with the icon in whole pixels: for size 16 they are (6, 8) and (12,
        // 12).
        EXPECT_EQ(icon.At(size * 2 / 5, size / 2).a, 255) << "the cylinder";
        EXPECT_EQ(icon.At(size * 3 / 4, size * 3 / 4).a, 255) << "the ledger";
    }
}

TEST(InstalledSkin, FilesBesideTheProgramAreTheDrawnPictures)
{
    for (const SkinPicture& p : SkinPictures()) {
        SCOPED_TRACE(p.path);
        const Bytes onDisk = ReadFileBytes((ExeFolder() / p.path).string().c_str());
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print whole files. A missing picture
        // reads as empty and fails here too.
        EXPECT_TRUE(onDisk == EncodeBmp24(p.picture));
    }
}

}  // namespace
