/*
 * Checks the skin pictures in the made asset tree against the manifest in the asset sources, and
 * tries the asset maker on small descriptions written here. The first three tests walk the
 * manifest entries and read the listed files from the shared tree, so they must leave that tree
 * unchanged. The last two go through MakeWith, which makes one description into a temporary folder
 * and hands back the error text, empty when the run succeeded. Pictures are decoded again from
 * their finished bytes, so drawing, encoding and decoding are tested together.
 */
#include "engine/render/PpsReader.h"
#include "platform/base/GbkText.h"
#include "tests/support/SharedAssetTree.h"
#include "tests/support/TempDir.h"
#include "tests/tools/make-assets/AssetSources.h"
#include "tools/make-assets/AssetMaker.h"
#include "tools/make-assets/AssetManifest.h"
#include "tools/make-assets/ContactSheet.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;
using assets_test::kAssets;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// ASSERT works only in a function returning void, so a failed read is recorded with EXPECT and
// whatever entries were read are still returned. A test that loops over them needs its own count
// check, or an empty list gives it nothing to test.
std::vector<ManifestEntry> Manifest()
{
    std::vector<ManifestEntry> entries;
    std::string error;
    EXPECT_TRUE(ReadManifest(ReadFile((kAssets / "manifest").string()), entries, error)) << error;
    return entries;
}

// The whole tree, made once for the tests that only read it.
fs::path MadeTree()
{
    return testing_support::SharedAssetTree(kAssets);
}

// Makes a folder of one description (and a manifest when given); the error.
std::string MakeWith(const std::string& description, const std::string& manifest, TempDir& out)
{
    // The input folder belongs to this call and the output folder to the caller, who can therefore
    // read the made files after the return.
    TempDir in;
    WriteFile(in.File("one.asset"), description);
    // An empty manifest text means that no manifest file is written at all. The sprite test below
    // relies on a run without one being accepted.
    if (!manifest.empty())
        WriteFile(in.File("manifest"), manifest);
    AssetMakerReport report;
    std::string error;
    return MakeAssets(in.Path(), out.Path(), report, error) ? std::string() : error;
}

} // namespace

TEST(SkinAssets, EveryListedPictureDecodesThroughTheProgramsReadersAsTheManifestSays)
{
    const std::vector<ManifestEntry> entries = Manifest();
    // The floor keeps the loop from passing on an empty or badly cut manifest.
    ASSERT_GT(entries.size(), 100u);
    std::set<std::string> folders;
    for (const ManifestEntry& entry : entries) {
        // File names are GBK in the program; on disk they are the path layer's UTF-8.
        const fs::path file = MadeTree() / entry.path;
        // A missing file ends the test, since there is nothing to read, while a picture that
        // differs from its entry is recorded and the loop goes on to the next.
        ASSERT_TRUE(fs::exists(file)) << entry.path;
        std::string error;
        EXPECT_TRUE(CheckManifestFile(entry, ReadFile(file.string()), error)) << entry.path << ": " << error;
        folders.insert(fs::path(entry.path).parent_path().string());
    }
    // The sets must be equal, so both a skin folder that vanished and a new one fail here until
    // this list is changed. The order of the names does not matter.
    EXPECT_EQ(folders, (std::set<std::string> { "skins/Classic", "skins/Common", "skins/Jade", "skins/skin1" }));
}

TEST(SkinAssets, TheCellsOfEveryStripArePairwiseDifferentAndTheStylesDiffer)
{
    // File name to bytes of the Classic picture, filled as the loop passes it and looked up when
    // the Jade picture of the same name comes. The comparison relies on the manifest naming the
    // Classic file before its Jade twin.
    std::map<std::string, std::string> styleBytes;
    for (const ManifestEntry& entry : Manifest()) {
        // A picture of fewer than two cells has no pair to compare, and it is left out of the
        // comparison of styles too.
        if (entry.cells < 2)
            continue;
        DecodedPicture picture;
        ASSERT_TRUE(DecodeManifestPicture(entry.format, ReadFile((MadeTree() / entry.path).string()), picture))
            << entry.path;
        std::vector<std::vector<std::uint32_t>> cells;
        // Cells start step pixels apart, but just readWidth by readHeight of each is taken, so a
        // difference in the columns between two cells does not count. With a step of 20, cell 3
        // starts at x = 60.
        for (int cell = 0; cell < entry.cells; ++cell) {
            std::vector<std::uint32_t> pixels;
            for (int y = 0; y < entry.readHeight; ++y)
                for (int x = 0; x < entry.readWidth; ++x)
                    pixels.push_back(picture.At(0, cell * entry.step + x, y));
            cells.push_back(std::move(pixels));
        }
        // Each pair is compared once: 47 cells give 47 * 46 / 2 = 1081 comparisons.
        for (int a = 0; a < entry.cells; ++a)
            for (int b = a + 1; b < entry.cells; ++b)
                EXPECT_NE(cells[a], cells[b]) << entry.path << ": cells " << a << " and " << b << " are the same";
        const fs::path path(entry.path);
        if (path.parent_path() == "skins/Classic") {
            styleBytes[path.filename().string()] = ReadFile((MadeTree() / entry.path).string());
        } else if (path.parent_path() == "skins/Jade") {
            // The comparison stands inside EXPECT_TRUE so that a failure prints the file name and
            // not the raw bytes of two pictures.
            EXPECT_TRUE(styleBytes[path.filename().string()] != ReadFile((MadeTree() / entry.path).string()))
                << path.filename() << " is the same in both styles";
        }
    }
}

