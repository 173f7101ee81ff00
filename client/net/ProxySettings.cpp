/*
 * Fills a plain struct with proxy settings from an ini file and resets it on request, wiping the
 * password first.
 */
#include "client/net/ProxySettings.h"

#include "platform/base/Profile.h"

#include <cstring>

namespace {

constexpr char kSection[] = "PROXY";

} // namespace

ProxySettings ProxySettings::Load(const std::string& iniPath)
{
    ProxySettings settings;
    const char* file = iniPath.c_str();
    // A missing Need key reads as 0, so without the section nUseProxy stays 0, though port and
    // type still come back as 1080 and 3.
    settings.nUseProxy = static_cast<std::int32_t>(GetPrivateProfileInt(kSection, "Need", 0, file));
    settings.nProxyPort = static_cast<std::int32_t>(GetPrivateProfileInt(kSection, "Port", kDefaultPort, file));
    settings.nProxyType = static_cast<std::int32_t>(GetPrivateProfileInt(kSection, "Sock", kDefaultType, file));
    GetPrivateProfileString(kSection, "Host", "", settings.szProxyHost, sizeof settings.szProxyHost, file);
    GetPrivateProfileString(kSection, "User", "", settings.szProxyUser, sizeof settings.szProxyUser, file);
    GetPrivateProfileString(kSection, "pwd", "", settings.szProxyPassword, sizeof settings.szProxyPassword, file);
    return settings;
}

// The other fields return to their member defaults, so port and type become 0 here, not the 1080
// and 3 that Load falls back to.
void ProxySettings::Clear()
{
    // volatile: the wipe of a buffer about to go must not be optimised away.
    volatile char* password = szProxyPassword;
    for (std::size_t i = 0; i < sizeof szProxyPassword; ++i)
        password[i] = 0;
    *this = ProxySettings();
}
