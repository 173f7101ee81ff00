/*
 * Finds the hall's files by a chain of lookups: the environment gives the system folder, the ini
 * file in it gives the hall's program path, and the folder of that path leads to the advert list.
 * Nothing is kept between calls, so each lookup starts again from the environment.
 */
#include "client/hall/HallFiles.h"

#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"

#include <cstdlib>

namespace {

std::string FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithSlash(std::string folder)
{
    // An empty name stays empty, because a slash alone would mean the root folder.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string GetHallSystemFolder()
{
    // The environment holds on-disk (UTF-8) names; the program's paths are GBK.
    std::string folder = FromEnvironment("GAMEHALL_SYSTEM_DIR");
    // A variable that is set but empty counts as unset, so the next choice is tried.
    if (folder.empty()) {
        const std::string config = FromEnvironment("XDG_CONFIG_HOME");
        if (!config.empty())
            folder = WithSlash(config) + "gamehall";
        else
            folder = WithSlash(FromEnvironment("HOME")) + ".config/gamehall";
    }
    return WithSlash(platform::Utf8ToGbk(folder));
}

std::string GetHallSystemIniPath()
{
    return GetHallSystemFolder() + "hqnw.ini";
}

std::string GetHallExePath()
{
    char path[260] = {};
    GetPrivateProfileString("SYSTEM", "ExePath", "", path, sizeof path, GetHallSystemIniPath().c_str());
    return path;
}

std::string GetHallFolder()
{
    const std::string exePath = platform::ToSlashes(GetHallExePath());
    const std::size_t slash = exePath.rfind('/');
    // The last slash is kept: "/opt/hall/client" gives "/opt/hall/".
    return slash == std::string::npos ? std::string() : exePath.substr(0, slash + 1);
}

std::string GetAdvertDomainFile()
{
    return GetHallFolder() + "Share/advert/domain.dat";
}
