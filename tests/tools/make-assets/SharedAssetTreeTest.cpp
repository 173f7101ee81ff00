// The set-up of the shared asset tree (tests/support/SharedAssetTree.h): the
// whole tree made from the descriptions into an empty folder, every file new.
// Under ctest it runs once, before the tests that read the tree.
#include "tests/support/SharedAssetTree.h"

#include "tests/support/TempDir.h"
#include "tools/make-assets/AssetMaker.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(SharedAssetTree, IsMadeWholeIntoAnEmptyFolder)
{
    testing_support::TempDir own;
    fs::path folder = testing_support::SharedAssetTreeFolder();
    if (folder.empty())
        folder = own.Path();
    // A tree left by an earlier run goes: this run's is made from nothing.
    fs::remove_all(folder);
    AssetMakerReport report;
    std::string error;
    ASSERT_TRUE(MakeAssets(MJ_ASSETS_FOLDER, folder, report, error)) << error;
    ASSERT_FALSE(report.made.empty());
    EXPECT_EQ(report.rewritten, static_cast<int>(report.made.size())) << "every file is new";
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files += entry.is_regular_file();
    EXPECT_EQ(files, report.made.size()) << "the folder holds what was made and nothing else";
}
