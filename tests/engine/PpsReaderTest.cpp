/*
 * Checks the sprite loader, the run-length decoder and the colour table on bytes built in memory.
 * MakeSprite describes a sprite with pixels from FramePixels, WritePps turns it into file bytes,
 * and LoadPpsImage reads those into an ImageRecord that is compared with the description. Bad
 * input comes from patching such bytes at fixed offsets, so a change to the header, palette or
 * frame header sizes in the writer means changing those offsets too. The noise is seeded, so each
 * run sees the same bytes.
 */
#include "engine/render/PpsReader.h"

#include "engine/render/ColorTable.h"
#include "engine/render/PpsPlanes.h"
#include "tools/sprite-maker/PpsWriter.h"
#include "tools/sprite-maker/RunLengthEncoder.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// The pointer goes into the string's own buffer, so it holds only while the string lives
// unchanged. Sizes are passed beside it because the data may contain zero bytes.
const BYTE* Bytes(const std::string& s)
{
    return reinterpret_cast<const BYTE*>(s.data());
}

// Pixels of a frame in the layout of the image flags, with runs and noise so
// that both run and copy commands are written.
std::vector<BYTE> FramePixels(DWORD flags, int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    const int bpp = ImageBytesPerPixel(flags);
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * bpp);
    // Counted in pixels, not bytes: four pixels filled with the seed byte, then three of noise,
    // over and over. The period of 7 ignores row ends.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i / static_cast<std::size_t>(bpp)) % 7 < 4 ? static_cast<BYTE>(seed) : static_cast<BYTE>(random());
    if (bpp == 4 && !(flags & IMAGE_ALPHA)) {
        for (std::size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255; // what the reader writes for frames without alpha
    }
    // Indices must stay inside the 16 entries MakeSprite writes. Stepping by whole pixels reduces
    // only the first byte of each, so an alpha byte after the index keeps its full range.
    if (flags & (IMAGE_INLINE_PALETTE | IMAGE_NAMED_PALETTE)) {
        for (std::size_t i = 0; i < pixels.size(); i += static_cast<std::size_t>(bpp))
            pixels[i] %= 16;
    }
    return pixels;
}

// Builds the description that WritePps encodes. Palette name, delays and origin are filled in
// whatever the flags say, so a test picks what matters through the flags alone.
PpsSprite MakeSprite(BYTE coding, DWORD flags, int width, int height, int frames)
{
    PpsSprite sprite;
    sprite.coding = coding;
    sprite.flags = flags;
    sprite.width = static_cast<WORD>(width);
    sprite.height = static_cast<WORD>(height);
    sprite.colourKey = 3;
    if (flags & IMAGE_INLINE_PALETTE) {
        for (int i = 0; i < 16; ++i)
            sprite.palette.insert(sprite.palette.end(), { BYTE(i * 16), BYTE(255 - i), BYTE(i) });
    }
    sprite.paletteName = "table";
    for (int f = 0; f < frames; ++f) {
        PpsFrame frame;
        // Each frame has its own seed and delay (frame 2 gets 13 and 102), so frames read in the
        // wrong order or read twice would show up in the comparison.
        frame.pixels = FramePixels(flags, width, height, 11u + static_cast<unsigned>(f));
        frame.delay = 100u + static_cast<DWORD>(f);
        // Alternates by frame, so a sprite of two or more frames carries both settings.
        frame.zlibColourPlane = f % 2 == 1;
        sprite.frames.push_back(std::move(frame));
    }
    // A negative value shows that the origin is read back as signed.
    sprite.originX = -3;
    sprite.originY = 0x1234;
    return sprite;
}

