// Images through the resource manager: files of every format written by
// the asset maker's writers, decoded into ImageRecords and drawn with the
// renderer onto a real pixel surface.
#include "engine/core/EngineText.h"
#include "engine/core/ResourceTypes.h"
#include "engine/render/DrawImage.h"
#include "tests/engine/PixelColours.h"
#include "tests/engine/ResourceTestSupport.h"
#include "tools/make-assets/ImageWriters.h"
#include "tools/sprite-maker/PpsWriter.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using engine_testing::kMagentaPixel;

// 6 x 4 with a colour of its own at each pixel; optionally magenta at (1, 1).
WriterImage Colours(bool magenta)
{
    WriterImage image;
    image.width = 6;
    image.height = 4;
    for (int y = 0; y < 4; ++y) {
        // Red is x * 40 (at most 200), green y * 60 (at most 180) and blue a fixed 90, so no
        // channel runs into its neighbour and none of these pixels can be magenta: (5, 3) is
        // 0xFFC8B45A.
        for (int x = 0; x < 6; ++x)
            image.colours.push_back(
                0xFF000000u | static_cast<DWORD>(x * 40) << 16 | static_cast<DWORD>(y * 60) << 8 | 90u);
    }
    if (magenta)
        image.colours[1 * 6 + 1] = kMagentaPixel;
    return image;
}

// The indices run 0 1 2 3 across row ends, so row 0 is 0 1 2 3 0 1 and row 1 starts with 2. The
// tests rely on pixel (n, 0) having index n for n up to 3. Entry 3 is the one that can become
// magenta; without it the palette has no key colour.
WriterImage Indexed(bool magentaEntry)
{
    WriterImage image;
    image.width = 6;
    image.height = 4;
    image.palette
        = { RGB(10, 20, 30), RGB(200, 100, 50), RGB(0, 255, 0), magentaEntry ? RGB(255, 0, 255) : RGB(1, 2, 3) };
    for (int i = 0; i < 24; ++i)
        image.indices.push_back(static_cast<BYTE>(i % 4));
    return image;
}

DWORD Opaque(DWORD pixel)
{
    return pixel | 0xFF000000u;
}

// Draws the whole first frame 1:1 with its top-left corner at (0, 0).
PixelSurface Draw(const ImageRecord& image)
{
    PixelSurface surface(image.width, image.height);
    // A key pixel is recognised by what it leaves behind: the tests expect exactly 0x00000000
    // wherever nothing was drawn.
    surface.Fill(0x00000000u);
    DrawRecord record;
    // The position is given as half the size, (3, 2) for a 6 x 4 picture. Callers compare surface
    // and picture at the same (x, y), so a shift here would break every comparison.
    record.viewX = record.x = image.width / 2;
    record.viewY = record.y = image.height / 2;
    record.width = image.width;
    record.height = image.height;
    DrawImage(surface.Desc(), record, image, 0, 0, image.width, image.height, 1.0, 0xFF00FFu);
    return surface;
}

// The drawn surface as a PNG beside the test's files, for a look by hand.
void Keep(const ManagerInFolder& m, const std::string& name, const PixelSurface& surface)
{
    WriterImage shot;
    shot.width = surface.Width();
    shot.height = surface.Height();
    // With alpha kept, pixels that the key left clear stay clear in the PNG instead of turning
    // black.
    shot.alpha = true;
    // Copies the surface as one run of width * height pixels, row after row. The cast widens the
    // product before it is used as a pointer offset.
    shot.colours.assign(surface.Pixels(), surface.Pixels() + static_cast<std::size_t>(shot.width) * shot.height);
    m.Write("drawn-" + name + ".png", WritePng(shot));
}

// One file to decode and what its record must look like. The file name also labels the trace and
// the kept picture, and singles out p.wbmp, which has a source of its own.
struct FormatCase {
    const char* file;
    std::string bytes;
    // Decides both whether the record must carry an inline palette and which source picture the
    // drawn pixels are compared with.
    bool indexed;
    // Largest difference allowed in each colour byte; 0 asks for the exact colour. Only the JPEG
    // row needs more, as its compression is lossy.
    int tolerance;
    // True where the decoded record must keep an alpha channel and its flags; rows that leave it
    // out expect neither flag.
    bool alpha = false;
};

