// Every format written by the asset maker's writers and read back through
// the real decoders: sizes, layout, palette and every pixel, rows counted
// from the bottom as the image loader reads them.
#include "platform/image/Picture.h"
#include "tests/platform/image/TestPictures.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::ImageFormat;
using platform::Picture;

// Writes a known picture in one format, decodes the file and compares the result with the source
// pixel by pixel. A table of cases holds the writer call, the source and what the decoded picture
// should report, and one loop runs them. Separate tests cover a transparent palette index,
// animation, and formats or extensions that must be refused. Sources count rows from the top and
// the decoded picture from the bottom, so comparisons turn y round.
struct RoundTrip {
    const char* name;
    // Runs only inside the test loop, after the trace names the case. The lambdas capture by
    // value, so they stay valid once the locals of Cases() are gone.
    std::function<std::string()> write;
    ImageFormat format;
    // What the decoded file must look like, which may differ from the picture's default colours
    // where the format cannot hold them.
    WriterImage source;
    bool indexed;
    // Can be set along with indexed: ico8 has a palette, and its mask supplies the alpha.
    bool alpha;
    // For tiffalpha it is 1, since multiplying by alpha and dividing again rounds; bmp16 has 7,
    // the most that three lost low bits can add.
    int tolerance; // per channel; 0 for the lossless formats
    bool premultiplied = false; // stored multiplied by alpha: a clear pixel has no colour
};

// To cover another layout, add a row here; the test loop needs no change unless the format loses
// something new.
std::vector<RoundTrip> Cases()
{
    const WriterImage colour = TrueColourPicture();
    const WriterImage withAlpha = TrueColourPicture(5, 3, true);
    const WriterImage indexed = IndexedPicture();
    const WriterImage sixteen = IndexedPicture(7, 3, 16);
    const WriterImage two = IndexedPicture(9, 3, 2);
    // Clearing the low three bits first, as in 50 becoming 48, leaves only the reader's widening
    // from 5 to 8 bits to tolerate.
    WriterImage onBits = colour;
    for (DWORD& c : onBits.colours) // 5 bits a channel survive a 16-bit bitmap whole
        c = (c & 0xFFF8F8F8u);
    // A wireless bitmap stores no colours, so the source takes black for 0 and white for 1 to make
    // the colour comparison meaningful.
    WriterImage mono = two;
    mono.palette = { RGB(0, 0, 0), RGB(255, 255, 255) };
    // Uses all 256 indices, wrapping to 0 at x = 256. Neighbouring pixels always differ, so a row
    // of 300 is too long for one literal packet in the run-length codings.
    WriterImage large = IndexedPicture(300, 4, 256);
    return {
        { "bmp24", [=] { return WriteBmp(colour, 24); }, ImageFormat::Bmp, colour, false, false, 0 },
        { "bmp32", [=] { return WriteBmp(colour, 32); }, ImageFormat::Bmp, colour, false, false, 0 },
        { "bmp16", [=] { return WriteBmp(onBits, 16); }, ImageFormat::Bmp, onBits, false, false, 7 },
        { "bmp8", [=] { return WriteBmp(indexed, 8); }, ImageFormat::Bmp, indexed, true, false, 0 },
        { "bmp8rle", [=] { return WriteBmp(large, 8, true); }, ImageFormat::Bmp, large, true, false, 0 },
        { "bmp4", [=] { return WriteBmp(sixteen, 4); }, ImageFormat::Bmp, sixteen, true, false, 0 },
        { "bmp1", [=] { return WriteBmp(two, 1); }, ImageFormat::Bmp, two, true, false, 0 },
        { "ico32", [=] { return WriteIco(withAlpha, 32); }, ImageFormat::Ico, withAlpha, false, true, 0 },
        { "ico8", [=] { return WriteIco(indexed, 8); }, ImageFormat::Ico, indexed, true, true, 0 },
        { "icopng", [=] { return WriteIco(withAlpha, 32, true); }, ImageFormat::Ico, withAlpha, false, true, 0 },
        { "tga24", [=] { return WriteTga(colour, false); }, ImageFormat::Tga, colour, false, false, 0 },
        { "tga32rle", [=] { return WriteTga(withAlpha, true); }, ImageFormat::Tga, withAlpha, false, true, 0 },
        { "tga8top", [=] { return WriteTga(indexed, false, true); }, ImageFormat::Tga, indexed, true, false, 0 },
        { "tga8rle", [=] { return WriteTga(large, true); }, ImageFormat::Tga, large, true, false, 0 },
        { "wbmp", [=] { return WriteWbmp(mono); }, ImageFormat::Wbmp, mono, true, false, 0 },
        { "pcx8", [=] { return WritePcx(large); }, ImageFormat::Pcx, large, true, false, 0 },
        { "pcx24", [=] { return WritePcx(colour); }, ImageFormat::Pcx, colour, false, false, 0 },
        { "png24", [=] { return WritePng(colour); }, ImageFormat::Png, colour, false, false, 0 },
        { "png32", [=] { return WritePng(withAlpha); }, ImageFormat::Png, withAlpha, false, true, 0 },
        { "png8", [=] { return WritePng(indexed); }, ImageFormat::Png, indexed, true, false, 0 },
        { "gif", [=] { return WriteGif({ indexed }); }, ImageFormat::Gif, indexed, true, false, 0 },
        { "tiff", [=] { return WriteTiff(colour); }, ImageFormat::Tiff, colour, false, false, 0 },
        { "tiffalpha", [=] { return WriteTiff(withAlpha); }, ImageFormat::Tiff, withAlpha, false, true, 1, true },
        { "jpeg", [=] { return WriteJpeg(SmoothPicture(16, 16), 95); }, ImageFormat::Jpeg, SmoothPicture(16, 16), false,
            false, 12 },
    };
}

