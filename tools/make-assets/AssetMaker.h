// Makes every file that the descriptions ("*.asset") under an assets folder
// state, into the same relative folders under an output folder (the run
// folder): assets/skins/skin1/skin.asset makes run/skins/skin1/....
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct AssetMakerReport {
    std::vector<std::filesystem::path> made; // every output, in description order
    std::vector<std::string> kinds; // the kind of the block that made each
    int rewritten = 0; // outputs whose bytes changed (or were new)
};

// False, with a message, at the first fault: an unreadable or malformed
// description, a kind no writer makes, a file name that leaves its folder,
// two blocks making one file, a file that cannot be written. Nothing is
// written unless every block was made; files whose bytes are already right
// are left untouched.
bool MakeAssets(const std::filesystem::path& assetsFolder, const std::filesystem::path& outFolder,
    AssetMakerReport& report, std::string& error);

// A block's file name: relative, no "." or ".." part, no backslash.
bool IsPlainRelativeName(const std::string& fileName);
