// The growable byte queue every packet routine works on: bytes are added at
// either end and taken from the front. The capacity only grows, in steps of
// 1024 bytes, so packet-sized buffers reallocate rarely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class CByteStream {
public:
    static constexpr std::uint32_t kGrain = 1024;

    CByteStream() = default;
    CByteStream(const CByteStream&) = delete;
    CByteStream& operator=(const CByteStream&) = delete;
    CByteStream(CByteStream&& other) noexcept;
    CByteStream& operator=(CByteStream&& other) noexcept;
    virtual ~CByteStream() = default;

    std::uint32_t Size() const { return m_size; }
    std::uint32_t Capacity() const { return m_capacity; }
    // The byte at that offset from the front; valid until the next Grow,
    // Append, Prepend or Clear. Null while the buffer has no block.
    std::uint8_t* Data(std::uint32_t offset = 0) { return m_data ? m_data.get() + offset : nullptr; }
    const std::uint8_t* Data(std::uint32_t offset = 0) const { return m_data ? m_data.get() + offset : nullptr; }

    // Grows the block to hold n bytes (rounded up to the grain); the new
    // capacity, or 0 when nothing was needed or the size cannot be had.
    std::uint32_t Grow(std::uint32_t n);
    // Drops every byte; a buffer below one grain gets a block of one grain.
    std::uint32_t Clear();
    // Both return n, or 0 when the buffer could not grow.
    std::uint32_t Append(const void* source, std::uint32_t n)
    {
        std::uint8_t* space = n ? AppendExact(n, false) : nullptr;
        if (!space)
            return 0;
        std::memcpy(space, source, n);
        return n;
    }
    std::uint32_t Prepend(const void* source, std::uint32_t n);
    // Copies (Read) or drops (Discard) up to n bytes from the front; 0 and
    // nothing touched when n exceeds the capacity.
    std::uint32_t Read(void* destination, std::uint32_t n);
    std::uint32_t Discard(std::uint32_t n);

    // n more bytes at the end, left for the caller to fill; null when the
    // buffer could not grow. Saves a copy when a stage writes its output
    // here. A buffer filled this way piece by piece grows by half its
    // capacity at least (still a multiple of the grain), so filling it costs
    // linear time, not one reallocation per piece.
    std::uint8_t* AppendSpace(std::uint32_t n) { return AppendExact(n, true); }
    // Cuts the bytes held to n (n at most the size).
    void Truncate(std::uint32_t n)
    {
        if (n < m_size)
            m_size = n;
    }
    void Swap(CByteStream& other) noexcept;

private:
    // Every message passes here several times: the room already there is
    // taken inline, growing is left to AppendGrown.
    std::uint8_t* AppendExact(std::uint32_t n, bool geometric)
    {
        if (!m_data || n > m_capacity - m_size)
            return AppendGrown(n, geometric);
        std::uint8_t* space = m_data.get() + m_size;
        m_size += n;
        return space;
    }
    std::uint8_t* AppendGrown(std::uint32_t n, bool geometric);

    std::unique_ptr<std::uint8_t[]> m_data;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
};
