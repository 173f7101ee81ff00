// Path helpers: bounded copies, splitting a path into its parts, file and
// folder tests, the program's own folder. Paths are GBK; both '/' and '\\'
// separate folders, as the system's own file names use backslashes.
#pragma once

#include <cstddef>
#include <string>

inline constexpr int PATH_DRIVE = 1;
inline constexpr int PATH_DIR = 2;
inline constexpr int PATH_NAME = 4;
inline constexpr int PATH_EXT = 8;
inline constexpr std::size_t kMaxPathChars = 259;

// Nothing for a null pointer; n == -1 copies the whole string with its
// terminator; n >= 0 copies as strncpy does (padding with zeros; a source of
// n or more characters leaves the destination unterminated).
void CopyString(char* destination, const char* source, int n);

// Empties out, then appends the selected parts (drive, directory with its
// trailing separator, name, extension with its dot) in that order. A path
// longer than 259 characters, or a null one, gives the empty text.
void SplitPathParts(const char* path, int parts, std::string& out);

// 1 when the path (wildcards allowed in its last part) names something that
// is a folder (wantFolder non-zero) or is not one (wantFolder 0); else 0.
int PathExists(const char* path, int wantFolder);

// The program's folder with its trailing separator into out (at least 260
// bytes); 1. A folder longer than 259 characters gives the empty text and 0.
int GetModuleDir(char* out);
std::string GetModuleDir();
