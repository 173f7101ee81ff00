// Our own readers against files whose headers, strides, runs or palette
// indices disagree with their bytes: each is refused, none reads past the
// data or allocates for sizes the data cannot hold. Also the layouts the
// writers do not make (top-down and core-header bitmaps, 4-bit runs,
// right-to-left Targa, planar and one-bit PC Paintbrush files).
#include "platform/image/ImageReaders.h"
#include "tests/platform/image/TestPictures.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::ImageFormat;
using platform::Picture;

void Put16(std::string& s, std::size_t at, unsigned v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, std::size_t at, std::uint32_t v)
{
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

bool Decodes(const std::string& file, ImageFormat format)
{
    Picture picture;
    return picture.Decode(reinterpret_cast<const BYTE*>(file.data()), file.size(), format);
}

struct BadFile {
    const char* what;
    std::function<void(std::string&)> spoil;
};

void ExpectAllRefused(const std::string& good, ImageFormat format, const std::vector<BadFile>& cases)
{
    ASSERT_TRUE(Decodes(good, format));
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = good;
        c.spoil(file);
        EXPECT_FALSE(Decodes(file, format));
    }
    // Every cut of the file is refused or read within its bytes.
    for (std::size_t n = 0; n < good.size(); ++n)
        Decodes(good.substr(0, n), format);
}

TEST(OwnReaders, BitmapHeadersAndBitsAreCheckedAgainstTheData)
{
    const std::string bmp8 = WriteBmp(IndexedPicture(5, 3, 7), 8);
    // File header 14, info header 40 from 14, colour table from 54, bits at 14 + 40 + 28.
    ExpectAllRefused(bmp8, ImageFormat::Bmp,
        {
            { "magic", [](std::string& s) { s[0] = 'X'; } },
            { "bits past the end", [](std::string& s) { Put32(s, 10, static_cast<std::uint32_t>(s.size() + 1)); } },
            { "header size", [](std::string& s) { Put32(s, 14, 39); } },
            { "zero width", [](std::string& s) { Put32(s, 18, 0); } },
            { "zero height", [](std::string& s) { Put32(s, 22, 0); } },
            { "bit count 3", [](std::string& s) { Put16(s, 28, 3); } },
            { "unknown coding", [](std::string& s) { Put32(s, 30, 4); } },
            { "run length at 24 bits", [](std::string& s) { Put16(s, 28, 24), Put32(s, 30, 1); } },
            { "more colours than 8 bits hold", [](std::string& s) { Put32(s, 46, 257); } },
            { "index beyond the table", [](std::string& s) { Put32(s, 46, 2); } },
            { "rows beyond the data", [](std::string& s) { Put32(s, 22, 4); } },
            { "huge picture", [](std::string& s) { Put32(s, 18, 60000), Put32(s, 22, 60000); } },
        });
    const std::string bmp24 = WriteBmp(TrueColourPicture(), 24);
    ExpectAllRefused(bmp24, ImageFormat::Bmp,
        {
            { "split bit-field mask",
                [](std::string& s) {
                    Put16(s, 28, 32), Put32(s, 30, 3);
                    Put32(s, 54, 0x00FF00FF); // masks after the header
                } },
            { "short rows", [](std::string& s) { s.resize(s.size() - 1); } },
        });
    // Run-length 8-bit runs naming an entry beyond the table are refused too.
    std::string rle = WriteBmp(IndexedPicture(6, 2, 4), 8, true);
    ASSERT_TRUE(Decodes(rle, ImageFormat::Bmp));
    const std::size_t bits = 14 + 40 + 4 * 4;
    rle[bits + 1] = 9;
    EXPECT_FALSE(Decodes(rle, ImageFormat::Bmp));
}

