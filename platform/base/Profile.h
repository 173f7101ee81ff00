// Profile (INI) files with the behaviour the system relies on from the
// Windows private-profile calls: sections and keys match without regard to
// case, results are cut to the caller's buffer, writing keeps every other
// line of the file byte for byte, CR LF and LF both read. Text is GBK; file
// names are GBK paths resolved by the path layer.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>
#include <vector>

// Lines: "[section]", "key=value" (blanks around key and value dropped),
// comments starting with ';', anything else kept but never a value. A value
// wholly inside matching double or single quotes is given without them
// (Windows does the same); other quotes are part of the value. Text after
// the value (" ; note") is part of the value, as on Windows. Where a section
// name appears twice, the first key found wins.
//
// section == nullptr: every section name; key == nullptr: every key of the
// section; each name zero-terminated, the list ended by a second zero.
// A missing key gives the default (nullptr is ""), with its trailing blanks
// dropped; a key with an empty value gives "".
// Returns the number of bytes copied, not counting the final zero (Windows' rules
// for a result cut to the buffer: size - 1 for a single value, size - 2 for a list).
// A cut never splits a double-byte character: a single value then stops one
// byte short (size - 2), a list's last name is cut short and zero-filled.
DWORD GetPrivateProfileString(
    const char* section, const char* key, const char* defaultValue, char* out, DWORD size, const char* fileName);
// A leading decimal number of the value (optionally signed, wrapping in 32
// bits); the default when the key is missing or its value empty; 0 when the
// value does not start with a number, as on Windows.
UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName);
// The "key=value" lines of a section, each zero-terminated, ended by a second zero
// (a line without '=' as it stands; comments and blank lines left out).
DWORD GetPrivateProfileSection(const char* section, char* out, DWORD size, const char* fileName);
DWORD GetPrivateProfileSectionNames(char* out, DWORD size, const char* fileName);
// Creates the file, the section or the key as needed. value == nullptr
// deletes the key; key == nullptr deletes the section. Every other line keeps
// its bytes; new lines end as the file's lines do (CR LF in a new file). A
// value is cut at a line break, which would otherwise add lines of its own.
// The file is replaced whole (never half written) and keeps its permissions.
// FALSE when it cannot be written (a missing folder, no permission).
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

namespace platform {

// Convenience forms for new code: whole values, never cut.
std::string ReadProfileString(
    const std::string& section, const std::string& key, const std::string& defaultValue, const std::string& fileName);
int ReadProfileInt(const std::string& section, const std::string& key, int defaultValue, const std::string& fileName);
std::vector<std::string> ReadProfileSectionNames(const std::string& fileName);
std::vector<std::string> ReadProfileKeys(const std::string& section, const std::string& fileName);
bool WriteProfileString(
    const std::string& section, const std::string& key, const std::string& value, const std::string& fileName);

} // namespace platform
