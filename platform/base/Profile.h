// Profile (INI) files with the behaviour the system relies on from the
// Windows private-profile calls: sections and keys match without regard to
// case, results are cut to the caller's buffer, writing keeps every other
// line of the file byte for byte, CR LF and LF both read. Text is GBK; file
// names are GBK paths resolved by the path layer.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>
#include <vector>

// section == nullptr: every section name; key == nullptr: every key of the
// section; each name zero-terminated, the list ended by a second zero.
// Returns the number of bytes copied, not counting the final zero (Windows' rules
// for a result cut to the buffer: size - 1 for a single value, size - 2 for a list).
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                              DWORD size, const char* fileName);
// A leading decimal number of the value (optionally signed), else the default.
UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName);
// The "key=value" lines of a section, each zero-terminated, ended by a second zero.
DWORD GetPrivateProfileSection(const char* section, char* out, DWORD size, const char* fileName);
DWORD GetPrivateProfileSectionNames(char* out, DWORD size, const char* fileName);
// Creates the file, the section or the key as needed. value == nullptr
// deletes the key; key == nullptr deletes the section.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

namespace platform {

// Convenience forms for new code.
std::string ReadProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                              const std::string& fileName);
int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue, const std::string& fileName);
std::vector<std::string> ReadProfileSectionNames(const std::string& fileName);
std::vector<std::string> ReadProfileKeys(const std::string& section, const std::string& fileName);

} // namespace platform
