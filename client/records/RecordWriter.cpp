/*
 * Appends record fields to a byte buffer in call order, so the calls themselves define the layout.
 */
#include "client/records/RecordWriter.h"

#include "foundation/WireWriter.h"
#include "platform/base/GbkText.h"

#include <string>

void CRecordWriter::WriteUInt32(std::uint32_t value)
{
    std::uint8_t word[4];
    CWireWriter::Store32(word, value);
    m_bytes.insert(m_bytes.end(), word, word + 4);
}

void CRecordWriter::WriteBytes(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

void CRecordWriter::WriteTextField(std::string_view gbk, std::size_t fieldSize)
{
    if (fieldSize == 0)
        return;
    // The field takes its full width whatever the text's length: "abc" in an 8-byte field gives
    // three letters and five zeros.
    std::string field(fieldSize, '\0');
    platform::GbkCopyToField(field.data(), fieldSize, gbk);
    WriteBytes(field.data(), fieldSize);
}

std::string_view CRecordWriter::FieldText(const char* field, std::size_t size)
{
    std::size_t length = 0;
    // The size bound matters for a field without a terminator, where the scan would otherwise run
    // into the next member.
    while (length < size && field[length] != '\0')
        ++length;
    return std::string_view(field, length);
}
