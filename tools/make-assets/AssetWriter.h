// A maker of one kind of file. Each kind ("bitmap", "icon", "ini", ...) has
// one writer, listed in AssetWriters.cpp; a writer turns a block's lines into
// the file's bytes, the same bytes for the same lines on every run.
#pragma once

#include "tools/make-assets/AssetBlock.h"

#include <string>
#include <string_view>

class AssetWriter {
public:
    virtual ~AssetWriter() = default;
    virtual std::string_view Kind() const = 0;
    // The whole file into bytes; false with a message (AssetBlock::Where)
    // naming the line at fault.
    virtual bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const = 0;
};
