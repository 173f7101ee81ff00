/*
 * Builds folder trees shaped like Linux's /sys/class/net and checks which entries count as
 * Ethernet adapters and in what order they come. The trees live in temporary folders, so the
 * results do not depend on the machine, apart from one look at its real adapters.
 */
#include "platform/base/NetAdapters.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using platform::HardwareAddress;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The path from dir must end in a slash, as the name is put straight behind it.
void AddAdapter(const TempDir& dir, const std::string& name, const std::string& type, const std::string& address,
    int index, bool hasDevice = true, bool wireless = false)
{
    std::string folder = dir.Path() + name + "/";
    std::filesystem::create_directories(folder);
    WriteFile(folder + "type", type + "\n");
    WriteFile(folder + "address", address + "\n");
    WriteFile(folder + "ifindex", std::to_string(index) + "\n");
    if (hasDevice)
        std::filesystem::create_directories(folder + "device");
    if (wireless)
        std::filesystem::create_directories(folder + "wireless");
}

} // namespace

TEST(NetAdapters, EthernetAdaptersInTheSystemsOrder)
{
    TempDir dir;
    // Only the first two may remain. The others fail by type, a wireless folder, no device folder,
    // an all-zero address, five bytes instead of six, or a type that is no number.
    AddAdapter(dir, "enp3s0", "1", "00:1a:2b:3c:4d:5e", 3);
    AddAdapter(dir, "eno1", "1", "AA:BB:CC:DD:EE:01", 2);
    AddAdapter(dir, "lo", "772", "00:00:00:00:00:00", 1);
    AddAdapter(dir, "wlan0", "1", "11:22:33:44:55:66", 4, true, true);
    AddAdapter(dir, "veth12", "1", "22:33:44:55:66:77", 5, false);
    AddAdapter(dir, "dummy", "1", "00:00:00:00:00:00", 6);
    AddAdapter(dir, "broken", "1", "00:1a:2b:3c:4d", 7);
    AddAdapter(dir, "oddtype", "x1", "33:44:55:66:77:88", 8);

    auto addresses = platform::GetEthernetAddressesFrom(dir.Path());
    ASSERT_EQ(addresses.size(), 2u);
    // eno1 was added second but has index 2 against 3.
    EXPECT_EQ(addresses[0], (HardwareAddress { 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x01 }));
    EXPECT_EQ(addresses[1], (HardwareAddress { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E }));
}

TEST(NetAdapters, NoFolderMeansNoAdapters)
{
    TempDir dir;
    EXPECT_TRUE(platform::GetEthernetAddressesFrom(dir.Path() + "missing").empty());
    // The real machine's list never holds an all-zero (loopback) address.
    for (const auto& address : platform::GetEthernetAddresses())
        EXPECT_NE(address, HardwareAddress {});
}