TEST(ResourceImages, EveryFormatDrawsThePictureItWasWrittenWith)
{
    const WriterImage colours = Colours(false);
    const WriterImage indexed = Indexed(false);
    WriterImage mono;
    mono.width = 6;
    mono.height = 4;
    mono.palette = { RGB(0, 0, 0), RGB(255, 255, 255) };
    // Index i / 3 % 2 gives runs of three, so each row of six is three black pixels and then three
    // white ones.
    for (int i = 0; i < 24; ++i)
        mono.indices.push_back(static_cast<BYTE>((i / 3) % 2));
    const FormatCase cases[] = {
        { "p.bmp", WriteBmp(colours, 24), false, 0 },
        { "p8.bmp", WriteBmp(indexed, 8), true, 0 },
        { "p.png", WritePng(colours), false, 0 },
        { "p8.png", WritePng(indexed), true, 0 },
        { "p.gif", WriteGif({ indexed }), true, 0 },
        { "p.jpg", WriteJpeg(colours, 100), false, 40 },
        { "p.ico", WriteIco(colours, 32), false, 0, true },
        { "p.tif", WriteTiff(colours), false, 0 },
        { "p.tga", WriteTga(colours, true), false, 0 },
        { "p8.tga", WriteTga(indexed, false), true, 0 },
        { "p.pcx", WritePcx(colours), false, 0 },
        { "p8.pcx", WritePcx(indexed), true, 0 },
        { "p.wbmp", WriteWbmp(mono), true, 0 },
    };
    ManagerInFolder m;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        // A writer that returned nothing is reported here, not later as a picture that fails to
        // load.
        ASSERT_FALSE(c.bytes.empty());
        m.Write(c.file, c.bytes);
        // With no name given, the key is the file's stem and the type, so p.bmp, p.png and p.gif
        // all register as p.imge, and the p8 files as p8.imge. Each registration replaces the
        // record before it, so an image pointer must not be kept for the next round.
        const std::int32_t id = m.manager.RegisterResource(c.file, nullptr, ".imge", false, 1);
        const ImageRecord* image = m.manager.GetImage(id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->id, static_cast<DWORD>(id));
        // The size is asserted because the loops below read a drawn surface of exactly 6 x 4.
        ASSERT_EQ(image->width, 6);
        ASSERT_EQ(image->height, 4);
        EXPECT_EQ(image->frameCount, 1);
        EXPECT_EQ((image->flags & IMAGE_INLINE_PALETTE) != 0, c.indexed);
        // No pixel is magenta, so nothing is keyed; an alpha channel keeps the flag.
        EXPECT_EQ(image->flags & (IMAGE_COLOUR_KEY | IMAGE_ALPHA), c.alpha ? IMAGE_COLOUR_KEY | IMAGE_ALPHA : 0u);
        const PixelSurface drawn = Draw(*image);
        Keep(m, c.file, drawn);
        // The WBMP holds two colours only, so it is compared with mono although it counts as
        // indexed.
        const WriterImage& source = std::string(c.file) == "p.wbmp" ? mono : (c.indexed ? indexed : colours);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const DWORD want = source.ColourAt(x, y);
                const DWORD got = drawn.At(x, y);
                // Compares blue, green and red; the alpha byte at shift 24 is left out.
                for (int shift : { 0, 8, 16 }) {
                    // Each byte becomes an int before the subtraction. In DWORD arithmetic 90 - 95
                    // would wrap to a huge number instead of giving -5.
                    const int d = static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF);
                    ASSERT_LE(std::abs(d), c.tolerance)
                        << x << "," << y << " want " << std::hex << want << " got " << got;
                }
            }
        }
    }
}

