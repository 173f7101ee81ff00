// The one checked little-endian reader and writer of the engine's file
// records. A read past the end sets the failed flag and yields 0; callers
// test Ok() once after reading a record.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Reads from a buffer it does not own, which must outlive it. m_offset never passes m_size, so
// Remaining() cannot wrap below 0, and m_failed is never cleared once set.
class ByteReader {
public:
    // Null data counts as size 0, so a read fails instead of following the pointer.
    ByteReader(const BYTE* data, std::size_t size)
        : m_data(data)
        , m_size(data != nullptr ? size : 0)
    {
    }

    bool Ok() const { return !m_failed; }
    std::size_t Offset() const { return m_offset; }
    std::size_t Remaining() const { return m_size - m_offset; }
    const BYTE* Here() const { return m_data + m_offset; }

    bool Skip(std::size_t n)
    {
        if (n > Remaining()) {
            m_failed = true;
            // Moving to the end makes later reads of one byte or more fail too, even those that
            // would have fitted here.
            m_offset = m_size;
            return false;
        }
        m_offset += n;
        return true;
    }
    BYTE U8() { return static_cast<BYTE>(Read(1)); }
    WORD U16() { return static_cast<WORD>(Read(2)); }
    DWORD U32() { return static_cast<DWORD>(Read(4)); }
    // n bytes copied out; false (and nothing copied) when fewer remain.
    bool Bytes(void* out, std::size_t n)
    {
        if (n > Remaining()) {
            m_failed = true;
            m_offset = m_size;
            return false;
        }
        // An empty read may come with null pointers, which memcpy must not be given even for 0
        // bytes.
        if (n != 0)
            std::memcpy(out, m_data + m_offset, n);
        m_offset += n;
        return true;
    }

private:
    // Builds the value byte by byte, so neither the host's byte order nor alignment matters: the
    // bytes 34 12 (hex) give 0x1234.
    std::uint64_t Read(std::size_t n)
    {
        if (n > Remaining()) {
            m_failed = true;
            m_offset = m_size;
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(m_data[m_offset + i]) << (8 * i);
        m_offset += n;
        return v;
    }

    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
    bool m_failed = false;
};

// Collects a record in a growing string, the low byte of each number first, so ByteReader reads
// back the same values.
class ByteWriter {
public:
    void U8(BYTE v) { m_bytes.push_back(static_cast<char>(v)); }
    void U16(WORD v) { Write(v, 2); }
    void U32(DWORD v) { Write(v, 4); }
    void Bytes(const void* data, std::size_t n) { m_bytes.append(static_cast<const char*>(data), n); }
    void Bytes(std::string_view data) { m_bytes.append(data); }
    std::size_t Size() const { return m_bytes.size(); }
    const std::string& Result() const { return m_bytes; }
    // Moves the buffer out, after which the writer's content is unspecified; call it last.
    std::string Take() { return std::move(m_bytes); }

private:
    void Write(DWORD v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    std::string m_bytes;
};
