// Small text and path helpers that several layers share.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text without the given characters at either end (by default plain
// spaces; a header value also drops tabs and a stray CR).
std::string_view TrimBlanks(std::string_view text, std::string_view blanks = " ");

// The folder part of a GBK path, up to and with its last separator ('/' or
// '\\'); empty when the path names no folder. A trail byte of a double-byte
// character that equals '\\' separates nothing.
std::string FolderOf(std::string_view gbkPath);

} // namespace platform