TEST(ResourceImages, MagentaPixelsOfABitmapBecomeClearAndKeepTheKeyFlag)
{
    ManagerInFolder m;
    m.Write("keyed.bmp", WriteBmp(Colours(true), 24));
    m.Write("plain.bmp", WriteBmp(Colours(false), 24));
    m.Write("keyed8.bmp", WriteBmp(Indexed(true), 8));
    const ImageRecord* keyed = m.manager.GetImage(m.manager.RegisterResource("keyed.bmp", nullptr, ".imge", false, 1));
    ASSERT_NE(keyed, nullptr);
    // The equality also shows that a 24-bit bitmap gets no alpha flag, although its key pixel is
    // stored with alpha 0.
    EXPECT_EQ(keyed->flags, IMAGE_COLOUR_KEY);
    EXPECT_EQ(keyed->colourKey, 0xFF00FFu);
    // A true-colour record stores four bytes per pixel, so the byte buffer is read as DWORDs, row
    // by row: (1, 1) is element 1 * 6 + 1 = 7.
    const DWORD* pixels = reinterpret_cast<const DWORD*>(keyed->pixels.data());
    EXPECT_EQ(pixels[1 * 6 + 1], 0x00FF00FFu); // alpha 0
    EXPECT_EQ(pixels[0] >> 24, 255u);
    const PixelSurface drawn = Draw(*keyed);
    EXPECT_EQ(drawn.At(1, 1), 0x00000000u); // the background shows through
    EXPECT_EQ(drawn.At(0, 0), Opaque(Colours(false).colours[0]));

    const ImageRecord* plain = m.manager.GetImage(m.manager.RegisterResource("plain.bmp", nullptr, ".imge", false, 1));
    ASSERT_NE(plain, nullptr);
    // The key flag depends on the pixels found: the same picture without its magenta pixel has no
    // flags at all.
    EXPECT_EQ(plain->flags, 0u);

    // A palette bitmap with a magenta entry takes that entry as its key.
    const ImageRecord* keyed8
        = m.manager.GetImage(m.manager.RegisterResource("keyed8.bmp", nullptr, ".imge", false, 1));
    ASSERT_NE(keyed8, nullptr);
    EXPECT_EQ(keyed8->flags, IMAGE_COLOUR_KEY | IMAGE_INLINE_PALETTE);
    // For a palette image the key is an index, not a colour: 3 is the place of the magenta entry.
    // Pixel (3, 0) has that index and so stays undrawn.
    EXPECT_EQ(keyed8->colourKey, 3u);
    EXPECT_EQ(keyed8->paletteCount, 4);
    EXPECT_EQ(Draw(*keyed8).At(3, 0), 0x00000000u);
}

