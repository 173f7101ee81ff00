#include "platform/hall/HallEndpoint.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string HallEndpointFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        std::string folder = runtime;
        if (folder.back() != '/')
            folder += '/';
        return folder + "gamehall/";
    }
    return "/tmp/gamehall-" + std::to_string(::getuid()) + "/";
}

std::string HallEndpointPath(std::uint32_t endpointId)
{
    return HallEndpointFolder() + "hall-" + std::to_string(endpointId) + ".sock";
}

bool PrepareHallEndpointFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info { };
    if (::lstat(folder.c_str(), &info) != 0)
        return false;
    // Under /tmp anyone may have made the folder first: it must be ours and closed to others.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace platform
