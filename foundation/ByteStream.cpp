/*
 * Keeps the bytes at the front of one heap block, m_size of them used out of m_capacity. Grow is
 * where blocks are replaced; AppendGrown decides how much to ask it for, and Prepend makes its
 * room the same way. Read and Discard move the remaining bytes down, so the data starts at offset
 * 0 again.
 */
#include "foundation/ByteStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

CByteStream::CByteStream(CByteStream&& other) noexcept
{
    Swap(other);
}

CByteStream& CByteStream::operator=(CByteStream&& other) noexcept
{
    if (this != &other) {
        // The old block moves into the temporary and is freed with it; other is left empty,
        // without a block.
        CByteStream empty;
        Swap(empty);
        Swap(other);
    }
    return *this;
}

void CByteStream::Swap(CByteStream& other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

std::uint32_t CByteStream::Grow(std::uint32_t n)
{
    // 0 also means "already large enough", so a caller must compare capacities before taking it
    // for a failure.
    if (n <= m_capacity)
        return 0;
    // Rounds up in 64 bits so that a size near the limit cannot wrap: 1025 becomes 2048.
    const std::uint64_t rounded = (static_cast<std::uint64_t>(n) + kGrain - 1) / kGrain * kGrain;
    if (rounded > UINT32_MAX)
        return 0;
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[rounded]);
    if (!block)
        return 0;
    if (m_size)
        std::memcpy(block.get(), m_data.get(), m_size);
    m_data = std::move(block);
    m_capacity = static_cast<std::uint32_t>(rounded);
    return m_capacity;
}

std::uint32_t CByteStream::Clear()
{
    m_size = 0;
    if (m_capacity < kGrain)
        return Grow(kGrain);
    return 0;
}

std::uint8_t* CByteStream::AppendGrown(std::uint32_t n, bool geometric)
{
    const std::uint64_t wanted = static_cast<std::uint64_t>(m_size) + n;
    if (wanted > UINT32_MAX)
        return nullptr;
    if (wanted > m_capacity) {
        std::uint64_t request = wanted;
        // With 4096 bytes full and 10 more wanted, geometric growth asks for 6144 instead of 4106.
        // If that cannot be had, the exact need is tried.
        if (geometric)
            request = std::max<std::uint64_t>(
                wanted, std::min<std::uint64_t>(m_capacity + m_capacity / 2u, UINT32_MAX - kGrain));
        if (!Grow(static_cast<std::uint32_t>(request))
            && (request == wanted || !Grow(static_cast<std::uint32_t>(wanted))))
            return nullptr;
    }
    if (!m_data)
        return nullptr;
    std::uint8_t* space = m_data.get() + m_size;
    m_size += n;
    return space;
}

std::uint32_t CByteStream::Prepend(const void* source, std::uint32_t n)
{
    if (n == 0)
        return 0;
    // Taken before AppendExact raises m_size. The source must lie outside this stream, whose bytes
    // move before the copy.
    const std::uint32_t held = m_size;
    if (!AppendExact(n, false))
        return 0;
    std::memmove(m_data.get() + n, m_data.get(), held);
    std::memcpy(m_data.get(), source, n);
    return n;
}

std::uint32_t CByteStream::Read(void* destination, std::uint32_t n)
{
    // With 10 bytes held and a capacity of 1024, asking for 500 takes 10, but asking for 2000
    // takes nothing.
    if (n > m_capacity)
        return 0;
    if (n > m_size)
        n = m_size;
    if (n && destination)
        std::memcpy(destination, m_data.get(), n);
    return Discard(n);
}

std::uint32_t CByteStream::Discard(std::uint32_t n)
{
    if (n > m_capacity)
        return 0;
    if (n > m_size)
        n = m_size;
    if (n) {
        std::memmove(m_data.get(), m_data.get() + n, m_size - n);
        m_size -= n;
    }
    return n;
}