// A picture of a few colours on the key (a die on its ground): drawn over a
// patterned target, the 8-bit file and the 24-bit one give the same pixels,
// opaque and translucent, so an asset may be either.
TEST(ResourceImages, AFewColouredKeyedPictureDrawsAlikeFromAn8BitAndA24BitBitmap)
{
    // Index 0 is the magenta ground, the key in both files: as a palette index in the 8-bit one
    // and as a pixel colour in the 24-bit one.
    const COLORREF colours[] = { RGB(255, 0, 255), RGB(250, 250, 244), RGB(154, 154, 144), RGB(32, 32, 32) };
    WriterImage indexed;
    // An odd width makes both bitmaps pad their rows to a multiple of four bytes: 23 to 24 in the
    // 8-bit file, 69 to 72 in the 24-bit one. A reader that ignored the padding would slant the
    // picture.
    indexed.width = 23;
    indexed.height = 9;
    indexed.palette.assign(std::begin(colours), std::end(colours));
    // Integer division makes the steps uneven: the indices start 0 1 2 0 1 3 0 1 3 0, so all four
    // colours occur and key pixels lie between drawn ones.
    for (int i = 0; i < indexed.width * indexed.height; ++i)
        indexed.indices.push_back(static_cast<BYTE>((i * 7 / 5) % 4));
    WriterImage trueColour;
    trueColour.width = indexed.width;
    trueColour.height = indexed.height;
    for (int y = 0; y < indexed.height; ++y)
        for (int x = 0; x < indexed.width; ++x)
            trueColour.colours.push_back(indexed.ColourAt(x, y) | 0xFF000000u);

    ManagerInFolder m;
    m.Write("die8.bmp", WriteBmp(indexed, 8));
    m.Write("die24.bmp", WriteBmp(trueColour, 24));
    // The stems differ, so the keys die8.imge and die24.imge are separate records and both
    // pointers can be held at once.
    const ImageRecord* eight = m.manager.GetImage(m.manager.RegisterResource("die8.bmp", nullptr, ".imge", false, 1));
    const ImageRecord* full = m.manager.GetImage(m.manager.RegisterResource("die24.bmp", nullptr, ".imge", false, 1));
    ASSERT_NE(eight, nullptr);
    ASSERT_NE(full, nullptr);
    // The comparison means something only if the two records really are of different kinds, so
    // that two drawing paths are compared.
    ASSERT_TRUE(eight->IsPaletteImage());
    ASSERT_FALSE(full->IsPaletteImage());
    // One byte per pixel against four: 23 * 9 = 207 bytes and 828.
    EXPECT_EQ(eight->pixels.size() * 4, full->pixels.size());

    for (const double t : { 1.0, 0.5 }) {
        SCOPED_TRACE(t);
        const auto drawOver = [t](const ImageRecord& image) {
            PixelSurface surface(31, 15);
            // Red grows with x (to 240) and blue with y (to 224), so neighbouring target pixels
            // differ. A picture shifted by one pixel or mixed differently with the ground would
            // show.
            for (int y = 0; y < surface.Height(); ++y)
                for (int x = 0; x < surface.Width(); ++x)
                    surface.At(x, y) = 0xFF000000u | static_cast<DWORD>(x * 8) << 16 | static_cast<DWORD>(y * 16);
            DrawRecord record;
            record.viewX = record.x = 15;
            record.viewY = record.y = 7;
            record.width = image.width;
            record.height = image.height;
            DrawImage(surface.Desc(), record, image, 0, 0, image.width, image.height, t, 0xFF00FFu);
            return surface;
        };
        const PixelSurface a = drawOver(*eight), b = drawOver(*full);
        // Only the colours must agree; the mask drops the alpha byte.
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                ASSERT_EQ(a.At(x, y) & 0xFFFFFFu, b.At(x, y) & 0xFFFFFFu) << x << "," << y;
    }
}

