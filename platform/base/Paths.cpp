/*
 * Maps GBK paths, with either kind of slash and in whatever letter case, to names on a
 * case-sensitive disk, and does the file work on them. The functions that take a path to look up,
 * list, read, write or create go through ResolvePath, which yields the UTF-8 path handed to the
 * system calls; names and folders that go back to callers are turned into GBK again. Writing has
 * two forms: one truncates the file in place, the other builds a temporary file and renames it
 * over the target. The only shared state is the program folder override, guarded by its own mutex.
 */
#include "platform/base/Paths.h"

#include "platform/base/GbkText.h"
#include "platform/base/Wildcard.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closes now, so that a failed close (a lost write) can be reported.
    bool Close()
    {
        // The member is cleared before closing, so the destructor cannot close the same number
        // again after it may have been reused. Closing an empty holder counts as success.
        int fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int m_fd;
};

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// UTF-8 names compared with ASCII letters folded: UTF-8 never puts an ASCII
// byte inside a multi-byte character, so this is safe byte by byte.
bool Utf8NamesEqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool Exists(const std::string& utf8Path)
{
    struct stat info;
    // lstat looks at the name itself, so a link whose target is gone still counts as present.
    return lstat(utf8Path.c_str(), &info) == 0;
}

// The real name in folder (UTF-8, "" for the current folder) of a component
// that differs only by letter case; empty when there is none. With several
// candidates the first in byte order is taken, so the answer never changes
// between calls.
std::string FindNameNoCase(const std::string& folder, std::string_view component)
{
    DirHandle dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir)
        return {};
    std::string best;
    while (dirent* entry = readdir(dir.get())) {
        std::string_view name = entry->d_name;
        // The name view points into the directory entry, which the next readdir may overwrite, so
        // best keeps its own copy. If "Data" and "DATA" both match "data", "DATA" wins, since 'A'
        // sorts before 'a'.
        if (Utf8NamesEqualNoCase(name, component) && (best.empty() || name < best))
            best = name;
    }
    return best;
}

