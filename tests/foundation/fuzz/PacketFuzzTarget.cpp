// libFuzzer target of the packet stream as the socket receives it (built by
// tests/fuzz/run-fuzz.sh with clang).
#include "tests/foundation/fuzz/PacketStreamInput.h"
#include "tests/fuzz/QuietLogs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_logs::QuietDailyLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_packets::FeedPacketStream(data, size);
    return 0;
}
