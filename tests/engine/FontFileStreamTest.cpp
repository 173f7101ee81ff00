// Faces read through the font's descriptor: the same glyphs as FreeType's own
// file access gives, bad files refused, and no font file mapped by the renderer.
#include "engine/text/FontFileStream.h"
#include "engine/text/FontMatch.h"
#include "engine/text/FreeTypeRasterizer.h"
#include "engine/text/MarkupTextRenderer.h"
#include "tests/engine/TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

// Declare it before the faces opened from it, so that it is destroyed after them: FT_Done_FreeType
// also discards the library's remaining faces, and a later FT_Done_Face would touch freed memory.
struct Library {
    FT_Library library = nullptr;
    Library() { EXPECT_EQ(FT_Init_FreeType(&library), 0); }
    ~Library() { FT_Done_FreeType(library); }
};

struct Face {
    FT_Face face = nullptr;
    ~Face()
    {
        // The face stays null when opening failed, and then there is nothing to close.
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

// The glyph's rendered coverage and its place, as the renderer takes them.
std::vector<int> Rendered(FT_Face face, FT_ULong code, int size)
{
    EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)), 0);
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the glyph for a missing character; both faces could render it alike and the
    // comparison would prove nothing.
    EXPECT_NE(index, 0u) << "character " << code;
    EXPECT_EQ(FT_Load_Glyph(face, index, FreeTypeRasterizer::kLoadFlags | FT_LOAD_RENDER), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // The place and size come first, so a glyph with equal pixels but another offset still
    // differs.
    std::vector<int> out { face->glyph->bitmap_left, face->glyph->bitmap_top, static_cast<int>(bitmap.width),
        static_cast<int>(bitmap.rows) };
    // Rows are pitch bytes apart, which may be more than the width. The cast to a signed type
    // keeps the product right for a negative pitch.
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
            out.push_back(bitmap.buffer[static_cast<std::ptrdiff_t>(y) * bitmap.pitch + x]);
    return out;
}

std::filesystem::path ScratchFile(const char* name)
{
    // The process id keeps test processes that run at the same time from sharing a file.
    return std::filesystem::temp_directory_path() / (std::string("font-stream-") + std::to_string(::getpid()) + name);
}

TEST(FontFileStream, GlyphsAreThoseOfTheMappedFile)
{
    struct Case {
        const char* face;
        FT_ULong code;
        int size;
    };
    // The CJK stand-in (a collection) and a Latin face, small and large sizes.
    const Case cases[] = { { "宋体", 0x786E, 12 }, { "宋体", 0x5B9A, 40 }, { "宋体", 'A', 16 },
        { "Arial", 'g', 12 }, { "Arial", 'W', 64 } };
    Library lib;
    for (const Case& c : cases) {
        const FontFile file = MatchFontFile(c.face, false, false);
        ASSERT_FALSE(file.path.empty()) << c.face;
        Face mapped;
        ASSERT_EQ(FT_New_Face(lib.library, file.path.c_str(), file.index, &mapped.face), 0);
        auto stream = FontFileStream::Open(file.path);
        ASSERT_NE(stream, nullptr) << file.path;
        // Declared after its stream and so closed before it, while the stream it reads through
        // still exists.
        Face streamed;
        ASSERT_EQ(stream->OpenFace(lib.library, file.index, &streamed.face), 0);
        EXPECT_EQ(streamed.face->num_glyphs, mapped.face->num_glyphs);
        EXPECT_EQ(Rendered(streamed.face, c.code, c.size), Rendered(mapped.face, c.code, c.size))
            << c.face << " " << c.code << " at " << c.size;
    }
}

TEST(FontFileStream, FilesThatAreNoFontAreRefused)
{
    const FontFile file = MatchFontFile("宋体", false, false);
    ASSERT_FALSE(file.path.empty());
    std::ifstream in(file.path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that 12, 300 and half the file are all real cuts, each longer than the last.
    ASSERT_GT(bytes.size(), 4096u);

    EXPECT_EQ(FontFileStream::Open(ScratchFile("-missing").string()), nullptr);
    EXPECT_EQ(FontFileStream::Open(std::filesystem::temp_directory_path().string()), nullptr);
    const auto empty = ScratchFile("-empty");
    std::ofstream(empty, std::ios::binary).close();
    EXPECT_EQ(FontFileStream::Open(empty.string()), nullptr);

    // A font cut short: its tables point past the end, which reads refuse.
    Library lib;
    for (const std::size_t keep : { std::size_t { 12 }, std::size_t { 300 }, bytes.size() / 2 }) {
        const auto cut = ScratchFile("-cut");
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(keep));
        auto stream = FontFileStream::Open(cut.string());
        // Open takes a cut file as long as it is not empty; the damage shows only when FreeType
        // reads the tables.
        ASSERT_NE(stream, nullptr);
        Face face;
        // Success and failure are both accepted from here on, so the glyph calls go unchecked: the
        // test is that a broken font does not bring the process down.
        if (stream->OpenFace(lib.library, file.index, &face.face) == 0) {
            // FreeType may take the header and fail at the glyph instead.
            FT_Set_Pixel_Sizes(face.face, 0, 16);
            const FT_UInt index = FT_Get_Char_Index(face.face, 0x786E);
            if (index != 0)
                FT_Load_Glyph(face.face, index, FT_LOAD_RENDER);
        }
        // The stream still has the file open here; on Linux the name goes at once and the data
        // when the descriptor closes.
        std::filesystem::remove(cut);
    }
    std::filesystem::remove(empty);
}

// How many of the process's mappings are of the file.
int MappingsOf(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    // A mapping's line ends with its file's path, so the tails are compared. The length test comes
    // first because the subtraction would wrap around on a shorter line.
    for (std::string line; std::getline(maps, line);)
        count += line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
    return count;
}

TEST(FontFileStream, TheRendererMapsNoFontFile)
{
    const FontFile file = MatchFontFile("宋体", false, false);
    ASSERT_FALSE(file.path.empty());
    // Counted beforehand, since other code in the process may already map the font; only a rise
    // would be the renderer's doing.
    const int before = MappingsOf(file.path);
    CMarkupTextRenderer renderer;
    ASSERT_EQ(renderer.Init(), 1);
    text_test::ApplyDefaultFont(renderer);
    PixelSurface target(80, 30);
    renderer.Render(target, 0, 0, "确定Ag");
    ASSERT_NE(text_test::BoundsOf(target).right, 0) << "the text was drawn";
    EXPECT_EQ(MappingsOf(file.path), before) << file.path << " is mapped";
}

} // namespace
