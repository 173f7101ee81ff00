// The machine identity the client sends to the server: at most 31 lower-case
// hexadecimal digits of the Ethernet adapters' hardware addresses, else the
// UniqueID the hall stored in "hqnw.ini", else a new random identifier that
// is then stored there so that the next run sends the same one.
#pragma once

#include "platform/base/NetAdapters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t kMachineIdFieldSize = 32;
inline constexpr std::size_t kMacBufferSize = 128;

// The Ethernet adapters' addresses, one after another, as many as fit in the
// 128 bytes; the number of Ethernet adapters.
int GetEthernetMacs(std::uint8_t (&buffer)[kMacBufferSize]);
int PackEthernetMacs(const std::vector<platform::HardwareAddress>& adapters, std::uint8_t (&buffer)[kMacBufferSize]);

// The identity into a 32-byte field (at most 31 characters and a zero); also returned.
std::string GetMachineId(char (&out)[kMachineIdFieldSize]);
std::string GetMachineId();
// The same for a given list of Ethernet adapters.
std::string MachineIdFor(const std::vector<platform::HardwareAddress>& ethernetAdapters);
