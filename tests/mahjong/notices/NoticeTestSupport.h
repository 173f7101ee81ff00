// The notices' tests: bodies written word by word, a dealt start record of
// the rule engine's table, and a game object that writes down which of its
// notice operations ran.
#pragma once

#include "mahjong/scene/VariantScene.h"
#include "rules/TableRecords.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace notice_testing {

struct NoticeBytes {
    std::vector<std::uint8_t> bytes;

    explicit NoticeBytes(std::size_t size = 0)
        : bytes(size)
    {
    }
    NoticeBytes& Word(std::size_t offset, std::int32_t value)
    {
        if (bytes.size() < offset + 4)
            bytes.resize(offset + 4);
        for (int i = 0; i < 4; ++i)
            bytes[offset + static_cast<std::size_t>(i)]
                = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        return *this;
    }
    std::span<const std::uint8_t> Span() const { return bytes; }
};

// 221170: the thrower, each chair's claim bits, the tile.
inline NoticeBytes ThrowNotice(int chair, std::int32_t tile, std::array<std::int32_t, 4> bits = {})
{
    NoticeBytes body(88);
    body.Word(4, chair).Word(84, tile);
    for (int c = 0; c < 4; ++c)
        body.Word(24 + 4 * static_cast<std::size_t>(c), bits[static_cast<std::size_t>(c)]);
    return body;
}

// 229160: the chair, the tile (200 hidden), the wall record.
inline NoticeBytes CatchNotice(int chair, std::int32_t tile, std::int32_t wallIndex)
{
    NoticeBytes body(12);
    body.Word(0, chair).Word(4, tile).Word(8, wallIndex);
    return body;
}

// The start record the rule engine's table fills for a chair after a
// seeded deal (every chair seated, the quick close on, the given waits).
std::vector<std::uint8_t> DealtStartRecord(int chair, std::uint32_t seed, int throwSeconds = 15, int claimSeconds = 8);

} // namespace notice_testing
