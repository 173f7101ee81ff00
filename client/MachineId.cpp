/*
 * Works out an id text that stands for this computer. The Ethernet adapters' addresses in hex come
 * first; with no adapter, the text kept in the hall's system ini is used, and if that is blank a
 * random id is made and stored there for later runs. Whichever source gives it, the id is cut to
 * fit the fixed field with its closing zero.
 */
#include "client/MachineId.h"

#include "client/HallFiles.h"
#include "platform/base/NetAdapters.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/Random.h"

#include <cstring>

namespace {

constexpr std::size_t kMaxIdLength = kMachineIdFieldSize - 1;
// Two hex digits come from each random byte, so 30 digits take 15 bytes; the length has to stay
// even.
constexpr std::size_t kRandomIdLength = 30;

// High half first: byte 0x0A gives "0a".
std::string HexText(const std::uint8_t* bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

// Text of spaces alone comes back empty, which MachineIdFor takes as no id.
std::string TrimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string NewRandomId()
{
    std::uint8_t bytes[kRandomIdLength / 2];
    platform::FillRandomBytes(bytes, sizeof bytes);
    return HexText(bytes, sizeof bytes);
}

} // namespace

int GetEthernetMacs(std::uint8_t (&buffer)[kMacBufferSize])
{
    return PackEthernetMacs(platform::GetEthernetAddresses(), buffer);
}

// Packs whole addresses end to end and stops at the first that does not fit. The result counts the
// addresses given, not those packed, and bytes past the last one are left as they were.
int PackEthernetMacs(const std::vector<platform::HardwareAddress>& addresses, std::uint8_t (&buffer)[kMacBufferSize])
{
    std::size_t used = 0;
    for (const platform::HardwareAddress& address : addresses) {
        if (used + address.size() > kMacBufferSize)
            break;
        std::memcpy(buffer + used, address.data(), address.size());
        used += address.size();
    }
    return static_cast<int>(addresses.size());
}

std::string MachineIdFor(const std::vector<platform::HardwareAddress>& ethernetAdapters)
{
    // Zeroed because the whole buffer is turned into hex below, unused tail included.
    std::uint8_t macs[kMacBufferSize] = {};
    std::string id;
    if (PackEthernetMacs(ethernetAdapters, macs) > 0) {
        id = HexText(macs, sizeof macs).substr(0, kMaxIdLength);
    } else {
        char stored[kMachineIdFieldSize] = {};
        GetPrivateProfileString("SYSTEM", "UniqueID", "", stored, sizeof stored, GetHallSystemIniPath().c_str());
        id = stored;
    }
    id = TrimBlanks(id);
    if (id.empty()) {
        id = NewRandomId();
        platform::CreateFolders(GetHallSystemFolder());
        WritePrivateProfileString("SYSTEM", "UniqueID", id.c_str(), GetHallSystemIniPath().c_str());
    }
    // At most kMaxIdLength characters, so GetMachineId's copy into the cleared field leaves its
    // last byte zero.
    return id.substr(0, kMaxIdLength);
}

std::string GetMachineId(char (&out)[kMachineIdFieldSize])
{
    const std::string id = MachineIdFor(platform::GetEthernetAddresses());
    std::memset(out, 0, sizeof out);
    std::memcpy(out, id.data(), id.size());
    return id;
}

std::string GetMachineId()
{
    char field[kMachineIdFieldSize];
    return GetMachineId(field);
}
