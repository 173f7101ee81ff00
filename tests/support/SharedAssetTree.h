// The whole asset tree made from assets/, shared by the tests that only read
// it. Under ctest the asset maker suite's fixture test (SharedAssetTree, the
// fixture "asset_tree") makes it once per run into the folder that the
// variable MJ_SHARED_ASSET_TREE names; a suite opts in with
//     mj_test(... ENVIRONMENT "MJ_SHARED_ASSET_TREE=${MJ_SHARED_ASSET_TREE}"
//             FIXTURES REQUIRED asset_tree "<its tests' regex>")
// A program run by hand, without the variable or its folder, makes a tree of
// its own on first use. Users link asset_maker.
#pragma once

#include "tests/support/TempDir.h"
#include "tools/make-assets/AssetMaker.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace testing_support {

inline constexpr const char* kSharedAssetTreeVariable = "MJ_SHARED_ASSET_TREE";

// The folder the fixture makes the tree in; empty when not run by ctest.
inline std::filesystem::path SharedAssetTreeFolder()
{
    const char* folder = std::getenv(kSharedAssetTreeVariable);
    return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

// The made tree (a test never writes into it).
inline std::filesystem::path SharedAssetTree(const std::filesystem::path& assetsFolder)
{
    const std::filesystem::path shared = SharedAssetTreeFolder();
    if (!shared.empty() && std::filesystem::is_directory(shared))
        return shared;
    static TempDir own;
    static const std::string error = [&] {
        AssetMakerReport report;
        std::string message;
        return MakeAssets(assetsFolder, own.Path(), report, message) ? std::string() : message;
    }();
    EXPECT_EQ(error, "") << "the asset tree could not be made";
    return own.Path();
}

// Copies the tree into a program folder, where the maker would make it.
inline void CopySharedAssetTree(const std::filesystem::path& assetsFolder, const std::filesystem::path& programFolder)
{
    std::filesystem::copy(SharedAssetTree(assetsFolder), programFolder,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// Links the tree's folders (skins, sound, ...) into a program folder that
// only reads them, and copies its files (the game's INI file, which the
// client writes at its exit): the game object loads its pictures at every
// table entry, and a copy of the whole tree per test would cost more than
// the test.
inline void LinkSharedAssetTree(const std::filesystem::path& assetsFolder, const std::filesystem::path& programFolder)
{
    for (const auto& entry : std::filesystem::directory_iterator(SharedAssetTree(assetsFolder))) {
        const std::filesystem::path target = programFolder / entry.path().filename();
        if (std::filesystem::exists(std::filesystem::symlink_status(target)))
            continue;
        if (entry.is_directory())
            std::filesystem::create_directory_symlink(entry.path(), target);
        else
            std::filesystem::copy_file(entry.path(), target);
    }
}

} // namespace testing_support
