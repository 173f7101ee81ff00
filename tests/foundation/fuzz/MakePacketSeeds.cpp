// Writes the packet stream's seeds into the corpus folder given (packet):
// messages and responses in the wire form the test peers send, made by
// their writer, each behind the four set-up bytes of the input.
#include "foundation/CodecFlags.h"
#include "foundation/PacketCodec.h"
#include "tests/foundation/fuzz/PacketStreamInput.h"
#include "tests/fuzz/SeedFolder.h"
#include "tools/test-server/MessagePackets.h"

#include <string>
#include <vector>

namespace {

using fuzz_seeds::Bytes;

Bytes Data(std::size_t size, bool repetitive)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(repetitive ? i % 4 : i * 37 + 11);
    return data;
}

std::string Input(std::uint8_t settings, std::uint8_t serial, std::uint16_t seed, const Bytes& stream)
{
    return fuzz_seeds::Joined({ static_cast<char>(settings), static_cast<char>(serial), static_cast<char>(seed & 0xFF),
                                  static_cast<char>(seed >> 8) },
        { stream });
}

} // namespace

int main(int argc, char** argv)
{
    using namespace fuzz_packets;
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    const auto key = testing_support::kTestKey;
    const std::uint8_t both = kCipher | kCompression;

    MessagePacketOptions one;
    corpus.Write("packet", "message", Input(both, 0, 1, EncodeMessagePackets(key, 221170, Data(88, false), one)));
    MessagePacketOptions parts;
    parts.maxChunk = 64;
    parts.crc = false;
    corpus.Write("packet", "parts", Input(kCipher, 0, 2, EncodeMessagePackets(key, 229160, Data(300, false), parts)));
    MessagePacketOptions corrupt;
    corrupt.corruptCrc = true;
    corpus.Write("packet", "bad-crc", Input(both, 0, 3, EncodeMessagePackets(key, 1, Data(12, false), corrupt)));
    MessagePacketOptions response;
    response.kind = PART_RESPONSE;
    response.messageSerial = 7;
    response.maxChunk = 100;
    corpus.Write("packet", "response",
        Input(both | kAwaitResponse, 7, 4, EncodeMessagePackets(key, 0, Data(250, false), response)));
    // Compressed by a codec that compresses, as a server may send.
    CPacketCodec compressing(key, 128, CODEC_AES, CODEC_ZLIB);
    MessagePacketOptions compressed;
    compressed.codec = &compressing;
    corpus.Write(
        "packet", "compressed", Input(both, 0, 5, EncodeMessagePackets(key, 221170, Data(3000, true), compressed)));
    // Two messages back to back, the second interrupted by a response.
    Bytes stream = EncodeMessagePackets(key, 1, Data(20, false), one);
    MessagePacketOptions second = parts;
    second.messageSerial = 2;
    const Bytes later = EncodeMessagePackets(key, 2, Data(150, false), second);
    const Bytes reply = EncodeMessagePackets(key, 0, Data(8, false), response);
    stream.insert(stream.end(), later.begin(), later.begin() + 80);
    stream.insert(stream.end(), reply.begin(), reply.end());
    stream.insert(stream.end(), later.begin() + 80, later.end());
    corpus.Write("packet", "mixed", Input(both | kAwaitResponse, 7, 6, stream));
    return 0;
}
