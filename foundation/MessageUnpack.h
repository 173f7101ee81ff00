// Turning a reassembled message back into its blocks: the ContextBlock in
// front, then the chunk records, joined and decoded by the codec.
#pragma once

#include "foundation/ByteStream.h"
#include "foundation/MessageBlock.h"

#include <memory>

class CPacketCodec;

struct CodecSettings {
    const void* key = nullptr;
    int keyBits = 0;
    std::uint32_t cipher = 0;
    std::uint32_t compression = 0;
};

// 1 and both blocks made, or 0 and nothing made: no chunk, a bad chunk, a
// failed decoding, a negative length or a payload shorter than 28 + length.
int UnpackMessage(const std::uint8_t* buffer, std::uint32_t length, std::unique_ptr<ContextBlock>& context,
    std::unique_ptr<MessageBlock>& message, const CodecSettings& codec, int maxChunk);
// The same with a codec the caller keeps (a connection's receiving one).
int UnpackMessage(const std::uint8_t* buffer, std::uint32_t length, std::unique_ptr<ContextBlock>& context,
    std::unique_ptr<MessageBlock>& message, CPacketCodec& decoder, int maxChunk);

// The payload of a message: its head, its length and its data.
bool BuildPayload(const MessageBlock& message, CByteStream& payload);
// Its head and length only, with room for the data left unfilled behind
// them: where the data goes, or null when the message is malformed or the
// stream cannot grow.
std::uint8_t* AppendPayloadHead(const MessageBlock& message, CByteStream& payload);
