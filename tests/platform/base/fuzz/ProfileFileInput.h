// One input of the profile reader's fuzzing: the whole text of an INI file,
// stored in a file of the fuzzer's own and read back through the Windows
// calls with buffers of every size that matters (the cut rules), then
// changed and written back. The results are checked against what the calls
// promise: a result within its buffer and terminated there.
#pragma once

#include "platform/base/Profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz_profile {

// A result of at most size - 1 bytes in a buffer of size bytes, terminated
// within it (a list ends in a second zero: one more byte, or one less when
// it was cut).
inline void CheckCut(const std::vector<char>& out, DWORD size, DWORD copied)
{
    if (size == 0)
        return;
    if (copied > size - 1 || out[copied] != '\0')
        std::abort();
}

inline void ReadEveryWay(const std::string& file)
{
    const char* path = file.c_str();
    std::vector<char> names(4096);
    const DWORD namesLength = GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), path);
    CheckCut(names, static_cast<DWORD>(names.size()), namesLength);
    int sections = 0;
    for (const char* section = names.data(); *section != '\0' && sections < 4; section += std::strlen(section) + 1) {
        ++sections;
        for (const std::string& key : platform::ReadProfileKeys(section, file)) {
            for (DWORD size : { 1u, 2u, 3u, 8u, 260u }) {
                std::vector<char> out(size);
                CheckCut(out, size, GetPrivateProfileString(section, key.c_str(), "default", out.data(), size, path));
            }
            (void)GetPrivateProfileInt(section, key.c_str(), -1, path);
        }
        for (DWORD size : { 2u, 5u, 1024u }) {
            std::vector<char> out(size);
            CheckCut(out, size, GetPrivateProfileSection(section, out.data(), size, path));
            std::vector<char> keys(size);
            CheckCut(keys, size, GetPrivateProfileString(section, nullptr, "", keys.data(), size, path));
        }
    }
}

inline void FeedProfileFile(const std::string& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ReadEveryWay(file);
    const std::vector<std::string> sections = platform::ReadProfileSectionNames(file);
    const std::string section = sections.empty() ? "GAMESET" : sections.front();
    const bool hadInjected = !platform::ReadProfileString(section, "Injected", "", file).empty();
    WritePrivateProfileString(section.c_str(), "QuickCatch", "1\r\nInjected=1", file.c_str());
    WritePrivateProfileString("SKIN", "Path", "skin\\", file.c_str());
    const std::vector<std::string> keys = platform::ReadProfileKeys(section, file);
    if (!keys.empty())
        WritePrivateProfileString(section.c_str(), keys.front().c_str(), nullptr, file.c_str());
    if (sections.size() > 1)
        WritePrivateProfileString(sections.back().c_str(), nullptr, nullptr, file.c_str());
    if (!hadInjected && !platform::ReadProfileString(section, "Injected", "", file).empty())
        std::abort(); // a written value made a line of its own
    ReadEveryWay(file);
}

} // namespace fuzz_profile