// A bitmap built by hand: the info header (or the 12-byte core header), a
// table and the bits as given.
std::string HandBitmap(int headerSize, std::int32_t width, std::int32_t height, int bits, std::uint32_t coding,
    const std::vector<BYTE>& table, const std::string& body)
{
    const int entryBytes = headerSize == 12 ? 3 : 4;
    std::string s(14 + static_cast<std::size_t>(headerSize), '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 10, static_cast<std::uint32_t>(14 + headerSize + table.size()));
    Put32(s, 14, static_cast<std::uint32_t>(headerSize));
    if (headerSize == 12) {
        Put16(s, 18, static_cast<unsigned>(width));
        Put16(s, 20, static_cast<unsigned>(height));
        Put16(s, 22, 1);
        Put16(s, 24, static_cast<unsigned>(bits));
    } else {
        Put32(s, 18, static_cast<std::uint32_t>(width));
        Put32(s, 22, static_cast<std::uint32_t>(height));
        Put16(s, 26, 1);
        Put16(s, 28, static_cast<unsigned>(bits));
        Put32(s, 30, coding);
        Put32(s, 46, static_cast<std::uint32_t>(table.size() / static_cast<std::size_t>(entryBytes)));
    }
    s.append(table.begin(), table.end());
    return s + body;
}

TEST(OwnReaders, BitmapLayoutsBeyondTheWritersOnes)
{
    const std::vector<BYTE> table4 = { 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0 }; // black, white, red
    Picture picture;
    // Top-down (negative height): the first stored row is the top one.
    const std::string topDown = HandBitmap(40, 2, -2, 8, 0, table4, std::string("\x00\x01\x00\x00\x02\x02\x00\x00", 8));
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(topDown.data()), topDown.size(), ImageFormat::Bmp));
    EXPECT_EQ(picture.GetPixelIndex(1, 1), 1); // top row, counted from the bottom
    EXPECT_EQ(picture.GetPixelIndex(0, 0), 2);
    // Core header with three-byte entries.
    const std::string core = HandBitmap(12, 2, 1, 8, 0, { 1, 2, 3, 4, 5, 6 }, std::string("\x01\x00\x00\x00", 4));
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(core.data()), core.size(), ImageFormat::Bmp));
    EXPECT_EQ(picture.GetPaletteSize(), 2u * 4);
    EXPECT_EQ(picture.GetPixelColor(0, 0), (platform::RgbQuad { 4, 5, 6, 0 }));
    // 4-bit runs: 5 pixels alternating 1 and 2, end of line, a literal of 3, end of bitmap.
    const std::string rle4
        = HandBitmap(40, 5, 2, 4, 2, table4, std::string("\x05\x12\x00\x00\x00\x03\x21\x00\x00\x01", 10));
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(rle4.data()), rle4.size(), ImageFormat::Bmp));
    EXPECT_EQ(picture.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(picture.GetPixelIndex(1, 0), 2);
    EXPECT_EQ(picture.GetPixelIndex(4, 0), 1);
    EXPECT_EQ(picture.GetPixelIndex(0, 1), 2);
    EXPECT_EQ(picture.GetPixelIndex(1, 1), 1);
    EXPECT_EQ(picture.GetPixelIndex(3, 1), 0); // never written
    // 5-6-5 bit fields.
    std::string fields = HandBitmap(
        40, 1, 1, 16, 3, { 0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0 }, std::string("\x1F\xF8\x00\x00", 4));
    Put32(fields, 46, 0); // the masks are no colour table
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(fields.data()), fields.size(), ImageFormat::Bmp));
    EXPECT_EQ(picture.GetPixelColor(0, 0), (platform::RgbQuad { 255, 0, 255, 0 }));
}

TEST(OwnReaders, IconDirectoriesAreChecked)
{
    const std::string ico = WriteIco(TrueColourPicture(5, 3, true), 32);
    ExpectAllRefused(ico, ImageFormat::Ico,
        {
            { "reserved word", [](std::string& s) { s[0] = 1; } },
            { "neither icon nor cursor", [](std::string& s) { s[2] = 3; } },
            { "no images", [](std::string& s) { s[4] = 0; } },
            { "image past the end", [](std::string& s) { Put32(s, 18, static_cast<std::uint32_t>(s.size())); } },
            { "size past the end", [](std::string& s) { Put32(s, 14, static_cast<std::uint32_t>(s.size())); } },
            { "odd bitmap height", [](std::string& s) { Put32(s, 22 + 8, 1); } },
        });
}

