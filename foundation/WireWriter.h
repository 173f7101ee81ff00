// The one checked little-endian writer of fixed wire and file records, into
// a fixed buffer of known size: a write past its end fails and leaves the
// writer failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The member writes ask Need first, so a refused one copies nothing and leaves the position alone.
// The failure sticks, which lets a caller write a whole record and ask Ok() once at the end. The
// buffer belongs to the caller and must outlive the writer.
class CWireWriter {
public:
    CWireWriter(void* data, std::size_t size)
        : m_data(static_cast<std::uint8_t*>(data))
        , m_size(size)
    {
    }

    bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_pos; }

    bool Bytes(const void* in, std::size_t n)
    {
        if (!Need(n))
            return false;
        // An empty write may come with a null source, which memcpy must not be given.
        if (n)
            std::memcpy(m_data + m_pos, in, n);
        m_pos += n;
        return true;
    }
    bool Zeros(std::size_t n)
    {
        if (!Need(n))
            return false;
        std::memset(m_data + m_pos, 0, n);
        m_pos += n;
        return true;
    }
    bool U8(std::uint8_t v) { return Bytes(&v, 1); }
    bool U16(std::uint16_t v)
    {
        const std::uint8_t b[2] = { static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8) };
        return Bytes(b, 2);
    }
    bool U32(std::uint32_t v)
    {
        if (!Need(4))
            return false;
        Store32(m_data + m_pos, v);
        m_pos += 4;
        return true;
    }
    bool I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }

    // Checks no bounds: the caller provides four bytes at p. 0x12345678 is stored as 78 56 34 12
    // on any machine.
    static void Store32(std::uint8_t* p, std::uint32_t v)
    {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        p[3] = static_cast<std::uint8_t>(v >> 24);
    }

private:
    bool Need(std::size_t n)
    {
        // m_pos never exceeds m_size, so this subtraction cannot wrap, while m_pos + n could. With
        // size 10 and position 8, n = 2 fits and n = 3 fails.
        if (!m_ok || n > m_size - m_pos)
            m_ok = false;
        return m_ok;
    }

    std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};
