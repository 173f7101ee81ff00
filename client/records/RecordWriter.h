// Writes a fixed little-endian record field by field into a growing buffer,
// with the foundation wire writer's word layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CRecordWriter {
public:
    void WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }
    void WriteUInt32(std::uint32_t value);
    void WriteBytes(const void* data, std::size_t count);
    // A zero-terminated text field of fieldSize bytes, zero-filled, cut
    // without splitting a double-byte character.
    void WriteTextField(std::string_view gbk, std::size_t fieldSize);
    // A record's own fixed field, written back as it stands up to its first zero.
    template <std::size_t N> void WriteTextField(const char (&field)[N]) { WriteTextField(FieldText(field, N), N); }
    template <std::size_t N> void WriteBytes(const std::uint8_t (&field)[N]) { WriteBytes(field, N); }
    void WriteZeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }

    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    static std::string_view FieldText(const char* field, std::size_t size);

    std::vector<std::uint8_t> m_bytes;
};