bool WriteAllBytes(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // write may take fewer bytes than offered, so the loop goes on with the remainder. A
        // signal that interrupts it before any byte is written just causes another try.
        ssize_t count = write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool WriteNewFile(const std::string& utf8Path, std::string_view bytes)
{
    FileDescriptor file(open(utf8Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.Valid())
        return false;
    bool written = WriteAllBytes(file.Get(), bytes);
    // Close stands first so that it runs even when writing failed, and its own result counts too.
    return file.Close() && written;
}

std::mutex& ProgramFolderLock()
{
    // A local static is built on first use, so the lock is ready even for calls made while other
    // globals are being constructed.
    static std::mutex lock;
    return lock;
}

std::string& ProgramFolderOverride()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string ToSlashes(std::string_view path)
{
    // Scanned character by character: a backslash byte can be the second
    // byte of a GBK character and must stay.
    std::string result(path);
    for (std::size_t i = 0; i < result.size();) {
        std::size_t length = GbkCharLength(result, i);
        if (length == 1 && result[i] == '\\')
            result[i] = '/';
        i += length;
    }
    return result;
}

// Walks the path one component at a time, preferring the exact name and searching the folder
// without case only if that is missing. If the disk holds "data/map.txt", then "Data\Map.TXT"
// first becomes "Data/Map.TXT"; "Data" is found as "data", and "Map.TXT" inside it as "map.txt".
// An empty path stays empty. The result is a spelling, with no promise that the file exists.
std::string ResolvePath(std::string_view gbkPath)
{
    std::string path = GbkToUtf8(ToSlashes(gbkPath));
    if (path.empty())
        return path;
    bool absolute = path.front() == '/';
    bool trailingSlash = path.back() == '/';

    std::string resolved = absolute ? "/" : "";
    bool resolving = true;
    std::size_t start = 0;
    bool first = true;
    // After the last component start is size + 1, which ends the loop. Doubled or trailing slashes
    // produce empty components, which are skipped.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        // For a relative path resolved is still empty at the first component, so the test of first
        // must come before back().
        if (!first && resolved.back() != '/')
            resolved += '/';
        std::string name = component;
        // "." and ".." are copied as they are rather than folded away, which leaves their meaning
        // to the system when links are involved.
        if (resolving && component != "." && component != "..") {
            if (!Exists(resolved + component)) {
                name = FindNameNoCase(resolved, component);
                if (name.empty()) {
                    // From here on nothing exists (a file or folder about to
                    // be made): the rest is kept as given.
                    name = component;
                    resolving = false;
                }
            }
        }
        resolved += name;
        first = false;
    }
    // The loop drops a trailing slash, so it is put back here. The path was not empty, so resolved
    // has at least one character by now.
    if (trailingSlash && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

std::string GetProgramPath()
{
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator and cuts a long path without an error. A completely filled
    // buffer may therefore be a cut path, and is treated as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return {};
    buffer.resize(static_cast<std::size_t>(length));
    return Utf8ToGbk(buffer);
}

std::string GetProgramFolder()
{
    {
        // The inner block releases the lock before the link is read. The override is returned as a
        // copy made while the lock is held.
        std::lock_guard<std::mutex> guard(ProgramFolderLock());
        if (!ProgramFolderOverride().empty())
            return ProgramFolderOverride();
    }
    std::string path = GetProgramPath();
    std::size_t slash = path.rfind('/');
    // The slash is kept, so "/opt/hall/game" gives "/opt/hall/" and a file name can be appended
    // directly. If the program path is unknown, the current folder stands in.
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string SetProgramFolderForTesting(std::string gbkFolder)
{
    gbkFolder = ToSlashes(gbkFolder);
    if (!gbkFolder.empty() && gbkFolder.back() != '/')
        gbkFolder += '/';
    std::lock_guard<std::mutex> guard(ProgramFolderLock());
    // The previous override is returned so that a test can put it back afterwards. An empty folder
    // switches the override off.
    return std::exchange(ProgramFolderOverride(), std::move(gbkFolder));
}

std::string GetSystemFolder()
{
    auto withSlash = [](std::string folder) {
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        return folder;
    };
    // The sources are tried in order, and the first usable one wins. This variable names the
    // folder itself, so nothing but a slash is added; the later choices get a subfolder of their
    // own.
    const char* hallFolder = getenv("GAMEHALL_SYSTEM_DIR");
    if (hallFolder != nullptr && *hallFolder != '\0')
        return withSlash(Utf8ToGbk(hallFolder));
    // A relative XDG_CONFIG_HOME is invalid and ignored, as its rules say.
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return withSlash(Utf8ToGbk(config)) + "gamehall/";
    std::string home;
    // HOME counts only when absolute; otherwise the password database is asked. The entry's
    // strings live in buffer, so pw_dir is copied into home before the buffer goes away.
    if (const char* homeVariable = getenv("HOME"); homeVariable != nullptr && homeVariable[0] == '/') {
        home = homeVariable;
    } else {
        struct passwd entry;
        struct passwd* found = nullptr;
        std::string buffer(16384, '\0');
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
            home = found->pw_dir;
    }
    return withSlash(Utf8ToGbk(home)) + ".config/gamehall/";
}

bool FileExists(std::string_view gbkPath)
{
    struct stat info;
    // stat follows links, so a link to a regular file counts as a file. A folder or a dangling
    // link does not.
    return stat(ResolvePath(gbkPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(std::string_view gbkPath)
{
    struct stat info;
    return stat(ResolvePath(gbkPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(std::string_view gbkPath)
{
    struct stat info;
    return stat(ResolvePath(gbkPath).c_str(), &info) == 0;
}

std::vector<DirEntry> ListFolder(std::string_view gbkFolder, std::string_view pattern)
{
    std::vector<DirEntry> entries;
    std::string folder = ResolvePath(gbkFolder);
    // An empty folder means the current one. It needs a name here, because adding a slash to an
    // empty string would list the root.
    if (folder.empty())
        folder = ".";
    if (folder.back() != '/')
        folder += '/';
    DirHandle dir(opendir(folder.c_str()));
    if (!dir)
        return entries;
    while (dirent* entry = readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string gbkName = Utf8ToGbk(name);
        // The pattern is matched against the GBK name, the same form that the caller gets back.
        if (!WildcardMatch(pattern, gbkName))
            continue;
        DirEntry found;
        found.name = std::move(gbkName);
        struct stat info;
        std::string full = folder + std::string(name);
        // stat describes what a link points to; when that target is missing, lstat describes the
        // link itself. An entry that fails both is still listed, without these details.
        if (stat(full.c_str(), &info) == 0 || lstat(full.c_str(), &info) == 0) {
            found.isDirectory = S_ISDIR(info.st_mode);
            // Judged from the owner's write bit alone, not from whether this process may write.
            found.isReadOnly = (info.st_mode & S_IWUSR) == 0;
            found.size = found.isDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
        }
        entries.push_back(std::move(found));
    }
    // A folder listing comes back in name order without regard to case, as
    // the system's file system gives it, so indices made from it are stable.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
        std::string lowerA = GbkToLowerAscii(a.name);
        std::string lowerB = GbkToLowerAscii(b.name);
        // Names that differ only in case are ordered by their raw bytes, so their order does not
        // depend on how the folder was read.
        return lowerA != lowerB ? lowerA < lowerB : a.name < b.name;
    });
    return entries;
}

std::optional<DirEntry> FindFirstMatch(std::string_view gbkPathPattern)
{
    std::string path = ToSlashes(gbkPathPattern);
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (pattern.empty())
        return std::nullopt;
    auto entries = ListFolder(folder, pattern);
    if (entries.empty())
        return std::nullopt;
    return entries.front();
}

std::optional<std::string> ReadFileBytes(std::string_view gbkPath)
{
    FileDescriptor file(open(ResolvePath(gbkPath).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid())
        return std::nullopt;
    struct stat info;
    // The check uses the open descriptor, so it concerns the very file that is read, even if the
    // name is replaced meanwhile.
    if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t count = read(file.Get(), buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        // Reading runs until the end of the file instead of trusting st_size, so a file that grows
        // or reports a size of zero is still read in full. An empty file gives an empty string,
        // distinct from nullopt.
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

bool WriteFileBytes(std::string_view gbkPath, std::string_view bytes)
{
    // The old content is gone as soon as the file opens, so a write that fails midway leaves a
    // partial file. ReplaceFileBytes avoids this where it can make a temporary file.
    return WriteNewFile(ResolvePath(gbkPath), bytes);
}

// Writes the new content to a temporary file beside the target, then renames it into place, so
// other readers find either the old file or the complete new one. On failure after that temporary
// file is made, the target keeps its content.
bool ReplaceFileBytes(std::string_view gbkPath, std::string_view bytes)
{
    std::string target = ResolvePath(gbkPath);
    if (target.empty())
        return false;
    // A link is followed, so the file it names is the one replaced.
    if (char* real = realpath(target.c_str(), nullptr)) {
        target = real;
        // realpath allocates its result with malloc, so it is released with free once copied.
        free(real);
    }
    struct stat info;
    if (stat(target.c_str(), &info) != 0)
        return WriteNewFile(target, bytes); // nothing there yet that a failed write could spoil
    if (!S_ISREG(info.st_mode))
        return false;

    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkostemp replaces the X characters inside this string, which then holds the real name.
    std::string temporary = target + ".XXXXXX";
    FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.Valid())
        return WriteNewFile(target, bytes); // a folder we may not add to: write the file in place
    // The new file keeps the old one's permissions: a key file readable by
    // its owner only stays so.
    bool written
        = fchmod(file.Get(), info.st_mode & 07777) == 0 && WriteAllBytes(file.Get(), bytes) && fsync(file.Get()) == 0;
    // The data is synced before the rename, so the target name does not come to refer to content
    // still waiting to be written. Close is on the left so that it runs after a failed write too.
    written = file.Close() && written;
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool CreateFolders(std::string_view gbkPath)
{
    std::string path = ResolvePath(gbkPath);
    if (path.empty())
        return false;
    // Starting at 1 skips the root slash. For "/a/b/c" the loop makes "/a" and "/a/b", and the
    // call after it makes the full path. The results of mkdir are ignored because a folder that
    // already exists is normal; the final stat decides.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
    mkdir(path.c_str(), 0777);
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform
