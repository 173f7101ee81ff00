// The rule engine's table with a hand dealt from a seeded generator, as the
// server deals it: the records the notices' fuzzing starts from and its
// seeds are made of (start records, the table's image, a hand's result).
#pragma once

#include "platform/base/Random.h"
#include "rules/TableRecords.h"
#include "rules/VariantTable.h"
#include "tests/mahjong/notices/SeededTable.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz_notices {

class DealtTable {
public:
    explicit DealtTable(std::uint32_t seed)
        : m_random(seed)
    {
        notice_testing::DealSeededHand(m_table, m_random);
    }

    std::vector<std::uint8_t> StartRecord(int chair)
    {
        std::vector<std::uint8_t> record(static_cast<std::size_t>(m_table.GetStartRecordSize()));
        m_table.FillStartRecord(record.data(), static_cast<int>(record.size()), chair, 0);
        return record;
    }
    std::vector<std::uint8_t> Image(int chair)
    {
        std::vector<std::uint8_t> image(static_cast<std::size_t>(m_table.GetSnapshotSize()));
        m_table.FillSnapshot(image.data(), static_cast<int>(image.size()), chair, 1);
        return image;
    }
    std::vector<std::uint8_t> Result()
    {
        auto record = std::make_unique<rules::GameResultRecord>();
        std::memset(record.get(), 0, sizeof *record);
        m_table.FillResultRecord(*record, 0, 0);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_table.GetResultRecordSize()));
        rules::WriteRecord(*record, bytes.data(), bytes.size(), bytes.size());
        return bytes;
    }
    rules::CVariantTable& Table() { return m_table; }

private:
    platform::RandomSource m_random;
    rules::CVariantTable m_table;
};

} // namespace fuzz_notices
