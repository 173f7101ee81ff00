/*
 * Reads record fields in sequence through a checked wire reader, turning a failed read into zeros.
 * Callers can therefore read a whole record without testing each field, then ask Ok() once at the
 * end.
 */
#include "client/records/RecordReader.h"

#include "platform/base/GbkText.h"

#include <cstring>
#include <vector>

// Null data counts as size 0, whatever size was passed.
CRecordReader::CRecordReader(const void* data, std::size_t size)
    : m_wire(data, data ? size : 0)
{
}

std::uint32_t CRecordReader::ReadUInt32()
{
    std::uint32_t value = 0;
    return m_wire.U32(value) ? value : 0;
}

std::int32_t CRecordReader::ReadInt32()
{
    return static_cast<std::int32_t>(ReadUInt32());
}

void CRecordReader::ReadBytes(void* out, std::size_t count)
{
    if (!m_wire.Bytes(out, count))
        std::memset(out, 0, count);
}

void CRecordReader::ReadTextField(char* out, std::size_t fieldSize)
{
    if (fieldSize == 0)
        return;
    // The whole field is consumed even when its text is short, which keeps the next field at its
    // offset.
    std::vector<char> raw(fieldSize, '\0');
    if (!m_wire.Bytes(raw.data(), fieldSize)) {
        std::memset(out, 0, fieldSize);
        return;
    }
    platform::GbkCopyToField(out, fieldSize, platform::GbkFromField(raw.data(), fieldSize));
}

std::string CRecordReader::ReadText(std::size_t fieldSize)
{
    std::string field(fieldSize, '\0');
    ReadTextField(field.data(), fieldSize);
    field.resize(std::strlen(field.c_str()));
    return field;
}

void CRecordReader::Skip(std::size_t count)
{
    m_wire.Skip(count);
}
