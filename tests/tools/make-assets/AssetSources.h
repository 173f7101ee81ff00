// The project's asset sources (the suite's MJ_ASSETS_FOLDER), the folder
// every test of the maker makes its trees from.
#pragma once

#include <filesystem>

namespace assets_test {

inline const std::filesystem::path kAssets = MJ_ASSETS_FOLDER;

} // namespace assets_test