TEST(SkinAssets, TheContactSheetHoldsEveryTileStripOneBelowTheOther)
{
    std::vector<ManifestEntry> strips;
    std::vector<fs::path> files;
    for (const ManifestEntry& entry : Manifest()) {
        // Both lists grow together, so the sheet receives the files in the same order in which the
        // strips are measured and looked up below.
        if (entry.cells == 47) {
            strips.push_back(entry);
            files.push_back(MadeTree() / entry.path);
        }
    }
    ASSERT_GE(strips.size(), 16u);
    std::string png;
    std::string error;
    ASSERT_TRUE(MakeContactSheet(files, MadeTree(), png, error)) << error;
    DecodedPicture sheet;
    ASSERT_TRUE(DecodeManifestPicture("png", png, sheet)) << "the sheet is a PNG";
    // Each strip under an 18-pixel label, 8 pixels of margin around.
    int width = 0;
    // Starts with the top margin; each strip then adds its label, its own height and the margin
    // below it. Two strips of 940 x 30 give a height of 8 + 56 + 56 = 120 and a width of 940 + 16
    // = 956.
    int height = 8;
    for (const ManifestEntry& entry : strips) {
        width = std::max(width, entry.width + 16);
        height += 18 + entry.height + 8;
    }
    EXPECT_EQ(sheet.width, width);
    EXPECT_EQ(sheet.height, height);
    int top = 8;
    for (const ManifestEntry& entry : strips) {
        DecodedPicture strip;
        ASSERT_TRUE(DecodeManifestPicture(entry.format, ReadFile((MadeTree() / entry.path).string()), strip));
        // Steps over the label, so that top is the strip's first row on the sheet: 26 for the
        // first strip and, if that one is 30 high, 64 + 18 = 82 for the second.
        top += 18;
        // The middle of every cell, where the strip stands on the sheet.
        for (int cell = 0; cell < entry.cells; ++cell) {
            const int x = cell * entry.step + entry.readWidth / 2;
            const int y = entry.readHeight / 2;
            // The mask drops the top byte, so just the 24 colour bits have to agree. For cell 2
            // with step 20 and a read size of 20 x 30, x is 50 and y is 15, which in the first
            // strip is (58, 41) on the sheet.
            EXPECT_EQ(sheet.At(0, 8 + x, top + y) & 0xFFFFFFu, strip.At(0, x, y) & 0xFFFFFFu)
                << entry.path << " cell " << cell;
        }
        top += entry.height + 8;
    }
}

TEST(SkinAssets, ButtonSpritesHoldFourDifferentStatesAndAnimationsTheirDelays)
{
    TempDir out;
    ASSERT_EQ(MakeWith("sprite b.pps\n"
                       "    size 20 10\n"
                       "    states\n"
                       "    fill #806040\n"
                       "    rect 2 2 4 4 #FFFFFF\n"
                       "sprite a.pps\n"
                       "    size 8 8\n"
                       "    delay 90\n"
                       "    fill #80102030\n"
                       "    next\n"
                       "    next 250\n"
                       "    disc 4 4 2 #FFFF0000\n",
                  "", out),
        "");
    const std::string button = ReadFile(out.File("b.pps"));
    ImageRecord states;
    ASSERT_NE(LoadPpsImage(reinterpret_cast<const BYTE*>(button.data()), button.size(), states), 0u);
    ASSERT_EQ(states.frameCount, 4);
    EXPECT_EQ(states.width, 20);
    // Four bytes a pixel make 800 bytes a frame, and the frames lie one after another in pixels,
    // so state a fills the bytes from a * 800 up to (a + 1) * 800.
    const std::size_t frameBytes = 20 * 10 * 4;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(std::equal(states.pixels.begin() + a * frameBytes,
                states.pixels.begin() + (a + 1) * frameBytes, states.pixels.begin() + b * frameBytes))
                << "states " << a << " and " << b;
    // The pressed state is the picture one pixel down and right.
    EXPECT_EQ(states.pixels[2 * frameBytes + (3 * 20 + 3) * 4 + 3], 0xFF);

    const std::string animation = ReadFile(out.File("a.pps"));
    ImageRecord frames;
    ASSERT_NE(LoadPpsImage(reinterpret_cast<const BYTE*>(animation.data()), animation.size(), frames), 0u);
    ASSERT_EQ(frames.frameCount, 2);
    EXPECT_EQ(frames.delays, (std::vector<DWORD> { 90, 250 }));
    // Translucent pixels keep their alpha; the second frame has its own disc.
    EXPECT_EQ(frames.pixels[3], 0x80);
    // Byte 256 + 36 * 4 + 2 = 402 is the red byte of pixel (4, 4) in the second frame, the centre
    // of the disc. The first frame's fill has red 0x10 there.
    EXPECT_EQ(frames.pixels[8 * 8 * 4 + (4 * 8 + 4) * 4 + 2], 0xFF);
}