TEST(PictureRoundTrip, EveryFormatDecodesWhatItsWriterWrote)
{
    for (const RoundTrip& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string file = c.write();
        ASSERT_FALSE(file.empty());
        Picture picture;
        ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(file.data()), file.size(), c.format));
        const WriterImage& s = c.source;
        ASSERT_EQ(picture.GetWidth(), static_cast<DWORD>(s.width));
        ASSERT_EQ(picture.GetHeight(), static_cast<DWORD>(s.height));
        // A still picture reports 0 frames, not 1; the three-frame GIF below reports 3.
        EXPECT_EQ(picture.GetNumFrames(), 0);
        EXPECT_EQ(picture.AlphaIsValid(), c.alpha);
        EXPECT_EQ(picture.GetPaletteSize() != 0, c.indexed);
        // These formats need not keep the source's entry count: a GIF table is a power of two, so
        // 7 entries take a table of 8.
        if (c.indexed && c.format != ImageFormat::Wbmp && c.format != ImageFormat::Pcx
            && c.format != ImageFormat::Gif) {
            // The size is in bytes, four to an entry: 7 entries give 28.
            EXPECT_EQ(picture.GetPaletteSize(), s.palette.size() * 4);
        }
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const DWORD want = s.ColourAt(x, y);
                // With a height of 3, source row 0 is picture row 2.
                const long bottomY = s.height - 1 - y;
                const platform::RgbQuad got = picture.GetPixelColor(x, bottomY);
                if (c.premultiplied && (want >> 24) == 0)
                    continue; // its colour went with its alpha
                // Both sides are int, so a channel that comes out too low gives a negative
                // difference instead of wrapping round.
                ASSERT_LE(std::abs(got.red - static_cast<int>((want >> 16) & 0xFF)), c.tolerance) << x << "," << y;
                ASSERT_LE(std::abs(got.green - static_cast<int>((want >> 8) & 0xFF)), c.tolerance) << x << "," << y;
                ASSERT_LE(std::abs(got.blue - static_cast<int>(want & 0xFF)), c.tolerance) << x << "," << y;
                // Two-colour pictures are judged by colour alone, so the order of their two
                // entries is left open.
                if (c.indexed && s.Indexed() && s.palette.size() > 2) {
                    ASSERT_EQ(picture.GetPixelIndex(x, bottomY), s.indices[static_cast<std::size_t>(y) * s.width + x]);
                }
                if (c.alpha && !s.Indexed()) {
                    const int a = static_cast<int>(want >> 24);
                    // An icon's mask keeps only whether a pixel shows.
                    ASSERT_EQ(picture.AlphaGet(x, bottomY), a) << x << "," << y;
                }
                // Only ico8 gets here. Its source has no alpha of its own, so every pixel must
                // show fully.
                if (c.alpha && s.Indexed()) {
                    ASSERT_EQ(picture.AlphaGet(x, bottomY), 255);
                }
            }
        }
    }
}

