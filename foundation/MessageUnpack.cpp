/*
 * Converts between a message block and the bytes that carry it. Unpacking reads the context words
 * in front, joins the chunk records behind them into one payload, decodes it in place, then reads
 * head words, length and data. Building writes that same payload layout, without context, chunks
 * or encoding.
 */
#include "foundation/MessageUnpack.h"

#include "foundation/Chunks.h"
#include "foundation/CodecFlags.h"
#include "foundation/PacketCodec.h"
#include "foundation/WireWriter.h"
#include "platform/base/WireReader.h"

#include <cstring>
#include <new>

int UnpackMessage(const std::uint8_t* buffer, std::uint32_t length, std::unique_ptr<ContextBlock>& context,
    std::unique_ptr<MessageBlock>& message, const CodecSettings& codec, int maxChunk)
{
    // The key is set up anew on each call here; the other overload reuses a decoder across
    // messages.
    CPacketCodec decoder(codec.key, codec.keyBits, codec.cipher, codec.compression);
    return UnpackMessage(buffer, length, context, message, decoder, maxChunk);
}

int UnpackMessage(const std::uint8_t* buffer, std::uint32_t length, std::unique_ptr<ContextBlock>& context,
    std::unique_ptr<MessageBlock>& message, CPacketCodec& decoder, int maxChunk)
{
    // Blocks the caller still held are destroyed here, even if unpacking then fails.
    context.reset();
    message.reset();
    CWireReader r(buffer, length);
    auto ctx = std::make_unique<ContextBlock>();
    if (!(r.I32(ctx->socket) && r.I32(ctx->messageSerial) && r.I32(ctx->wantResponse) && r.I32(ctx->connectionId)
            && r.I32(ctx->reserved1) && r.I32(ctx->reserved2)))
        return 0;
    CByteStream payload;
    if (JoinChunks(r.Current(), static_cast<std::uint32_t>(r.Remaining()), payload, maxChunk) <= 0)
        return 0;
    if (!decoder.Process(payload, CODEC_DECODE))
        return 0;
    CWireReader p(payload.Data(), payload.Size());
    auto msg = std::make_unique<MessageBlock>();
    for (auto& word : msg->head)
        p.I32(word);
    // Bytes beyond the stated length are ignored: with length 100, a payload of 130 bytes passes
    // and its last 2 are dropped.
    if (!p.I32(msg->length) || msg->length < 0 || static_cast<std::size_t>(msg->length) > p.Remaining())
        return 0;
    if (msg->length) {
        msg->data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(msg->length)]);
        if (!msg->data)
            return 0;
        p.Bytes(msg->data.get(), static_cast<std::size_t>(msg->length));
    }
    // Handed over only after the last check, so a failure above leaves both null.
    context = std::move(ctx);
    message = std::move(msg);
    return 1;
}

std::uint8_t* AppendPayloadHead(const MessageBlock& message, CByteStream& payload)
{
    if (message.length < 0 || (message.length && !message.data))
        return nullptr;
    // Length is not negative here, so even the largest one plus the head fits 32 bits unsigned.
    const std::uint32_t total = kMessageHeadSize + static_cast<std::uint32_t>(message.length);
    std::uint8_t* at = payload.AppendSpace(total);
    if (!at)
        return nullptr;
    CWireWriter w(at, kMessageHeadSize);
    for (std::int32_t word : message.head)
        w.I32(word);
    w.I32(message.length);
    // Points into the stream's own buffer, so fill it before the stream changes again.
    return w.Ok() ? at + kMessageHeadSize : nullptr;
}

bool BuildPayload(const MessageBlock& message, CByteStream& payload)
{
    std::uint8_t* data = AppendPayloadHead(message, payload);
    if (!data)
        return false;
    // An empty message may have null data, so the copy is skipped.
    if (message.length)
        std::memcpy(data, message.data.get(), static_cast<std::size_t>(message.length));
    return true;
}
