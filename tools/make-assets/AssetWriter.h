// A maker of one kind of file. Each kind ("bitmap", "icon", "ini", ...) has
// one writer, listed in AssetWriters.cpp; a writer turns a block's lines into
// the file's bytes, the same bytes for the same lines on every run.
#pragma once

#include "tools/make-assets/AssetBlock.h"

#include <string>
#include <string_view>
#include <vector>

// One file a block made: its name relative to the description's folder.
struct AssetFile {
    std::string name;
    std::string bytes;
};

class AssetWriter {
public:
    virtual ~AssetWriter() = default;
    virtual std::string_view Kind() const = 0;
    // The whole file into bytes; false with a message (AssetBlock::Where)
    // naming the line at fault.
    virtual bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const = 0;
    // Every file of the block. Most kinds make the one file the header
    // names; a kind that makes a whole set (a folder of voices) names its
    // files itself.
    virtual bool WriteFiles(const AssetBlock& block, std::vector<AssetFile>& files, std::string& error) const
    {
        AssetFile file { block.fileName, {} };
        if (!Write(block, file.bytes, error))
            return false;
        files.push_back(std::move(file));
        return true;
    }
    // Writers run on several threads at once (each on its own block), but
    // one that forks child processes runs alone.
    virtual bool StartsChildProcesses() const { return false; }
};
