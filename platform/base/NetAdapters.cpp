#include "platform/base/NetAdapters.h"

#include "platform/base/HexDigit.h"
#include "platform/base/Paths.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace platform {

namespace {

// ARPHRD_ETHER: the link type of Ethernet (and of Wi-Fi, told apart below).
constexpr int kEthernetLinkType = 1;

std::string ReadFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::optional<int> ParseInt(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "00:1a:2b:3c:4d:5e" -> six bytes; anything else -> nullopt.
std::optional<HardwareAddress> ParseHardwareAddress(const std::string& text)
{
    if (text.size() != 17)
        return std::nullopt;
    HardwareAddress address {};
    for (std::size_t i = 0; i < address.size(); ++i) {
        int high = platform::HexDigitValue(text[i * 3]);
        int low = platform::HexDigitValue(text[i * 3 + 1]);
        if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != ':'))
            return std::nullopt;
        address[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return address;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

std::vector<HardwareAddress> GetEthernetAddressesFrom(const std::string& netFolder)
{
    std::vector<std::pair<int, HardwareAddress>> found;
    std::unique_ptr<DIR, DirCloser> dir(opendir(netFolder.c_str()));
    if (!dir)
        return {};
    std::string base = netFolder.empty() || netFolder.back() == '/' ? netFolder : netFolder + "/";
    while (dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string adapter = base + name + "/";
        if (ParseInt(ReadFirstLine(adapter + "type")) != kEthernetLinkType)
            continue;
        // Only adapters backed by a device: software interfaces (bridges,
        // veth pairs, tun/tap, ifb) come and go with containers and VPNs and
        // would make the machine's identity change under it.
        if (!Exists(adapter + "device"))
            continue;
        // Wireless adapters share the Ethernet link type but are an adapter
        // type of their own on the system's side, so they do not count.
        if (Exists(adapter + "wireless") || Exists(adapter + "phy80211"))
            continue;
        auto address = ParseHardwareAddress(ReadFirstLine(adapter + "address"));
        if (!address || std::all_of(address->begin(), address->end(), [](std::uint8_t b) { return b == 0; }))
            continue;
        auto index = ParseInt(ReadFirstLine(adapter + "ifindex"));
        found.emplace_back(index.value_or(0), *address);
    }
    // Adapter order is the order the system numbered them in.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<HardwareAddress> addresses;
    for (const auto& [index, address] : found)
        addresses.push_back(address);
    return addresses;
}

std::vector<HardwareAddress> GetEthernetAddresses()
{
    return GetEthernetAddressesFrom("/sys/class/net");
}

} // namespace platform
