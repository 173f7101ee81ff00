// Reads a fixed little-endian record field by field over the foundation's
// checked wire reader, adding the record's text fields. A read past the end
// fails, marks the reader as failed and leaves the destination zeroed, so a
// short record can never be read beyond its end.
#pragma once

#include "platform/base/WireReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class CRecordReader {
public:
    CRecordReader(const void* data, std::size_t size);
    explicit CRecordReader(std::span<const std::uint8_t> bytes)
        : CRecordReader(bytes.data(), bytes.size())
    {
    }

    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    // Raw bytes (hall data and the like), copied as they stand.
    void ReadBytes(void* out, std::size_t count);
    // A zero-terminated GBK text field of fieldSize bytes: stops at the first
    // zero or at the field's end, and keeps at most fieldSize - 1 bytes without
    // splitting a double-byte character, so the stored copy is always terminated.
    void ReadTextField(char* out, std::size_t fieldSize);
    // The same text as a string.
    std::string ReadText(std::size_t fieldSize);
    template <std::size_t N> void ReadTextField(char (&field)[N]) { ReadTextField(field, N); }
    template <std::size_t N> void ReadBytes(std::uint8_t (&field)[N]) { ReadBytes(field, N); }
    void Skip(std::size_t count);

    bool Ok() const { return m_wire.Ok(); }
    std::size_t Position() const { return m_wire.Position(); }
    std::size_t Remaining() const { return m_wire.Remaining(); }

private:
    CWireReader m_wire;
};
