// The program's picture resources (the default portrait, the two icons) come
// out where the resource lookup finds them and decode through the program's
// own readers at their sizes; a write that cannot be made leaves the old tree
// whole.
#include "platform/image/Picture.h"
#include "resources/ResourceFiles.h"
#include "tests/support/SharedAssetTree.h"
#include "tests/support/TempDir.h"
#include "tests/tools/make-assets/AssetSources.h"
#include "tools/make-assets/AssetMaker.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using assets_test::kAssets;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

TEST(ResourceAssets, ThePortraitAndTheIconsDecodeAtTheirSizes)
{
    const fs::path tree = testing_support::SharedAssetTree(kAssets);
    struct Case {
        std::string_view type;
        int id;
        platform::ImageFormat format;
        DWORD side;
    };
    const Case cases[] = {
        { resources::kBitmapResourceType, 162, platform::ImageFormat::Bmp, 32 },
        { resources::kIconResourceType, 151, platform::ImageFormat::Ico, 32 },
        { resources::kIconResourceType, 152, platform::ImageFormat::Ico, 16 },
    };
    for (const Case& c : cases) {
        const std::optional<std::string> name = resources::ResourceFileName(c.type, c.id);
        ASSERT_TRUE(name) << c.type << " " << c.id;
        ASSERT_TRUE(fs::exists(tree / *name)) << *name;
        const std::string bytes = ReadFile((tree / *name).string());
        platform::Picture picture;
        ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), c.format)) << *name;
        EXPECT_EQ(picture.GetWidth(), c.side) << *name;
        EXPECT_EQ(picture.GetHeight(), c.side) << *name;
    }
}

TEST(ResourceAssets, AFileThatCannotBeWrittenLeavesTheOldTreeWhole)
{
    TempDir in;
    TempDir out;
    WriteFile(in.File("one.asset"), "ini a.ini\n  [A]\nini b/c.ini\n  [C]\n");
    AssetMakerReport report;
    std::string error;
    ASSERT_TRUE(MakeAssets(in.Path(), out.Path(), report, error)) << error;
    // A new a.ini and a c.ini that cannot be written: its folder is a file now.
    WriteFile(in.File("one.asset"), "ini a.ini\n  [NEW]\nini b/c.ini\n  [C2]\n");
    fs::remove_all(out.File("b"));
    WriteFile(out.File("b"), "in the way");
    AssetMakerReport second;
    EXPECT_FALSE(MakeAssets(in.Path(), out.Path(), second, error));
    EXPECT_NE(error.find("c.ini"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(out.File("a.ini")), "[A]\r\n") << "nothing is put in place unless all of it can be";
    EXPECT_FALSE(fs::exists(out.File(".make-assets-staging")));
}

} // namespace