TEST(ResourceImages, AnAnimatedGifKeepsEveryFrameWithItsDelay)
{
    WriterImage frame = Indexed(false);
    frame.transIndex = 3;
    frame.delay = 50; // the first frame's delay is not read
    // The later frames' delays are in hundredths of a second and come back in milliseconds: 12
    // becomes 120 and 30 becomes 300. The first entry is 100 whatever its frame says, where 50
    // would have given 500.
    WriterImage second = frame;
    second.delay = 12;
    // The later frames are filled with a single index each, so one byte is enough to tell which
    // frame it belongs to.
    second.indices.assign(24, 1);
    WriterImage third = frame;
    third.delay = 30;
    third.indices.assign(24, 2);
    ManagerInFolder m;
    m.Write("anim.gif", WriteGif({ frame, second, third }));
    const ImageRecord* image = m.manager.GetImage(m.manager.RegisterResource("anim.gif", "anim", ".imge", false, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->frameCount, 3);
    EXPECT_EQ(image->flags, IMAGE_COLOUR_KEY | IMAGE_INLINE_PALETTE | IMAGE_DELAYS);
    EXPECT_EQ(image->colourKey, 3u);
    EXPECT_EQ(image->delays, (std::vector<DWORD> { 100, 120, 300 }));
    // Frames lie one after the other, 24 index bytes each and 72 in all. Frame 1 starts at byte 24
    // and frame 2 at 48, so 8 * 6 + 5 = 53 is the end of frame 2's first row.
    ASSERT_EQ(image->pixels.size(), 3u * 6 * 4);
    EXPECT_EQ(image->pixels[0], 0); // frame 0, top-left
    EXPECT_EQ(image->pixels[4 * 6], 1); // frame 1
    EXPECT_EQ(image->pixels[8 * 6 + 5], 2); // frame 2
    // The name is given without its type, and the same pointer comes back: the lookup finds the
    // loaded record and does not decode a second one.
    EXPECT_EQ(m.manager.GetImageByName("anim"), image);
}

TEST(ResourceImages, AnIndexedPngTakesItsTransparentIndexAsKey)
{
    WriterImage picture = Indexed(false);
    picture.transIndex = 2;
    ManagerInFolder m;
    m.Write("t.png", WritePng(picture));
    const ImageRecord* image = m.manager.GetImage(m.manager.RegisterResource("t.png", nullptr, ".imge", false, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->flags, IMAGE_COLOUR_KEY | IMAGE_INLINE_PALETTE);
    EXPECT_EQ(image->colourKey, 2u);
    // The palette is kept as red, green, blue triples in file order. The key entry stays in it,
    // since removing it would shift the indices after it.
    EXPECT_EQ(image->ownPalette, (std::vector<BYTE> { 10, 20, 30, 200, 100, 50, 0, 255, 0, 1, 2, 3 }));
    EXPECT_EQ(Draw(*image).At(2, 0), 0x00000000u);
    // Index 1 lies next to the key index 2 and must still be drawn.
    EXPECT_EQ(Draw(*image).At(1, 0), PixelFromColour(RGB(200, 100, 50)));
}

TEST(ResourceImages, AlphaPicturesKeepTheirAlpha)
{
    WriterImage picture = Colours(false);
    picture.alpha = true;
    // Pixel 0 gets alpha 0 but keeps its blue of 90; pixel 1 becomes 0x8028005A, about half clear.
    picture.colours[0] &= 0x00FFFFFFu;
    picture.colours[1] = (picture.colours[1] & 0x00FFFFFFu) | 0x80000000u;
    ManagerInFolder m;
    m.Write("a.png", WritePng(picture));
    const ImageRecord* image = m.manager.GetImage(m.manager.RegisterResource("a.png", nullptr, ".imge", false, 1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->flags, IMAGE_COLOUR_KEY | IMAGE_ALPHA);
    const DWORD* pixels = reinterpret_cast<const DWORD*>(image->pixels.data());
    // Both values must come back bit for bit: colours are not multiplied by their alpha, and the
    // colour beneath alpha 0 is not wiped.
    EXPECT_EQ(pixels[0], picture.colours[0]);
    EXPECT_EQ(pixels[1], picture.colours[1]);
}

TEST(ResourceImages, FilesThatCannotBeDecodedAreFatalWithTheirPath)
{
    // Turns a fatal error into a FatalErrorRaised exception for this test, which can then go on to
    // the next file.
    ThrowingFatalErrors fatal;
    ManagerInFolder m;
    m.Write("bad.png", "not a png at all");
    // A proper JPEG, written by the same writer as the p.jpg that loads above; here the .jpeg
    // ending is what makes it fail.
    m.Write("p.jpeg", WriteJpeg(Colours(false)));
    m.Write("p.mng", "\x8AMNG\r\n\x1A\n");
    for (const char* file : { "bad.png", "p.jpeg", "p.mng" }) {
        SCOPED_TRACE(file);
        const std::int32_t id = m.manager.RegisterResource(file, nullptr, ".imge", false, 1);
        try {
            m.manager.GetImage(id);
            // FAIL returns from the test function, so the files after this one are not tried.
            FAIL() << "no fatal error";
        } catch (const FatalErrorRaised& error) {
            std::string path = m.folder.File(file);
            LowerCaseGbk(path); // a relative name's path is kept in lower case
            EXPECT_EQ(error.text, path);
        }
        EXPECT_NE(EngineLogText().find("加载失败!"), std::string::npos);
    }
}

// Builds a 2 x 2 sprite that carries no colours, only the name of a palette and the number of
// entries it expects there. The pixels use indices 0 to 3, so a count of 5 is refused for what the
// sprite declares, not for a pixel out of range.
std::string SpriteNaming(const char* palette, WORD count)
{
    PpsSprite sprite;
    sprite.flags = IMAGE_NAMED_PALETTE | IMAGE_COLOUR_KEY;
    sprite.width = 2;
    sprite.height = 2;
    sprite.colourKey = 0;
    sprite.paletteName = palette;
    sprite.paletteCount = count;
    PpsFrame frame;
    frame.pixels = { 0, 1, 2, 3 };
    sprite.frames.push_back(frame);
    return WritePps(sprite);
}

TEST(ResourceImages, SpritesFindTheirGlobalPaletteOnlyWhenItIsLongEnough)
{
    ThrowingFatalErrors fatal;
    ManagerInFolder m;
    std::vector<BYTE> four(4 * 3, 7), full(256 * 3, 9);
    m.Write("four.quad", WriteQuad("four", four));
    m.Write("full.quad", WriteQuad("full", full));
    m.Write("long.quad", WriteQuad("long", full) + std::string(3, '\1'));
    m.Write("fits.pps", SpriteNaming("four", 4));
    m.Write("short.pps", SpriteNaming("four", 5));
    m.Write("nowhere.pps", SpriteNaming("nowhere", 4));
    m.Write("big.pps", SpriteNaming("full", 256));
    // Registering alone reads nothing; fetching the record loads the palette. This has to come
    // before the sprites, which look for their palette in memory only.
    for (const char* quad : { "four.quad", "full.quad" })
        m.manager.GetResourceRecord(m.manager.RegisterResource(quad, nullptr, ".quad", false, 1));
    EXPECT_EQ(m.manager.GetPaletteCount(), 2);
    ASSERT_NE(m.manager.FindPalette("full"), nullptr);
    EXPECT_EQ(m.manager.FindPalette("full")->Count(), 256u);

    const ImageRecord* fits = m.manager.GetImage(m.manager.RegisterResource("fits.pps", nullptr, ".imge", false, 1));
    ASSERT_NE(fits, nullptr);
    // The pointers are equal, so the sprite shares the palette's entries and has no copy: the
    // palette has to stay loaded for as long as the sprite is drawn.
    EXPECT_EQ(fits->Palette(), m.manager.FindPalette("four")->Entries());
    EXPECT_NE(m.manager.GetImage(m.manager.RegisterResource("big.pps", nullptr, ".imge", false, 1)), nullptr);

    // short.pps asks for 5 entries of a palette that has 4; nowhere.pps names a palette that was
    // not loaded. Each has its own message, so the log tells the two apart.
    const struct {
        const char* file;
        const char* logged;
    } failures[] = { { "short.pps", "长度不匹配!" }, { "nowhere.pps", "未在内存中!" } };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.file);
        const std::int32_t id = m.manager.RegisterResource(f.file, nullptr, ".imge", false, 1);
        EXPECT_THROW(m.manager.GetImage(id), FatalErrorRaised);
        EXPECT_NE(EngineLogText().find(f.logged), std::string::npos);
    }
}

TEST(ResourceImages, APaletteFileOfMoreThan256EntriesIsRefused)
{
    ThrowingFatalErrors fatal;
    ManagerInFolder m;
    std::string quad = WriteQuad("many", std::vector<BYTE>(256 * 3, 1)) + std::string(3, '\2');
    // The count is stored low byte first, 1 + 1 * 256 = 257. It matches the three bytes added
    // above, so the file is refused for its number of entries and not for being cut short.
    quad[32] = 1; // 257 entries
    quad[33] = 1;
    m.Write("many.quad", quad);
    const std::int32_t id = m.manager.RegisterResource("many.quad", nullptr, ".quad", false, 1);
    EXPECT_THROW(m.manager.GetResourceRecord(id), FatalErrorRaised);
    // The refused palette must not stay findable by name, or a sprite could still pick it up.
    EXPECT_EQ(m.manager.FindPalette("many"), nullptr);
}

} // namespace
