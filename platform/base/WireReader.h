// The one checked little-endian reader of fixed wire and file records: every
// read is bounded by the bytes given, and a read past the end fails and
// leaves the reader failed, so a record is taken whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CWireReader {
public:
    CWireReader(const void* data, std::size_t size)
        : m_data(static_cast<const std::uint8_t*>(data))
        , m_size(size)
    {
    }

    bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_ok ? m_size - m_pos : 0; }
    const std::uint8_t* Current() const { return m_data + m_pos; }

    bool Skip(std::size_t n)
    {
        if (!Need(n))
            return false;
        m_pos += n;
        return true;
    }
    bool Bytes(void* out, std::size_t n)
    {
        if (!Need(n))
            return false;
        if (n)
            std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    bool U8(std::uint8_t& v) { return Bytes(&v, 1); }
    bool U16(std::uint16_t& v)
    {
        if (!Need(2))
            return false;
        v = static_cast<std::uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool U32(std::uint32_t& v)
    {
        if (!Need(4))
            return false;
        v = Load32(m_data + m_pos);
        m_pos += 4;
        return true;
    }
    bool I32(std::int32_t& v)
    {
        std::uint32_t u = 0;
        if (!U32(u))
            return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }

    static std::uint32_t Load32(const std::uint8_t* p)
    {
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
            | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    static std::int32_t LoadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(Load32(p)); }

private:
    bool Need(std::size_t n)
    {
        if (!m_ok || n > m_size - m_pos)
            m_ok = false;
        return m_ok;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};
