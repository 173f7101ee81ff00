/*
 * Cuts GBK path text into drive, directory, name and extension, and tests what a path names on
 * disk. The splitter works on the text alone and never touches the file system. The existence test
 * uses it to separate the folder from the last part, then either lists that folder against a
 * wildcard pattern or asks stat about the whole path.
 */
#include "foundation/PathParts.h"

#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"

#include <cstring>
#include <sys/stat.h>

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool HasWildcards(std::string_view s)
{
    return s.find_first_of("*?") != std::string_view::npos;
}

} // namespace

void CopyString(char* destination, const char* source, int n)
{
    if (!destination || !source)
        return;
    if (n == -1) {
        std::strcpy(destination, source);
        return;
    }
    if (n < 0)
        return;
    std::strncpy(destination, source, static_cast<std::size_t>(n));
}

void SplitPathParts(const char* path, int parts, std::string& out)
{
    out.clear();
    if (!path)
        return;
    const std::string_view p(path);
    if (p.size() > kMaxPathChars)
        return;
    std::size_t pos = 0;
    std::string_view drive;
    // Only an ASCII letter before the colon makes a drive, so "C:a.txt" gives "C:", no directory
    // and "a.txt".
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        drive = p.substr(0, 2);
        pos = 2;
    }
    // The last separator ends the directory. A trail byte of a double-byte
    // GBK character can equal '\\', so walk the text character by character.
    std::size_t dirEnd = pos;
    for (std::size_t i = pos; i < p.size(); ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        // A lead byte that ends the text has no trail byte to skip.
        if (platform::IsGbkLeadByte(c) && i + 1 < p.size()) {
            ++i;
            continue;
        }
        if (IsSeparator(p[i]))
            dirEnd = i + 1;
    }
    const std::string_view dir = p.substr(pos, dirEnd - pos);
    const std::string_view file = p.substr(dirEnd);
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (platform::IsGbkLeadByte(static_cast<unsigned char>(file[i])) && i + 1 < file.size()) {
            ++i;
            continue;
        }
        if (file[i] == '.')
            dot = i;
    }
    // The last dot splits: "b.tar.gz" gives "b.tar" and ".gz", while ".ini" gives an empty name.
    // Without a dot, npos makes substr take the whole file part.
    const std::string_view name = file.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
    if (parts & PATH_DRIVE)
        out += drive;
    if (parts & PATH_DIR)
        out += dir;
    if (parts & PATH_NAME)
        out += name;
    if (parts & PATH_EXT)
        out += ext;
}

int PathExists(const char* path, int wantFolder)
{
    if (!path || !*path)
        return 0;
    std::string folder, last;
    SplitPathParts(path, PATH_DRIVE | PATH_DIR, folder);
    SplitPathParts(path, PATH_NAME | PATH_EXT, last);
    bool isFolder = false;
    // A path over the length limit leaves last empty, so it goes to stat whole, wildcards
    // included.
    if (HasWildcards(last)) {
        // The first match decides, as a first-file search would.
        const auto entries = platform::ListFolder(folder.empty() ? "." : folder, last);
        if (entries.empty())
            return 0;
        isFolder = entries.front().isDirectory;
    } else {
        struct stat info { };
        if (stat(platform::ResolvePath(path).c_str(), &info) != 0)
            return 0;
        isFolder = S_ISDIR(info.st_mode);
    }
    // A missing path has already returned 0 for either wantFolder, so 0 alone does not mean the
    // other kind exists.
    return (wantFolder != 0) == isFolder ? 1 : 0;
}

std::string GetModuleDir()
{
    return platform::GetProgramFolder();
}

int GetModuleDir(char* out)
{
    if (!out)
        return 0;
    const std::string folder = GetModuleDir();
    // 259 characters plus the terminator just fill the 260 bytes.
    if (folder.size() > kMaxPathChars) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return 1;
}
