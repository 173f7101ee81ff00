/*
 * Empties, deep-copies and takes over message blocks, whose data is held by a unique_ptr.
 */
#include "foundation/MessageBlock.h"

#include <algorithm>
#include <new>

void FreeMessageBlock(MessageBlock* block)
{
    if (!block)
        return;
    block->data.reset();
    block->length = 0;
}

std::int32_t CopyMessageBlock(MessageBlock& destination, const MessageBlock& source)
{
    std::copy(std::begin(source.head), std::end(source.head), std::begin(destination.head));
    destination.length = source.length;
    destination.arrival = source.arrival;
    // The old data goes before the source is read, so the two must be different blocks.
    destination.data.reset();
    if (source.length > 0 && source.data) {
        // When memory runs out, the copy reports length 0 instead of throwing.
        destination.data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(source.length)]);
        if (destination.data)
            std::copy(source.data.get(), source.data.get() + source.length, destination.data.get());
        else
            destination.length = 0;
    }
    return destination.length;
}

// Call it once per notice: a second call would give the same blocks two owners.
NetNotice TakeNetNotice(std::uintptr_t wParam, std::intptr_t lParam)
{
    NetNotice notice;
    notice.context.reset(reinterpret_cast<ContextBlock*>(wParam));
    notice.message.reset(reinterpret_cast<MessageBlock*>(lParam));
    return notice;
}
