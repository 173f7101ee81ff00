/*
 * Runs the asset maker on whole folders and reads back the files it wrote, as bytes, through Qt's
 * image readers or through the INI calls. Two tests start from the shared tree made from the
 * project's own sources; the others pass a short description through MakeFromDescription and check
 * the output or the error text. The shared tree serves other tests too, so a test that spoils
 * files works on a copy. Chinese literals here are GBK and must go through GbkToUtf8 before they
 * enter a description.
 */
#include "platform/base/GbkText.h"
#include "platform/base/Profile.h"
#include "tests/support/SharedAssetTree.h"
#include "tests/support/TempDir.h"
#include "tests/tools/make-assets/AssetSources.h"
#include "tools/make-assets/AssetMaker.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace fs = std::filesystem;
using assets_test::kAssets;
using testing_support::ReadFile;
using testing_support::SharedAssetTree;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Makes the assets of a folder holding one description; the error text.
std::string MakeFromDescription(const std::string& description, const TempDir& out)
{
    // The source folder goes when the function returns, while the made files stay in the caller's
    // `out`. An empty result means success, so callers compare it with "" or search it for a
    // message.
    TempDir in;
    WriteFile(in.File("one.asset"), description);
    AssetMakerReport report;
    std::string error;
    return MakeAssets(in.Path(), out.Path(), report, error) ? std::string() : error;
}

std::string ReadSkinValue(const std::string& ini, const char* section, const char* key)
{
    // A missing key yields the default "", so an empty result stands for a key that is absent as
    // well as for one without a value.
    char value[260] = {};
    GetPrivateProfileString(section, key, "", value, sizeof value, ini.c_str());
    return value;
}

} // namespace

TEST(MakeAssets, ASecondRunInPlaceFindsEveryFileItsBytesAndRewritesOnlyTheSpoiledOnes)
{
    // A run into a made tree compares each file it makes with the one there and
    // rewrites only those that differ: the two spoiled here. Every other file,
    // spoken and drawn, must come out byte for byte as the first run made it.
    const fs::path first = SharedAssetTree(kAssets);
    std::map<fs::path, std::string> bytes; // the first run's files, by relative name
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(first))
        if (entry.is_regular_file())
            bytes[fs::relative(entry.path(), first)] = ReadFile(entry.path().string());
    // With an empty map the loops below would check nothing and still pass.
    ASSERT_FALSE(bytes.empty());
    TempDir out;
    const fs::path copy = out.Path();
    fs::copy(first, copy, fs::copy_options::recursive);
    // A drawn picture with one byte changed, a spoken voice cut short.
    const fs::path picture = fs::path("skins") / "Common" / "dice1.bmp";
    const fs::path voice = fs::path("sound") / "00" / "11.wav";
    // Checked before the lookups below, because operator[] on a missing name would add an empty
    // entry, and the index into `changed` would then be taken modulo nothing useful.
    ASSERT_TRUE(bytes.contains(picture) && bytes.contains(voice));
    std::string changed = bytes[picture];
    // Inverting every bit is sure to change the byte, and the length stays the same, so only a
    // comparison of contents can find this one. The voice cut to half its size covers a differing
    // length.
    changed[changed.size() / 2] = static_cast<char>(~changed[changed.size() / 2]);
    WriteFile((copy / picture).string(), changed);
    WriteFile((copy / voice).string(), bytes[voice].substr(0, bytes[voice].size() / 2));

    AssetMakerReport second;
    std::string error;
    ASSERT_TRUE(MakeAssets(kAssets, copy, second, error)) << error;
    // Exactly the two spoiled files: a higher count would mean that some file does not come out
    // the same on every run.
    EXPECT_EQ(second.rewritten, 2);
    std::set<fs::path> made;
    for (const fs::path& file : second.made)
        made.insert(fs::relative(file, copy));
    // The set drops duplicates, so the sizes agree only if each path was reported once.
    EXPECT_EQ(made.size(), second.made.size()) << "no file made twice";
    std::set<fs::path> firstMade;
    for (const auto& [name, content] : bytes)
        firstMade.insert(name);
    // The report lists the files left alone as well as the two rewritten, so it must match the
    // whole first run.
    EXPECT_EQ(made, firstMade) << "the same files as the first run";
    for (const auto& [name, content] : bytes)
        EXPECT_TRUE(ReadFile((copy / name).string()) == content) << name << " changed";
}