TEST(SkinAssets, FaultsInPicturesAndTheManifestStopTheRunWithTheFileNamed)
{
    struct Case {
        const char* description;
        const char* manifest;
        const char* expected;
    };
    // A sound description for the manifest cases: 47 cells of 20 pixels make a strip of 940 x 30,
    // so what goes wrong in those cases comes from the manifest line alone.
    const char* const strip = "tilestrip t.bmp\n    cell 20 30\n    colours #FFFFFF #808080 #206040 #40A060\n";
    // Faults in a description are named by its own line, and faults against the manifest by the
    // manifest's line. The widths follow from 47 cells: a cell of 200 gives 9400, over the limit
    // of 4096, and with step 20 the last cell starts at 920, so a read width of 21 needs 941
    // columns of the 940.
    const Case cases[] = {
        // A character the face lacks, or a face that is not installed.
        { "bitmap x.bmp\n    size 20 20\n    text 10 10 12 #000000 kai \xF0\x9F\x80\x84\n", "",
            "one.asset:3: x.bmp: the face \"AR PL UKai CN\" has no character U+1F004" },
        { "bitmap x.bmp\n    size 20 20\n    text 10 10 12 #000000 No_Such_Face a\n", "",
            "one.asset:3: x.bmp: no font face \"No Such Face\" is installed" },
        { "bitmap x.bmp\n    size 20 20\n    text 10 10 #000000 kai a\n", "", "one.asset:3: \"text\" takes" },
        { "sprite x.pps\n    size 4 4\n    states\n    next\n", "", "one.asset:4: a sprite of button states" },
        { "sprite x.pps\n    size 4 4\n    next 70000\n", "", "one.asset:3: a new frame is" },
        { "tilestrip x.bmp\n    cell 20 30\n    turn 45\n", "", "one.asset:3: a tile strip line is" },
        { "tilestrip x.bmp\n    cell 200 30\n    colours #FFFFFF #808080 #206040 #40A060\n", "",
            "one.asset:1: the strip is wider than 4096" },
        // The manifest is the contract: a listed file must be made, as it says.
        { strip, "u.bmp bmp size=20x30 -- a tile\n", "manifest:1: u.bmp is listed but no description makes it" },
        { strip, "t.bmp bmp size=940x31 -- tiles\n", "manifest:1: t.bmp: it is 940 x 30, not 940 x 31" },
        { strip, "t.bmp png size=940x30 -- tiles\n", "manifest:1: t.bmp: it does not decode as png" },
        { strip, "t.bmp bmp size=940x30 cells=47 step=20 read=21x30 -- tiles\n",
            "manifest:1: t.bmp: its last cell's 21 x 30 reaches past" },
        { strip, "t.bmp bmp size=940x30 key=#FF0000 -- tiles\n",
            "manifest:1: t.bmp: its corner is not the colour key" },
        { strip, "t.bmp bmp size=940x30\n", "manifest:1: a line is" },
        { strip, "t.bmp gif size=940x30 -- tiles\n", "manifest:1: a line is" },
    };
    for (const Case& c : cases) {
        TempDir out;
        const std::string error = MakeWith(c.description, c.manifest, out);
        // This also catches a fault that goes unnoticed: a successful run returns an empty string,
        // in which the expected text cannot be found.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.description << c.manifest << " -> " << error;
        // A refused run must leave no file behind, even where the strip itself could be made and
        // just the manifest disagrees.
        EXPECT_TRUE(fs::is_empty(out.Path())) << c.description;
    }
}
