#include "platform/hall/HallEndpoint.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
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

SocketHandle OpenEndpointSocket(const std::string& socketPath, sockaddr_un& address, std::string* error)
{
    address = sockaddr_un {};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        if (error)
            *error = "endpoint path too long: " + socketPath;
        return SocketHandle();
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    SocketHandle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.Valid() && error)
        *error = std::string("socket: ") + std::strerror(errno);
    return socket;
}

} // namespace platform