TEST(MakeAssets, EachSkinFolderHoldsEveryKeyItsReadersTakeAndPicturesThatDecode)
{
    const fs::path tree = SharedAssetTree(kAssets);
    struct Key {
        const char* section;
        const char* key;
    };
    const Key keys[] = {
        { "SKIN", "Name" },
        { "FRAMECOLOR", "LeftOut" },
        { "FRAMECOLOR", "LeftIn" },
        { "FRAMECOLOR", "RightIn" },
        { "FRAMECOLOR", "RightOut" },
        { "DLGBAR", "AdvertLeft" },
        { "DLGBAR", "AdvertTop" },
        { "DLGBAR", "BTNWidth" },
        { "DLGBAR", "BTNHeight" },
        { "BitmapResource", "DlgBarBKLeftWidth" },
        { "BitmapResource", "CommDlgBK" },
        { "BitmapResource", "SplitterVerBK" },
        { "BitmapResource", "SplitterHorBK" },
        { "SPLITTER", "VerWidth" },
        { "SPLITTER", "HorHeight" },
        { "CommColors", "WaitBarfg" },
        { "CommColors", "WaitBarbg" },
        { "CommColors", "TableColor" },
    };
    std::string names[2];
    for (int skin = 0; skin < 2; ++skin) {
        // The closing slash is needed: file names are appended to this string directly.
        const std::string folder = (tree / "skins" / ("skin" + std::to_string(skin + 1))).string() + "/";
        const std::string ini = folder + "skin.ini";
        ASSERT_TRUE(fs::exists(ini)) << ini;
        for (const Key& key : keys)
            EXPECT_FALSE(ReadSkinValue(ini, key.section, key.key).empty())
                << ini << " " << key.section << "/" << key.key;
        for (const char* picture : { "CommDlgBK", "SplitterVerBK", "SplitterHorBK" }) {
            // The INI value is itself the picture's file name, relative to the skin's folder. A
            // missing key would leave just the folder, which loads as a null image.
            const QImage image(QString::fromStdString(folder + ReadSkinValue(ini, "BitmapResource", picture)));
            EXPECT_FALSE(image.isNull()) << folder << picture;
        }
        const QImage icon(QString::fromStdString(folder + "skin.ico"));
        EXPECT_EQ(icon.size(), QSize(16, 16)) << folder;
        names[skin] = ReadSkinValue(ini, "SKIN", "Name");
    }
    // The names are GBK (as this file's literals are), as the program reads its INI files.
    EXPECT_EQ(names[0], "翡翠");
    EXPECT_NE(names[0], names[1]);
}

