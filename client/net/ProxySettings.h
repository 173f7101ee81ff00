// The hall's proxy settings (section PROXY of its "VeruDera.ini"): whether
// to connect through a proxy, and which. The password is kept only to be
// handed to the proxy; it is never written to the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ProxySettings {
    std::int32_t nUseProxy = 0;
    std::int32_t nProxyPort = 0;
    std::int32_t nProxyType = 0; // ProxyType: 1 SOCKS4, 2 SOCKS4A, 3 SOCKS5, 4 HTTP CONNECT
    char szProxyHost[32] = {};
    char szProxyUser[32] = {};
    char szProxyPassword[32] = {};

    static constexpr int kDefaultPort = 1080;
    static constexpr int kDefaultType = 3; // SOCKS5

    // Reads the six keys; a text longer than 31 bytes is cut there (never
    // inside a double-byte character).
    static ProxySettings Load(const std::string& iniPath);
    // Wipes the password from memory.
    void Clear();
};
