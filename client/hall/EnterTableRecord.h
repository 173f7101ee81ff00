// The hall's enter record (copy-data type 1): the room, the table, every
// seated player and looker-on and, when the room says so, the level names.
#pragma once

#include "client/records/PlayerRecord.h"
#include "client/records/RoomBlock.h"
#include "client/records/TableBlock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct EnterTableRecord {
    RoomBlock room;
    TableBlock table;
    std::vector<PlayerRecord> players; // each names its seat by its chair field
    std::vector<PlayerRecord> lookers; // slots 0 to m - 1
    // Names of level codes 0, 1, ... up to the first empty field; empty
    // when the room carries no level list.
    std::vector<std::string> levelNames;

    static constexpr std::size_t kPlayersOffset = RoomBlock::kSize + TableBlock::kSize; // 620
    static constexpr std::size_t kLevelTextSize = 360;
    static constexpr std::size_t kMaxLevelFields = 60;

    // The whole deciphered payload, checked before anything is kept: the
    // counts against the table sizes, every chair against the seats, and the
    // length the counts require against the bytes really there. A record that
    // fails any check is logged and nothing of it is returned.
    static std::optional<EnterTableRecord> Decode(std::span<const std::uint8_t> payload);
    // The payload as the hall builds it (the test hall and the tests use it).
    std::vector<std::uint8_t> Encode() const;
};

// The level text: field i names level code i, read while fields exist and are not empty.
std::vector<std::string> ParseLevelNames(std::string_view levelText);
