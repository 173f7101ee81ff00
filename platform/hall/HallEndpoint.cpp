/*
 * Works out where a hall's socket file lives, vets the folder that holds it, and makes the socket
 * with its address filled in. A listener has the folder prepared before it binds, while a
 * connecting client goes straight from the path to the socket. No state is kept: the environment
 * is read again on each call.
 */
#include "platform/hall/HallEndpoint.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The variable's folder ending in '/'; empty when it is unset or empty.
std::string FolderOf(const char* variable)
{
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0')
        return std::string();
    std::string folder = value;
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string HallEndpointFolder()
{
    if (std::string own = FolderOf("GAMEHALL_RUNTIME_DIR"); !own.empty())
        return own;
    // The gamehall level is added here only; the program's own variable is used as the folder
    // itself. XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/gamehall/.
    if (const std::string runtime = FolderOf("XDG_RUNTIME_DIR"); !runtime.empty())
        return runtime + "gamehall/";
    return "/tmp/gamehall-" + std::to_string(::getuid()) + "/";
}

std::string HallEndpointPath(std::uint32_t endpointId)
{
    return HallEndpointFolder() + "hall-" + std::to_string(endpointId) + ".sock";
}

bool PrepareHallEndpointFolder(const std::string& folder)
{
    // Makes one level only, so a missing parent folder means false.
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
    // The closing zero needs a byte too: with Linux's 108-byte sun_path a path of 107 characters
    // fits and one of 108 is refused.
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