TEST(PpsReader, RoundTripsEveryCodingAndLayout)
{
    const DWORD layouts[] = {
        0,
        IMAGE_ALPHA,
        IMAGE_INLINE_PALETTE,
        IMAGE_INLINE_PALETTE | IMAGE_ALPHA,
        IMAGE_NAMED_PALETTE,
        IMAGE_NAMED_PALETTE | IMAGE_ALPHA | IMAGE_COLOUR_KEY,
    };
    for (BYTE coding : { PPS_CODING_RAW, PPS_CODING_RLE, PPS_CODING_RLE_ZLIB, PPS_CODING_ZLIB, PPS_CODING_MIXED }) {
        for (DWORD layout : layouts) {
            const DWORD flags = layout | IMAGE_DELAYS | IMAGE_ORIGIN;
            const PpsSprite sprite = MakeSprite(coding, flags, 70, 9, 3); // rows of 70 force long commands
            const std::string file = WritePps(sprite);
            ImageRecord image;
            image.id = 77;
            const DWORD size = LoadPpsImage(Bytes(file), file.size(), image);
            // Names the coding and flags in any failure below, which the nested loops would
            // otherwise leave unclear.
            SCOPED_TRACE(testing::Message() << "coding " << int(coding) << " flags " << flags);
            ASSERT_EQ(size, 70u * 9u * 3u * static_cast<unsigned>(ImageBytesPerPixel(flags)));
            EXPECT_EQ(image.id, 77u);
            EXPECT_EQ(image.width, 70);
            EXPECT_EQ(image.height, 9);
            EXPECT_EQ(image.frameCount, 3);
            EXPECT_EQ(image.flags, flags);
            // The record keeps all frames in one buffer, one after another in file order.
            std::vector<BYTE> expected;
            for (const PpsFrame& f : sprite.frames)
                expected.insert(expected.end(), f.pixels.begin(), f.pixels.end());
            EXPECT_EQ(image.pixels, expected);
            EXPECT_EQ(image.delays, (std::vector<DWORD> { 100, 101, 102 }));
            EXPECT_EQ(image.originX, -3);
            EXPECT_EQ(image.originY, 0x1234);
            if (layout & IMAGE_NAMED_PALETTE) {
                EXPECT_EQ(image.paletteName, "table");
                // Without the key flag a named palette gets 256, one above the largest byte index,
                // so no pixel can match it.
                EXPECT_EQ(image.colourKey, (layout & IMAGE_COLOUR_KEY) ? 3u : 256u);
                EXPECT_EQ(image.Palette(), nullptr); // until the global palette is attached
            } else if (layout & IMAGE_INLINE_PALETTE) {
                EXPECT_EQ(image.ownPalette, sprite.palette);
                EXPECT_EQ(image.PaletteEntries(), 16);
                EXPECT_EQ(image.colourKey, 3u); // kept without the key flag
            }
        }
    }
}

// An unknown coding is not an error: the load still reports the full size, 4 x 4 pixels x 4 bytes
// x 2 frames = 128, and the buffer stays zeroed.
TEST(PpsReader, CodingsThatDecodeNothingLeaveZeroPixels)
{
    for (BYTE coding : { BYTE(0), PPS_CODING_NONE, BYTE(7), BYTE(255) }) {
        PpsSprite sprite = MakeSprite(coding, IMAGE_ALPHA, 4, 4, 2);
        const std::string file = WritePps(sprite);
        ImageRecord image;
        ASSERT_EQ(LoadPpsImage(Bytes(file), file.size(), image), 4u * 4u * 4u * 2u) << int(coding);
        EXPECT_EQ(image.pixels, std::vector<BYTE>(128, 0));
    }
}

TEST(PpsReader, FramesWithoutAlphaGetAlpha255)
{
    PpsSprite sprite = MakeSprite(PPS_CODING_RLE, 0, 5, 5, 1);
    const std::string file = WritePps(sprite);
    ImageRecord image;
    // Must come first: with an empty pixel buffer the loop below would check nothing and pass.
    ASSERT_NE(LoadPpsImage(Bytes(file), file.size(), image), 0u);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        ASSERT_EQ(image.pixels[i], 255);
}

TEST(PpsReader, NoFramesAndOriginRightAfterThePalette)
{
    PpsSprite sprite = MakeSprite(PPS_CODING_RLE, IMAGE_ORIGIN | IMAGE_INLINE_PALETTE, 3, 3, 0);
    std::string file = WritePps(sprite);
    // Header 32, palette 16 entries of 3 bytes, origin 4.
    ASSERT_EQ(file.size(), 32u + 48u + 4u);
    // Both halves are little-endian and y comes before x: 34 12 reads as originY 0x1234, 78 56 as
    // originX 0x5678.
    file.replace(file.size() - 4, 4, "\x34\x12\x78\x56", 4);
    ImageRecord image;
    image.id = 5;
    EXPECT_EQ(LoadPpsImage(Bytes(file), file.size(), image), 0u); // nothing decoded: size 0
    EXPECT_EQ(image.originX, 0x5678);
    EXPECT_EQ(image.originY, 0x1234);
}

TEST(PpsReader, EmptyFramesDecodeNothing)
{
    // Frames of width 0 (found by the fuzzer): nothing to decode into, for every coding.
    for (BYTE coding = 1; coding <= 6; ++coding) {
        PpsSprite sprite = MakeSprite(coding, IMAGE_ALPHA, 0, 3, 2);
        const std::string file = WritePps(sprite);
        ImageRecord image;
        EXPECT_EQ(LoadPpsImage(Bytes(file), file.size(), image), 0u) << int(coding);
        // A refused file also returns 0, so the frame count is what shows that this one was
        // accepted.
        EXPECT_EQ(image.frameCount, 2) << int(coding);
    }
}

