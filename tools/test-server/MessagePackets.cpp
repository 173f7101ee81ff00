/*
 * Turns a message into the packets of the wire and a joined chunk list back into a message.
 * Encoding builds the payload, encrypts it whole, splits it into chunk records and wraps each in a
 * packet with its own header and CRC; decoding leaves the reverse to UnpackMessage. A codec handed
 * in by the caller is used directly, so its owner must not use it for two messages at once.
 */
#include "tools/test-server/MessagePackets.h"

#include "foundation/Chunks.h"
#include "foundation/CodecFlags.h"
#include "foundation/Crc32.h"
#include "foundation/MessageUnpack.h"
#include "foundation/PacketCodec.h"
#include "foundation/WireWriter.h"
#include "platform/base/WireReader.h"

#include <cstring>
#include <memory>
#include <optional>

std::vector<std::uint8_t> EncodeMessagePackets(const std::uint8_t* key, std::int32_t code,
    const std::vector<std::uint8_t>& data, const MessagePacketOptions& options)
{
    MessageBlock message;
    message.head[1] = code;
    message.length = static_cast<std::int32_t>(data.size());
    if (!data.empty()) {
        message.data = std::make_unique<std::uint8_t[]>(data.size());
        std::memcpy(message.data.get(), data.data(), data.size());
    }
    CByteStream payload;
    BuildPayload(message, payload);
    std::optional<CPacketCodec> made;
    // The local codec is made only when the caller has none, and lives in the optional until the
    // function returns.
    CPacketCodec& codec = options.codec ? *options.codec : made.emplace(key, 128, CODEC_AES, 0);
    codec.Process(payload, CODEC_ENCODE);
    CByteStream list;
    SplitChunks(payload, list, options.maxChunk);

    std::vector<std::uint8_t> wire;
    CWireReader records(list.Data(), list.Size());
    // A record is a length word and its bytes, so four bytes or fewer hold no further record.
    for (int index = options.firstIndex; records.Remaining() > 4; ++index) {
        std::int32_t length = 0;
        records.I32(length);
        PartHeader header;
        header.kind = options.kind;
        // The counter is raised before use: from 0 the first part gets 1. Being atomic, it gives
        // different numbers to messages encoded at the same time.
        header.partSerial = options.partSerials ? ++*options.partSerials : 0;
        header.messageSerial = options.messageSerial;
        header.partIndex = index;
        const std::uint8_t* chunk = records.Current();
        records.Skip(static_cast<std::size_t>(length));
        // Tested after the skip, with the loop's own condition: of three records the parts are
        // marked 0, 0, 1.
        header.lastPart = records.Remaining() <= 4 ? 1 : 0;
        std::vector<std::uint8_t> packet(kPacketChunkOffset + static_cast<std::size_t>(length));
        CWireWriter writer(packet.data(), packet.size());
        writer.I32(kPacketOverhead + length);
        header.Write(writer);
        writer.I32(length);
        writer.Bytes(chunk, static_cast<std::size_t>(length));
        if (options.crc) {
            // Computed before the two CRC fields are stored, so it covers them as the header wrote
            // them. Flipping the lowest bit makes a corrupt CRC certain to differ.
            const std::uint32_t crc = CCrc32::Compute(packet.data(), packet.size()) ^ (options.corruptCrc ? 1u : 0u);
            CWireWriter::Store32(packet.data() + kPacketHeaderOffset + PartHeader::kCrcOffset, crc);
            CWireWriter::Store32(packet.data() + kPacketHeaderOffset + PartHeader::kCrcFlagOffset, 1);
        }
        wire.insert(wire.end(), packet.begin(), packet.end());
    }
    return wire;
}

bool DecodeMessageChunks(
    const CByteStream& chunkList, const std::uint8_t* key, std::int32_t& code, std::vector<std::uint8_t>& data)
{
    CPacketCodec decoder(key, 128, CODEC_AES, CODEC_ZLIB);
    return DecodeMessageChunks(chunkList, decoder, code, data);
}

bool DecodeMessageChunks(
    const CByteStream& chunkList, CPacketCodec& decoder, std::int32_t& code, std::vector<std::uint8_t>& data)
{
    // The unpacker expects the context block the packet socket puts in
    // front; a peer has none to give.
    CByteStream framed;
    const std::uint8_t context[ContextBlock::kSize] = {};
    framed.Append(context, sizeof context);
    framed.Append(chunkList.Data(), chunkList.Size());
    std::unique_ptr<ContextBlock> unpackedContext;
    std::unique_ptr<MessageBlock> message;
    // On failure code and data keep what the caller had in them.
    if (!UnpackMessage(framed.Data(), framed.Size(), unpackedContext, message, decoder, kMaxChunkLength))
        return false;
    code = message->Code();
    data.assign(message->data.get(), message->data.get() + message->length);
    return true;
}