TEST(MakeAssets, PicturesComeOutPixelForPixelThroughTheRealDecoders)
{
    TempDir out;
    ASSERT_EQ(MakeFromDescription("bitmap a.bmp\n"
                                  "  size 5 3\n"
                                  "  fill #102030\n"
                                  "  rect 1 0 1 1 #FF0000\n"
                                  "  line 0 2 4 2 #00FF00\n"
                                  "icon sub/b.ico\n"
                                  "  size 9 2\n"
                                  "  rect 0 0 9 1 #80FFFFFF\n"
                                  "  rect 8 1 1 1 #0000FF\n",
                  out),
        "");
    // Opaque pixels read back as 0xFF followed by the colour, so #102030 is expected as
    // 0xFF102030.
    const QImage bitmap(QString::fromStdString(out.File("a.bmp")));
    ASSERT_EQ(bitmap.size(), QSize(5, 3));
    EXPECT_EQ(bitmap.pixel(0, 0), 0xFF102030u); // the first row is the top one
    EXPECT_EQ(bitmap.pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(bitmap.pixel(4, 1), 0xFF102030u); // rows padded to four bytes
    EXPECT_EQ(bitmap.pixel(4, 2), 0xFF00FF00u);
    // Converted so that the pixels compared below have one known layout with an alpha channel,
    // whatever format the reader chose.
    const QImage icon = QImage(QString::fromStdString(out.File("sub/b.ico"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(9, 2));
    // Eight hex digits put the alpha first: #80FFFFFF is white at alpha 0x80. The six-digit
    // #0000FF in the other row comes out fully opaque.
    EXPECT_EQ(qAlpha(icon.pixel(3, 0)), 0x80);
    EXPECT_EQ(qAlpha(icon.pixel(0, 1)), 0); // never drawn: transparent
    EXPECT_EQ(icon.pixel(8, 1), 0xFF0000FFu);
}

TEST(MakeAssets, IniLinesBecomeGbkWithWindowsLineEnds)
{
    TempDir out;
    // Descriptions are UTF-8 files; this file's literals are GBK.
    ASSERT_EQ(MakeFromDescription(platform::GbkToUtf8("ini s.ini\n  [SKIN]\n  Name=海蓝\n  ; a note\n"), out), "");
    // The indent only marks a line as part of its block and is not written. The comment line is
    // kept, and each line ends in CR LF.
    EXPECT_EQ(ReadFile(out.File("s.ini")), "[SKIN]\r\nName=海蓝\r\n; a note\r\n");
}

TEST(MakeAssets, TextLinesStandAsTheyAreInGbk)
{
    TempDir out;
    ASSERT_EQ(
        MakeFromDescription(platform::GbkToUtf8("text s.kxs\n  脚本开始 t();\n    x = 1; // 注释\n  }\n"), out), "");
    // Lines indented by two and by four spaces both come out flush left, so nesting in a script is
    // not preserved.
    EXPECT_EQ(ReadFile(out.File("s.kxs")), "脚本开始 t();\r\nx = 1; // 注释\r\n}\r\n");
    EXPECT_NE(MakeFromDescription("text s.kxs\n  \xF0\x9F\x98\x80\n", out).find(":2: a character GBK lacks"),
        std::string::npos);
}

TEST(MakeAssets, AFaultyDescriptionNamesItsLineAndMakesNothing)
{
    struct Case {
        const char* description;
        const char* message; // part of the error, with the line
    };
    const Case cases[] = {
        { "sound x.wav\n", ":1: no writer makes \"sound\"" },
        { "bitmap ../x.bmp\n  size 1 1\n", ":1: the file name must stay inside" },
        { "bitmap /tmp/x.bmp\n  size 1 1\n", ":1: the file name must stay inside" },
        { "bitmap a\\x.bmp\n  size 1 1\n", ":1: the file name must stay inside" },
        { "bitmap x.bmp\n  size 1 1\nbitmap x.bmp\n  size 1 1\n", ":3: another block already makes" },
        { "  size 1 1\n", ":1: an indented line before any header" },
        { "bitmap\n", ":1: a header is" },
        { "bitmap x.bmp\n", ":1: a picture starts with" },
        { "bitmap x.bmp\n  size 0 4\n", ":2: a picture starts with" },
        { "bitmap x.bmp\n  size 5000 4\n", ":2: a picture starts with" },
        { "bitmap x.bmp\n  size 2 2\n\n  fill #12345\n", ":4: not a colour" },
        { "bitmap x.bmp\n  size 2 2\n  rect 0 0 1 #000000\n", ":3: \"rect\" takes 4 numbers" },
        { "bitmap x.bmp\n  size 2 2\n  rect 0 0 1 z #000000\n", ":3: not a number" },
        { "bitmap x.bmp\n  size 2 2\n  paint\n", ":3: no drawing command" },
        { "ini x.ini\n  Name\n", ":2: an INI line is" },
    };
    for (const Case& c : cases) {
        // A new output folder for each case, so a file made by one cannot affect the next.
        TempDir out;
        const std::string error = MakeFromDescription(c.description, out);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.description << " gave: " << error;
        // This matters most where a sound block comes before the fault, as with the name used
        // twice: the first x.bmp is valid, yet it must not be written either.
        EXPECT_FALSE(fs::exists(out.File("x.bmp"))) << c.description;
    }
}