// Each case damages its own copy of one good file, or describes a bad sprite to the writer. A
// refusal must return 0 and leave the caller's record as it was.
TEST(PpsReader, BadFilesAreRefusedAndLeaveTheRecord)
{
    const PpsSprite good = MakeSprite(PPS_CODING_RLE, IMAGE_ALPHA | IMAGE_ORIGIN, 6, 4, 2);
    const std::string file = WritePps(good);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({ "magic", "ppx" + file.substr(3) });
    cases.push_back({ "empty", "" });
    cases.push_back({ "header cut", file.substr(0, 20) });
    // The cut at 40 ends 8 bytes into the first frame's 20-byte header, since this sprite has no
    // palette after its 32-byte header.
    for (std::size_t cut : { std::size_t { 40 }, file.size() / 2, file.size() - 1 })
        cases.push_back({ "cut short", file.substr(0, cut) });
    {
        std::string b = file;
        b[20] = static_cast<char>(b[20] + 4); // decoded size does not match the dimensions
        cases.push_back({ "decoded size", b });
    }
    {
        std::string b = file;
        b[10] = 7; // width no longer matches the frames
        cases.push_back({ "width", b });
    }
    {
        std::string b = file;
        b[32 + 8] = static_cast<char>(0xFF); // first part size beyond the data
        b[32 + 9] = static_cast<char>(0xFF);
        cases.push_back({ "part size", b });
    }
    {
        std::string b = file;
        b[32] = 0; // frame flags without alpha on an alpha image
        cases.push_back({ "frame flags", b });
    }
    {
        PpsSprite big = good;
        // Each side fits a WORD, but one frame would take 60000 x 60000 x 4 = 14.4 billion bytes,
        // more than 32 bits can count. The file itself holds only the small frames.
        big.width = 60000;
        big.height = 60000;
        cases.push_back({ "too large", WritePps(big) });
    }
    {
        PpsSprite palette = MakeSprite(PPS_CODING_RLE, IMAGE_INLINE_PALETTE, 2, 2, 1);
        // Overrides the count written to the file; the palette itself still has 16 entries. A byte
        // index reaches 256 at most.
        palette.paletteCount = 300;
        cases.push_back({ "palette count", WritePps(palette) });
    }
    {
        // A run longer than the plane.
        PpsSprite run = MakeSprite(PPS_CODING_RAW, IMAGE_INLINE_PALETTE, 2, 2, 1);
        std::string b = WritePps(run);
        ImageRecord ok;
        // Proves the file good before it is patched, so the refusal comes from the new coding and
        // run command, not from the sprite.
        ASSERT_NE(LoadPpsImage(Bytes(b), b.size(), ok), 0u);
        b[3] = static_cast<char>(PPS_CODING_RLE);
        // Header, palette and frame header come before the first plane's data, which puts it at
        // offset 100.
        const std::size_t data = 32 + 48 + 20;
        b[data] = static_cast<char>(10 << 2); // short run of 10 into a plane of 4
        b[data + 1] = 1;
        cases.push_back({ "run past the plane", b });
    }
    {
        std::string b = file;
        b[1] = 'q';
        cases.push_back({ "magic middle byte", b });
    }
    for (const Case& c : cases) {
        ImageRecord image;
        image.id = 9;
        // A marker that no case's file holds as its width, so a loader that wrote the header
        // fields before refusing would be caught.
        image.width = 1;
        EXPECT_EQ(LoadPpsImage(Bytes(c.bytes), c.bytes.size(), image), 0u) << c.name;
        EXPECT_EQ(image.width, 1) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

// The low two bits of a command choose short run, short copy, long run or long copy (0 to 3); the
// upper six are the count n. Long commands add a byte h and count n + 64 * h, so (1 << 2) | 2
// followed by 1 gives 65. A run is followed by one element, a copy by all of its elements.
TEST(PpsPlanes, RunLengthCommands)
{
    struct Case {
        std::vector<BYTE> code;
        int element;
        std::vector<BYTE> out;
        bool ok;
    } cases[] = {
        { { 3 << 2, 9 }, 1, { 9, 9, 9 }, true }, // short run
        { { (2 << 2) | 1, 5, 6 }, 1, { 5, 6 }, true }, // short copy
        { { 2, 0, 7 }, 1, {}, true }, // long run of 0: 3 bytes, nothing written
        { { 2, 0, 1, 2, 3 }, 3, {}, true }, // the same with 3-byte elements: 5 bytes
        { { (1 << 2) | 2, 1, 4 }, 1, std::vector<BYTE>(65, 4), true }, // long run of 65
        { { 3, 0 }, 1, {}, true }, // long copy of 0
        { { (1 << 2) | 3, 0, 8 }, 1, { 8 }, true }, { { 1 << 2, 1, 2, 3 }, 3, { 1, 2, 3 }, true },
        { { 0 }, 1, {}, false }, // run without its element
        { { 2 }, 1, {}, false }, // long command without h
        { { (3 << 2) | 1, 1, 2 }, 1, {}, false }, // copy past the source
        { { 2, 2, 1 }, 1, {}, false }, // long run of 128 past the capacity
    };
    for (const Case& c : cases) {
        // The filler shows where writing stopped: the byte just after the expected output must
        // still be 0xEE.
        std::vector<BYTE> out(100, 0xEE);
        const bool ok = DecodeRunLength(c.code.data(), c.code.size(), out.data(), 100, c.element);
        EXPECT_EQ(ok, c.ok);
        // After a failure the buffer's contents are left unchecked, so callers have no promise
        // about them.
        if (ok) {
            EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + static_cast<long>(c.out.size())), c.out);
            EXPECT_EQ(out[c.out.size()], 0xEE);
        }
    }
}

