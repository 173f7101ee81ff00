// The client's tile arithmetic: the picture of a tile in the skin's strips,
// its suit, rank and shape (the joker's substitute taking the joker's shape
// unless the hand's rules keep its face), the copies of a tile and the sort
// of a run of hand records. Flower ids fall into two suits here (136-143
// suit 4, 144-151 suit 5); on the deck's ids 0-135 this agrees with the
// rule engine.
#pragma once

#include "mahjong/table/TileRecord.h"

#include <array>
#include <cstdint>
#include <span>

class CMJGameDesc;

// What the current hand's rules say about its jokers.
struct TileContext {
    std::int32_t nFirstJoker = -1;
    std::int32_t nSecondJoker = -1;
    std::uint32_t nRuleOptions = 0;
    std::int32_t bSubstituteKeepsFace = 0;
    std::int32_t bJokersSortByFace = 0;

    static TileContext From(const CMJGameDesc& desc, std::uint32_t ruleOptions);
};

// Place of a tile's picture in every tile strip: 0-45 the faces, 46 the back.
inline constexpr int kBackImage = 46;
inline constexpr int kStripPictures = 47;
inline constexpr int kDeckTiles = 136;

int ImageOfTile(int id);
int SuitOfTile(int id);
int RankOfTile(int id);
int ShapeOfTile(int id, const TileContext& context);
// The voice of a thrown tile follows its shape.
inline int ShapeForVoice(int id, const TileContext& context)
{
    return ShapeOfTile(id, context);
}
bool IsJoker(int id, const TileContext& context);
bool IsFlower(int id, const TileContext& context);

// The four ids of the tile's shape; false (nothing written) outside 0-135.
bool CopiesOfTile(int id, std::array<std::int32_t, 4>& out);
// The copies other than the id itself, packed from the start; their number.
int OtherCopiesOfTile(int id, std::array<std::int32_t, 3>& out);

// Sorts the ids of records first to last (last included) by shape, highest
// first, jokers last in the order they stood; every other field stays. Ids of
// one shape keep their order.
void SortHand(std::span<TileRecord> records, int first, int last, const TileContext& context);