TEST(OwnReaders, TargaHeadersMapsAndRunsAreChecked)
{
    const std::string mapped = WriteTga(IndexedPicture(5, 3, 7), true);
    // Header 18 bytes: map first at 3, map length at 5, entry bits at 7, pixel bits at 16.
    ExpectAllRefused(mapped, ImageFormat::Tga,
        {
            { "image type 4", [](std::string& s) { s[2] = 4; } },
            { "map type 2", [](std::string& s) { s[1] = 2; } },
            { "map entry bits 8", [](std::string& s) { s[7] = 8; } },
            { "map longer than the file", [](std::string& s) { Put16(s, 5, 4000); } },
            { "indices above the map", [](std::string& s) { Put16(s, 5, 2); } },
            { "indices below the first entry", [](std::string& s) { Put16(s, 3, 1); } },
            { "16-bit indices", [](std::string& s) { s[16] = 16; } },
            { "a run past the picture", [](std::string& s) { s[18 + 7 * 3] = static_cast<char>(0xFF); } },
            { "zero width", [](std::string& s) { Put16(s, 12, 0); } },
        });
    const std::string colour = WriteTga(TrueColourPicture(), false);
    ExpectAllRefused(colour, ImageFormat::Tga,
        {
            { "pixel bits 20", [](std::string& s) { s[16] = 20; } },
            { "short pixels", [](std::string& s) { s.resize(s.size() - 1); } },
            { "huge picture", [](std::string& s) { Put16(s, 12, 60000), Put16(s, 14, 60000); } },
        });
    // Right to left: the first stored pixel is the bottom row's last.
    std::string flipped = colour;
    flipped[17] = 0x10;
    Picture picture;
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(flipped.data()), flipped.size(), ImageFormat::Tga));
    const WriterImage source = TrueColourPicture();
    const DWORD want = source.ColourAt(0, 2);
    EXPECT_EQ(picture.GetPixelColor(4, 0).red, static_cast<BYTE>(want >> 16));
}

TEST(OwnReaders, WirelessBitmapFieldsAreChecked)
{
    WriterImage mono = IndexedPicture(9, 3, 2);
    const std::string wbmp = WriteWbmp(mono);
    ExpectAllRefused(wbmp, ImageFormat::Wbmp,
        {
            { "type 1", [](std::string& s) { s[0] = 1; } },
            { "extension headers", [](std::string& s) { s[1] = static_cast<char>(0x80); } },
            { "endless width", [](std::string& s) { s.replace(2, 1, "\x81\x81\x81\x81\x01", 5); } },
            { "rows missing", [](std::string& s) { s.resize(s.size() - 1); } },
            { "zero height", [](std::string& s) { s[3] = 0; } },
        });
    // A two-byte width: 0x81 0x00 is 128.
    std::string wide("\0\0\x81\x00\x01", 5);
    wide += std::string(16, '\xFF');
    Picture picture;
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(wide.data()), wide.size(), ImageFormat::Wbmp));
    EXPECT_EQ(picture.GetWidth(), 128u);
    EXPECT_EQ(picture.GetPixelIndex(127, 0), 1);
}

TEST(OwnReaders, PaintbrushHeadersAndStreamsAreChecked)
{
    const std::string pcx = WritePcx(IndexedPicture(5, 3, 7));
    // Header: window at 4..11, planes at 65, bytes a line at 66.
    ExpectAllRefused(pcx, ImageFormat::Pcx,
        {
            { "maker byte", [](std::string& s) { s[0] = 0x0B; } },
            { "coding 2", [](std::string& s) { s[2] = 2; } },
            { "window turned round", [](std::string& s) { Put16(s, 4, 9); } },
            { "lines too short", [](std::string& s) { Put16(s, 66, 2); } },
            { "two planes", [](std::string& s) { s[65] = 2; } },
            { "three bits", [](std::string& s) { s[3] = 3; } },
            { "stream cut", [](std::string& s) { s.resize(128 + 2); } },
            { "huge window", [](std::string& s) { Put16(s, 8, 60000), Put16(s, 10, 60000); } },
        });
    // One bit in four planes: 16 colours from the header's table.
    std::string planar(128, '\0');
    planar[0] = 0x0A;
    planar[1] = 5;
    planar[2] = 0; // stored plainly
    planar[3] = 1;
    Put16(planar, 8, 7); // 8 x 1
    planar[65] = 4;
    Put16(planar, 66, 2);
    for (int i = 0; i < 16; ++i)
        planar[16 + 3 * i] = static_cast<char>(i * 16); // red = 16 x index
    planar += std::string("\x80\x00\x80\x00\x00\x00\x80\x00", 8); // pixel 0: planes 0, 1 and 3 -> index 11
    Picture picture;
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(planar.data()), planar.size(), ImageFormat::Pcx));
    EXPECT_EQ(picture.GetPixelIndex(0, 0), 11);
    EXPECT_EQ(picture.GetPixelColor(0, 0).red, 176);
    EXPECT_EQ(picture.GetPixelIndex(1, 0), 0);
}

} // namespace
