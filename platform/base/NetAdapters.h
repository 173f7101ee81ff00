// The hardware addresses of the machine's Ethernet adapters.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

using HardwareAddress = std::array<std::uint8_t, 6>;

// Ethernet adapters only (no loopback, no all-zero address), in adapter order.
std::vector<HardwareAddress> GetEthernetAddresses();

} // namespace platform
