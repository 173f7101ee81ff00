// One file to make, as an asset description states it: a header line
// "<kind> <file name>" at the start of a line, then the indented lines that
// the writer of that kind reads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct AssetLine {
    int number = 0; // in the description file, from 1
    std::string text; // indentation and trailing blanks removed
};

struct AssetBlock {
    std::string kind; // which writer makes it: "bitmap", "icon", "ini", ...
    std::string fileName; // relative to the folder of the description
    std::vector<AssetLine> lines;
    std::filesystem::path description; // the file it came from, for messages
    int headerLine = 0;

    // "<description>:<line>: <message>", for the line at fault.
    std::string Where(int lineNumber, const std::string& message) const;
};

// The blocks of one description, in file order. Lines starting with '#'
// (after indentation) and blank lines are skipped. False, with a message,
// when a body line comes before any header or a header lacks its file name.
bool ParseAssetDescription(const std::string& text, const std::filesystem::path& description,
    std::vector<AssetBlock>& blocks, std::string& error);
