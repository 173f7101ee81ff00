// The hall's list of web hosts the embedded browser may show, and the test of
// an address against it.
//
// The file is a run of 64-byte records, each one AES-128 block after another
// in ECB mode under the allow-list key of "keys.ini"; deciphered, a record
// holds a host or domain name ended by a zero (or by the record's end).
#pragma once

#include "foundation/KeySettings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kAllowListRecordBytes = 64;

// The names of the file, lower-cased, in file order; a trailing piece
// shorter than a record is ignored. Empty (with a log line) when the file
// cannot be read or there is no key.
std::vector<std::string> ReadAllowListFile(const std::string& gbkPath, const CKeySettings::Key* key);

// Whether the address begins with "javascript:" (in any case).
bool IsScriptUrl(std::string_view url);

// Whether the list vouches for the address. The address is parsed, so only
// its host (with the port when one is written) counts, never the user
// name, path, query or fragment: the host is compared whole, then without
// its first label, then as its last two labels. Only http and https
// addresses have a host to compare; an "about:" address counts when the
// list holds its whole text ("about:blank"), any other never.
bool IsUrlInAllowList(std::string_view url, const std::vector<std::string>& list);
