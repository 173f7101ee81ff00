// The standard image formats as asset kinds, read back through the real
// decoders the engine loads them with.
#include "platform/image/Picture.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/AssetMaker.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using platform::ImageFormat;
using testing_support::TempDir;

TEST(ImageAssets, EveryFormatKindDrawsThePictureItDescribes)
{
    const struct {
        const char* kind;
        const char* file;
        ImageFormat format;
        // The largest difference allowed in a colour channel. JPEG is lossy, so 0xF0 (240) may
        // come back as low as 220; the other kinds must match exactly.
        int tolerance;
    } kinds[] = {
        { "png", "p.png", ImageFormat::Png, 0 },
        { "bitmap8", "p8.bmp", ImageFormat::Bmp, 0 },
        { "jpeg", "p.jpg", ImageFormat::Jpeg, 20 },
        { "gif", "p.gif", ImageFormat::Gif, 0 },
        { "tga", "p.tga", ImageFormat::Tga, 0 },
        { "pcx", "p.pcx", ImageFormat::Pcx, 0 },
        { "tiff", "p.tif", ImageFormat::Tiff, 0 },
    };
    std::string description;
    for (const auto& k : kinds) {
        // One block for each kind, all in one description: 16 by 8 pixels of blue, with a light
        // rectangle over columns 0 to 7 of the top four rows.
        description += std::string(k.kind) + " " + k.file + "\n";
        description += "  size 16 8\n  fill #2060A0\n  rect 0 0 8 4 #F0F0F0\n";
    }
    // WBMP packs eight pixels to a byte, so a width of 9 puts the white last column alone in the
    // second byte of each row.
    description += "wbmp p.wbmp\n  size 9 2\n  fill #000000\n  rect 8 0 1 2 #FFFFFF\n";
    TempDir in, out;
    testing_support::WriteFile(in.File("images.asset"), description);
    AssetMakerReport report;
    std::string error;
    ASSERT_TRUE(MakeAssets(in.Path(), out.Path(), report, error)) << error;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const std::string bytes = testing_support::ReadFile(out.File(k.file));
        platform::Picture picture;
        ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), k.format));
        ASSERT_EQ(picture.GetWidth(), 16u);
        ASSERT_EQ(picture.GetHeight(), 8u);
        // (1, 1) from the top is in the light corner, (12, 6) in the fill.
        const platform::RgbQuad light = picture.GetPixelColor(1, 6), fill = picture.GetPixelColor(12, 1);
        // Picture counts rows from the bottom: in a height of 8, row 1 from the top is 8 - 1 - 1 =
        // 6, and row 6 from the top is 1. A picture stored upside down would swap the two colours
        // and fail.
        EXPECT_LE(std::abs(light.red - 0xF0), k.tolerance);
        EXPECT_LE(std::abs(fill.red - 0x20), k.tolerance);
        EXPECT_LE(std::abs(fill.blue - 0xA0), k.tolerance);
    }
    // The 8-bit bitmap holds the picture's two colours as a palette.
    const std::string bitmap8 = testing_support::ReadFile(out.File("p8.bmp"));
    platform::Picture indexed;
    ASSERT_TRUE(indexed.Decode(reinterpret_cast<const BYTE*>(bitmap8.data()), bitmap8.size(), ImageFormat::Bmp));
    // The palette size is in bytes, four to an entry, so two colours take 8 bytes.
    EXPECT_EQ(indexed.GetPaletteSize() / 4, 2u);
    // Which colour gets which index is left open; the two areas must only differ.
    EXPECT_NE(indexed.GetPixelIndex(1, 6), indexed.GetPixelIndex(12, 1));

    const std::string wbmp = testing_support::ReadFile(out.File("p.wbmp"));
    platform::Picture mono;
    ASSERT_TRUE(mono.Decode(reinterpret_cast<const BYTE*>(wbmp.data()), wbmp.size(), ImageFormat::Wbmp));
    // Columns 7 and 8 lie on either side of the byte boundary. The white column covers both rows,
    // so the row order plays no part here.
    EXPECT_EQ(mono.GetPixelIndex(8, 1), 1);
    EXPECT_EQ(mono.GetPixelIndex(7, 1), 0);
}

TEST(ImageAssets, APaletteFileOfMoreThan256ColoursIsRefusedWithItsLine)
{
    for (const char* kind : { "gif", "bitmap8" }) {
        SCOPED_TRACE(kind);
        TempDir in, out;
        // A ramp from black to white has at most 256 greys however wide it is, so the first row
        // alone could still fit a palette. The red to blue row adds colours that are not grey and
        // takes the total past 256.
        testing_support::WriteFile(in.File("many.asset"),
            std::string(kind)
                + " many.pic\n  size 300 2\n  hgradient 0 0 300 1 #000000 #FFFFFF\n"
                  "  hgradient 0 1 300 1 #FF0000 #0000FF\n");
        AssetMakerReport report;
        std::string error;
        EXPECT_FALSE(MakeAssets(in.Path(), out.Path(), report, error));
        EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
    }
}

} // namespace
