/*
 * Does arithmetic on tile ids: picture, suit, rank, shape, copies and sort order. Suit and rank
 * combine into a plain shape, which ShapeOfTile replaces for a joker's substitute, and SortHand
 * orders by the result. The joker and flower questions go to the rule engine, with the values held
 * in a TileContext.
 */
#include "mahjong/table/TileHelpers.h"

#include "mahjong/desc/MJGameDesc.h"
#include "rules/TileRules.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kLastTileId = 151;

int Mod(int value, int divisor)
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

} // namespace

TileContext TileContext::From(const CMJGameDesc& desc, std::uint32_t ruleOptions)
{
    TileContext context;
    context.nFirstJoker = desc.GetFirstJokerTile();
    context.nSecondJoker = desc.GetSecondJokerTile();
    context.nRuleOptions = ruleOptions;
    context.bSubstituteKeepsFace = desc.SubstituteKeepsFace();
    context.bJokersSortByFace = desc.JokersSortByFace();
    return context;
}

int ImageOfTile(int id)
{
    if (id == kNoTileId)
        return kBackImage;
    if (id < 36)
        return Mod(id, 9);
    if (id < 72)
        return id % 9 + 9;
    if (id < 108)
        return id % 9 + 18;
    if (id < 136)
        return (id - 108) % 7 + 27;
    if (id < 144)
        return id - 136 + 34;
    if (id < 148)
        return id - 144 + 42;
    if (id <= kLastTileId)
        return kBackImage;
    return 0;
}

int SuitOfTile(int id)
{
    if (id < 36)
        return 0;
    if (id < 72)
        return 1;
    if (id < 108)
        return 2;
    if (id < 136)
        return 3;
    if (id < 144)
        return 4;
    if (id <= kLastTileId)
        return 5;
    return -1;
}

int RankOfTile(int id)
{
    if (id < 0 || id > kLastTileId)
        return 0;
    if (id < 108)
        return id % 9 + 1;
    if (id < 136)
        return (id - 108) % 7 + 1;
    if (id < 144)
        return id - 136 + 1;
    return id - 144 + 1;
}

namespace {

int PlainShape(int id)
{
    // Tile 40 has suit 1 and rank 5, so its shape is 15; tile 120 gives 36. Ranks stay below 10,
    // so suits never overlap. The hidden tile 200 gives -10.
    return SuitOfTile(id) * 10 + RankOfTile(id);
}

} // namespace

bool IsJoker(int id, const TileContext& context)
{
    // The range check comes first, so the hidden tile and empty entries never reach the rule
    // engine.
    return id >= 0 && id <= kLastTileId
        && rules::IsJokerTile(id, context.nFirstJoker, context.nSecondJoker, context.nRuleOptions) != 0;
}

bool IsFlower(int id, const TileContext& context)
{
    return id >= 0 && id <= kLastTileId
        && rules::IsFlowerTile(id, context.nFirstJoker, context.nSecondJoker, context.nRuleOptions) != 0;
}

int ShapeOfTile(int id, const TileContext& context)
{
    // Only a hand with a joker gives the substitute another shape.
    const bool handHasJoker = context.nFirstJoker >= 0 && context.nFirstJoker <= kLastTileId;
    if (id >= 0 && id <= kLastTileId && handHasJoker && context.bSubstituteKeepsFace == 0
        && rules::IsJokerSubstitute(id, context.nFirstJoker, context.nSecondJoker, context.nRuleOptions) != 0)
        return PlainShape(context.nFirstJoker);
    return PlainShape(id);
}

bool CopiesOfTile(int id, std::array<std::int32_t, 4>& out)
{
    if (id < 0 || id >= kDeckTiles)
        return false;
    const int suit = SuitOfTile(id);
    // Tile 40 gives first 40 and the copies 40, 49, 58, 67. Tile 120 gives 108 + 6 - 1 = 113 and
    // the copies 113, 120, 127, 134, since honours repeat every 7 ids.
    const int first = suit * 36 + RankOfTile(id) - 1;
    const int step = suit < 3 ? 9 : 7;
    for (int k = 0; k < 4; ++k)
        out[k] = first + k * step;
    return true;
}

int OtherCopiesOfTile(int id, std::array<std::int32_t, 3>& out)
{
    std::array<std::int32_t, 4> copies {};
    if (!CopiesOfTile(id, copies))
        return 0;
    int n = 0;
    for (const std::int32_t copy : copies)
        if (copy != id && n < 3)
            out[n++] = copy;
    return n;
}

void SortHand(std::span<TileRecord> records, int first, int last, const TileContext& context)
{
    if (first < 0 || last >= static_cast<int>(records.size()) || first >= last)
        return;
    // (key, id) in the order met; jokers get -1, -2, ... unless they sort by face.
    std::vector<std::pair<int, std::int32_t>> keyed;
    // Deck shapes are at least 1, so falling negative keys put jokers behind them, and the joker
    // met first keeps the highest key.
    int nextJokerKey = -1;
    for (int i = first; i <= last; ++i) {
        const std::int32_t id = records[i].nTile;
        const bool joker = context.bJokersSortByFace == 0 && IsJoker(id, context);
        keyed.emplace_back(joker ? nextJokerKey-- : ShapeOfTile(id, context), id);
    }
    // Stability keeps equal shapes in their old order; a plain sort would not promise that.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = first; i <= last; ++i)
        records[i].nTile = keyed[i - first].second;
}
