// Paths. The program names files in GBK, often with backslashes and with
// letter case that differs from the disk; these functions turn such a name
// into the real UTF-8 path on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Backslashes become slashes (a GBK path: a backslash byte that is the
// second byte of a double-byte character stays).
std::string ToSlashes(std::string_view path);

// The on-disk path (UTF-8) of a GBK path: slashes, and every component that
// exists matched without regard to case against the real folder. Components
// that do not exist (a file about to be created) are kept as given.
std::string ResolvePath(std::string_view gbkPath);

// The program's own folder (GBK, ending in '/'), and the executable's full path.
std::string GetProgramFolder();
std::string GetProgramPath();
// For tests and tools: make GetProgramFolder answer another folder (empty:
// the real one again). Answers the folder that was set before (empty: none),
// for the caller to put back.
std::string SetProgramFolderForTesting(std::string gbkFolder);

// The folder that stands in for the Windows system folder, where the hall's
// machine-wide "hqnw.ini" lives (GBK, ending in '/'): $GAMEHALL_SYSTEM_DIR,
// else $XDG_CONFIG_HOME/gamehall/, else ~/.config/gamehall/. It is not
// created here.
std::string GetSystemFolder();

bool FileExists(std::string_view gbkPath); // a regular file
bool DirectoryExists(std::string_view gbkPath); // a folder
bool PathExists(std::string_view gbkPath); // either

struct DirEntry {
    std::string name; // GBK
    bool isDirectory = false;
    bool isReadOnly = false;
    std::uint64_t size = 0;
};

// The entries of a folder whose names match a wildcard pattern ('*' and '?',
// without regard to case; "*.*" is every name, with or without a dot); "."
// and ".." are left out. Sorted by name without regard to case. Empty if the
// folder is missing. isReadOnly: the owner may not write it.
std::vector<DirEntry> ListFolder(std::string_view gbkFolder, std::string_view pattern = "*");

// The first entry (in ListFolder's order) that a path with a wildcard
// pattern as its last component names, as a first-file search finds it:
// "skins/*.*", "face/12*.bmp", or a plain path. nullopt when nothing matches.
std::optional<DirEntry> FindFirstMatch(std::string_view gbkPathPattern);

// Whole-file read and write; nullopt / false on any error.
std::optional<std::string> ReadFileBytes(std::string_view gbkPath);
bool WriteFileBytes(std::string_view gbkPath, std::string_view bytes);
// Replaces a file's contents all at once (a temporary file renamed over
// it), so a crash or a full disk never leaves half a file; the file keeps
// its permissions. Creates the file when it is missing.
bool ReplaceFileBytes(std::string_view gbkPath, std::string_view bytes);
bool CreateFolders(std::string_view gbkPath);

} // namespace platform
