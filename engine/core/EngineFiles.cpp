/*
 * Builds paths under the program folder, reads whole files and takes file names apart.
 * ExeFileExists goes through MakeExePath, while ReadWholeFile uses its path as given and does not
 * prepend the program folder. The extension and stem functions look only at the part after the
 * last separator and cut it at its last dot.
 */
#include "engine/core/EngineFiles.h"

#include "engine/core/EngineLog.h"
#include "engine/core/EngineText.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"

namespace {

// The file-name part of a path: after the last '/' or '\\'.
std::string_view FileNamePart(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string GetExeDir()
{
    return platform::GetProgramFolder();
}

std::string MakeExePath(std::string_view name)
{
    std::string path = GetExeDir();
    // No separator is added here; the folder has to end with one already.
    path.append(name);
    return path;
}

int ExeFileExists(std::string_view name)
{
    return platform::FileExists(MakeExePath(name)) ? 1 : 0;
}

std::optional<std::string> ReadWholeFile(std::string_view path)
{
    // An empty path returns before anything is logged.
    if (path.empty())
        return std::nullopt;
    std::optional<std::string> bytes = platform::ReadFileBytes(path);
    if (!bytes) {
        WriteGameLog("文件%s 打开失败!", platform::GbkTruncate(path, 99).c_str());
        return std::nullopt;
    }
    return bytes;
}

std::string GetExtensionLower(std::string_view path)
{
    const std::string_view name = FileNamePart(path);
    const auto dot = name.rfind('.');
    // A dot in a folder name does not count: "a.b/readme" has no extension, while "x.tar.GZ" gives
    // ".gz".
    if (dot == std::string_view::npos)
        return {};
    std::string extension(name.substr(dot));
    LowerCaseGbk(extension);
    return extension;
}

std::string GetFileStem(std::string_view path)
{
    const std::string_view name = FileNamePart(path);
    const auto dot = name.rfind('.');
    // "x.tar.gz" gives "x.tar", and ".cfg" gives an empty stem.
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}
