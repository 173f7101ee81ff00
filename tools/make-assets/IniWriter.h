// "ini": a settings file whose lines are the block's lines as they stand
// ("[SECTION]", "Key=value", "; comment"), turned from the description's
// UTF-8 into GBK, as the program reads its INI files, with CR LF endings.
#pragma once

#include "tools/make-assets/AssetWriter.h"

class IniWriter : public AssetWriter {
public:
    std::string_view Kind() const override { return "ini"; }
    bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const override;
};
