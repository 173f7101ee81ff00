// A contact sheet of the tile strips a run made: every strip below the one
// before, under its file name, as one PNG to look the tiles over.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The PNG's bytes; false with a message when a strip cannot be read back.
bool MakeContactSheet(const std::vector<std::filesystem::path>& strips, const std::filesystem::path& outFolder,
    std::string& png, std::string& error);