// Transparency in a palette PNG must come back as an index, with no alpha plane made from it.
TEST(PictureRoundTrip, IndexedPngKeepsItsTransparentIndex)
{
    WriterImage image = IndexedPicture(4, 4, 5);
    image.transIndex = 3;
    const std::string file = WritePng(image);
    Picture picture;
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(file.data()), file.size(), ImageFormat::Png));
    EXPECT_EQ(picture.GetPaletteSize(), 5u * 4);
    EXPECT_EQ(picture.GetTransIndex(), 3);
    EXPECT_FALSE(picture.AlphaIsValid());
    EXPECT_EQ(picture.GetTransColor(), picture.GetPaletteColor(3));
}

// Index 3 is transparent, so a later frame's 3 must let the earlier pixel show. The top row should
// read 0 1 2 3, then 1 1 2 3, then 1 2 2 3.
TEST(PictureRoundTrip, AnimatedGifShowsEachFrameOverTheOnesBefore)
{
    WriterImage first = IndexedPicture(4, 2, 4);
    first.transIndex = 3;
    first.delay = 7;
    WriterImage second = first;
    second.delay = 25;
    // The second frame is clear but for its first pixel.
    std::fill(second.indices.begin(), second.indices.end(), BYTE { 3 });
    second.indices[0] = 1;
    WriterImage third = second;
    third.delay = 0;
    // Copied from the second frame, so its first pixel must be made clear again; the 1 seen there
    // then has to come from the frame before.
    third.indices[0] = 3;
    third.indices[1] = 2;
    const std::string file = WriteGif({ first, second, third });
    Picture picture;
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(file.data()), file.size(), ImageFormat::Gif));
    ASSERT_EQ(picture.GetNumFrames(), 3);
    EXPECT_EQ(picture.GetTransIndex(), 3);
    const DWORD delays[3] = { 7, 25, 0 };
    for (long f = 0; f < 3; ++f) {
        picture.SetFrame(f);
        EXPECT_EQ(picture.GetFrameDelay(), delays[f]);
        EXPECT_EQ(picture.GetWidth(), 4u);
        // The top row (y 1 from the bottom): the pixels drawn so far.
        for (int x = 0; x < 4; ++x) {
            // At x = 3 this is the transparent index itself: no frame draws there, so 3 remains.
            BYTE want = first.indices[static_cast<std::size_t>(x)];
            if (f >= 1 && x == 0)
                want = 1;
            if (f >= 2 && x == 1)
                want = 2;
            EXPECT_EQ(picture.GetPixelIndex(x, 1), want) << "frame " << f << " x " << x;
        }
    }
}

TEST(PictureRoundTrip, FormatsWithoutADecoderAndUnknownExtensionsFail)
{
    const std::string png = WritePng(TrueColourPicture());
    Picture picture;
    // The bytes are a PNG from the writer, so the refusal has to come from the format asked for.
    for (ImageFormat format : { ImageFormat::Mng, ImageFormat::Wmf, ImageFormat::Unknown })
        EXPECT_FALSE(picture.Decode(reinterpret_cast<const BYTE*>(png.data()), png.size(), format));
    EXPECT_EQ(platform::FormatFromExtension(".png"), ImageFormat::Png);
    EXPECT_EQ(platform::FormatFromExtension(".wbmp"), ImageFormat::Wbmp);
    // Pins the exact spellings accepted: teaching the lookup this one or ".tiff" fails the test.
    EXPECT_EQ(platform::FormatFromExtension(".jpeg"), ImageFormat::Unknown);
    EXPECT_EQ(platform::FormatFromExtension(".tiff"), ImageFormat::Unknown);
}

} // namespace
