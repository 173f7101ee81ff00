// The two records a message travels in: MessageBlock (a 24-byte head whose
// word 1 is the code, a length and the data) and ContextBlock (which
// connection and message it came from). WM_NET_NOTIFY carries a new
// ContextBlock in wParam and a new MessageBlock in lParam; both belong to
// the receiver, who takes them with TakeNetNotice.
#pragma once

#include <cstdint>
#include <memory>

struct MessageBlock {
    std::int32_t head[6] = {};
    std::int32_t length = 0;
    std::unique_ptr<std::uint8_t[]> data; // null when length is 0
    // Where the message came in the order its connection received notices
    // and replies alike (from 1); 0 for a block made here.
    std::uint64_t arrival = 0;

    std::int32_t Code() const { return head[1]; }
};

struct ContextBlock {
    std::int32_t socket = 0;
    std::int32_t messageSerial = 0;
    std::int32_t wantResponse = 0;
    std::int32_t connectionId = 0;
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;

    static constexpr std::uint32_t kSize = 24;
};
static_assert(sizeof(ContextBlock) == ContextBlock::kSize);

// Bytes of the message head and length word in front of the data.
inline constexpr std::uint32_t kMessageHeadSize = 28;

// Frees the data and sets the length to 0; a null block is ignored.
void FreeMessageBlock(MessageBlock* block);
// Copies head and length; the destination gets its own copy of the data.
// The length.
std::int32_t CopyMessageBlock(MessageBlock& destination, const MessageBlock& source);

struct NetNotice {
    std::unique_ptr<ContextBlock> context;
    std::unique_ptr<MessageBlock> message;
};
// Takes ownership of the blocks of a WM_NET_NOTIFY.
NetNotice TakeNetNotice(std::uintptr_t wParam, std::intptr_t lParam);
