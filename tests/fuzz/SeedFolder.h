// Where the seed makers put what they write: one folder per fuzz target
// under the corpus folder that the fuzz build names on their command line.
#pragma once

#include "platform/base/GbkText.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_seeds {

// A text of the sources (UTF-8) as the program meets it: GBK. The fuzz
// build's own literals stay UTF-8, so its seeds convert theirs.
inline std::string Gbk(std::string_view utf8)
{
    return platform::Utf8ToGbk(utf8);
}

using Bytes = std::vector<std::uint8_t>;

// One input: its set-up bytes, then the pieces one after the other.
inline std::string Joined(std::string head, std::initializer_list<Bytes> pieces)
{
    for (const Bytes& piece : pieces)
        head.append(piece.begin(), piece.end());
    return head;
}

class SeedFolder {
public:
    // The corpus folder from the command line; false without one.
    bool Open(int argc, char** argv)
    {
        if (argc != 2)
            return false;
        m_root = argv[1];
        return true;
    }
    void Write(std::string_view target, std::string_view name, std::string_view bytes) const
    {
        const std::filesystem::path folder = m_root / target;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_root;
};

} // namespace fuzz_seeds
