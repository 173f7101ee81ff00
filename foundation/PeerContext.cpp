/*
 * Builds the text key of a peer, reading at most 256 bytes of the host string.
 */
#include "foundation/PeerContext.h"

#include "platform/base/GbkText.h"

#include <cstring>

std::string MakePeerKey(const char* host, int port)
{
    const std::string_view name = host ? std::string_view(host, strnlen(host, 256)) : std::string_view();
    return platform::GbkTruncate(name, 31) + ":" + std::to_string(port);
}
