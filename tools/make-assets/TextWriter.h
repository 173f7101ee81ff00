// "text": a text file (a script) whose lines are the block's lines as they
// stand, turned from the description's UTF-8 into GBK, as the program reads
// its texts, with CR LF endings.
#pragma once

#include "tools/make-assets/AssetWriter.h"

class TextWriter : public AssetWriter {
public:
    std::string_view Kind() const override { return "text"; }
    bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const override;
};

// Appends the line in GBK with CR LF; false, with a message, for a
// character GBK lacks.
bool AppendGbkLine(const AssetBlock& block, const AssetLine& line, std::string& bytes, std::string& error);