TEST(PpsPlanes, EncoderRoundTripsLongRunsAndCopies)
{
    std::vector<BYTE> data;
    // A long run reaches 63 + 64 * 255 = 16383 at most, so the encoder has to split this one.
    data.insert(data.end(), 20000, 7); // longer than one long run
    for (int i = 0; i < 20000; ++i)
        data.push_back(static_cast<BYTE>(i * 31 + (i >> 3)));
    data.insert(data.end(), { 1, 1, 2, 2, 2 });
    const std::string code = EncodeRunLength(data.data(), data.size(), 1);
    std::vector<BYTE> out(data.size());
    ASSERT_TRUE(DecodeRunLength(Bytes(code), code.size(), out.data(), out.size(), 1));
    EXPECT_EQ(out, data);
    // With room for one byte less than the data, the decoder must refuse rather than return a
    // shortened result.
    EXPECT_FALSE(DecodeRunLength(Bytes(code), code.size(), out.data(), out.size() - 1, 1));
}

TEST(ColorTable, QuadFilesAndNearestEntry)
{
    // Five entries of three bytes; entries 1 and 3 are the same red, to test which one wins.
    std::vector<BYTE> entries { 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 0, 0, 10, 10, 10 };
    const std::string quad = WriteQuad("global", entries);
    CColorTable table;
    ASSERT_TRUE(table.LoadFromQuad(Bytes(quad), quad.size()));
    EXPECT_EQ(table.Name(), "global");
    EXPECT_EQ(table.Count(), 5u);
    EXPECT_EQ(table.Entries()[3], 255);
    EXPECT_EQ(table.FindNearest(RGB(255, 0, 0)), 1); // the first exact entry
    EXPECT_EQ(table.FindNearest(RGB(0, 250, 0)), 2);
    EXPECT_EQ(table.FindNearest(RGB(5, 5, 5)), 0); // equal distance: the lower index
    // Entry 4 (10, 10, 10) is nearer than black, yet 0 comes back: it is the fallback when no
    // distance is under the limit. The distance is not a plain sum of squares, which would be only
    // 3 * 118 * 118 = 41772 here.
    EXPECT_EQ(table.FindNearest(RGB(128, 128, 128)), 0); // nothing below 1,000,000

    // Holds a name and two entries, so that each refused load can be seen to leave the table as it
    // was.
    CColorTable kept;
    kept.Set(entries.data(), 2, "kept");
    EXPECT_FALSE(kept.LoadFromQuad(nullptr, 0));
    EXPECT_FALSE(kept.LoadFromQuad(Bytes(quad), 33));
    EXPECT_FALSE(kept.LoadFromQuad(Bytes(quad), quad.size() - 1));
    // One entry over the limit makes the loader refuse the file, whereas Set below cuts 300
    // entries down to 256.
    std::string tooMany = WriteQuad("big", std::vector<BYTE>(257 * 3, 1));
    EXPECT_FALSE(kept.LoadFromQuad(Bytes(tooMany), tooMany.size()));
    EXPECT_EQ(kept.Name(), "kept");
    EXPECT_EQ(kept.Count(), 2u);

    CColorTable empty;
    // An empty table also answers 0, so the result alone does not prove that such an entry exists.
    EXPECT_EQ(empty.FindNearest(RGB(1, 2, 3)), 0);
    const std::vector<BYTE> many(300 * 3, 5);
    empty.Set(many.data(), 300, "0123456789012345678901234567890123456789");
    EXPECT_EQ(empty.Count(), 256u);
    // The 40-character name is cut to 31.
    EXPECT_EQ(empty.Name().size(), 31u);
}

} // namespace
