// The hardware addresses of the machine's Ethernet adapters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using HardwareAddress = std::array<std::uint8_t, 6>;

// Ethernet adapters only (backed by a device: no loopback, no software
// interfaces such as bridges or veth, no wireless, no all-zero address), in
// adapter order (the system's interface numbers), whether their link is up or not.
std::vector<HardwareAddress> GetEthernetAddresses();
// The same, read from a folder laid out as /sys/class/net (for tests).
std::vector<HardwareAddress> GetEthernetAddressesFrom(const std::string& netFolder);

} // namespace platform
