/*
 * Derives the identifier that tells the server which machine the client runs on. Adapter addresses
 * come first and touch no file; without them the stored identifier is read, and a new one is made
 * and stored only when that is empty too. Both GetMachineId forms end in MachineIdFor, which works
 * on a given adapter list and so gives its result without asking the system for one.
 */
#include "client/hall/MachineId.h"

#include "client/hall/HallFiles.h"
#include "foundation/RandomId.h"
#include "foundation/TextFields.h"
#include "platform/base/NetAdapters.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"

#include <cstring>

namespace {

constexpr std::size_t kMaxIdLength = kMachineIdFieldSize - 1;
constexpr std::size_t kRandomIdFieldSize = 31;

std::string Trimmed(std::string text)
{
    // Trimming works in place on the characters and leaves the string's size as it was, so the
    // result is rebuilt up to the first zero.
    TrimSpaces(text.data());
    return std::string(text.c_str());
}

std::string NewRandomId()
{
    char id[kRandomIdFieldSize] = {};
    MakeRandomId(id);
    return id;
}

} // namespace

int GetEthernetMacs(std::uint8_t (&buffer)[kMacBufferSize])
{
    return PackEthernetMacs(platform::GetEthernetAddresses(), buffer);
}

int PackEthernetMacs(const std::vector<platform::HardwareAddress>& addresses, std::uint8_t (&buffer)[kMacBufferSize])
{
    std::size_t used = 0;
    for (const platform::HardwareAddress& address : addresses) {
        // Stops at the first address that does not fit whole. With 6-byte addresses 21 fit (126
        // bytes), and a 22nd would need 132.
        if (used + address.size() > kMacBufferSize)
            break;
        std::memcpy(buffer + used, address.data(), address.size());
        used += address.size();
    }
    // Counts the adapters given, not those packed, so the result is no measure of the bytes used.
    return static_cast<int>(addresses.size());
}

std::string MachineIdFor(const std::vector<platform::HardwareAddress>& ethernetAdapters)
{
    std::uint8_t macs[kMacBufferSize] = {};
    std::string id;
    if (PackEthernetMacs(ethernetAdapters, macs) > 0) {
        HexEncode(macs, static_cast<int>(sizeof macs), id);
        // 31 digits cover 15 and a half bytes: two 6-byte addresses and part of a third. With one
        // adapter the digits after its 12 come from the zeroed buffer, which must therefore be
        // cleared first.
        id.resize(kMaxIdLength);
    } else {
        char stored[kMachineIdFieldSize] = {};
        GetPrivateProfileString("SYSTEM", "UniqueID", "", stored, sizeof stored, GetHallSystemIniPath().c_str());
        id = stored;
    }
    id = Trimmed(id);
    if (id.empty()) {
        id = NewRandomId();
        // The folder may not exist yet, and the profile file can only be written inside an
        // existing one.
        platform::CreateFolders(GetHallSystemFolder());
        WritePrivateProfileString("SYSTEM", "UniqueID", id.c_str(), GetHallSystemIniPath().c_str());
    }
    return id.substr(0, kMaxIdLength);
}

std::string GetMachineId(char (&out)[kMachineIdFieldSize])
{
    const std::string id = MachineIdFor(platform::GetEthernetAddresses());
    std::memset(out, 0, sizeof out);
    // MachineIdFor returns at most 31 characters, so the last byte of the cleared field stays
    // zero.
    std::memcpy(out, id.data(), id.size());
    return id;
}

std::string GetMachineId()
{
    char field[kMachineIdFieldSize];
    return GetMachineId(field);
}
