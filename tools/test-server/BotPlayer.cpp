/*
 * Decides from the table's state and the random source alone and keeps nothing between calls. A
 * discard is answered from the claim bits. A turn looks first for a win, then for a gang with the
 * drawn tile, and otherwise throws the tile with the lowest keep score among those CheckThrow
 * allows. The coin is tossed only once a gang or peng is possible, so reordering the tests changes
 * how a seeded sequence plays out.
 */
#include "tools/test-server/BotPlayer.h"

#include "rules/HuResult.h"
#include "rules/MeldTests.h"
#include "rules/TileRules.h"
#include "rules/VariantTable.h"

#include <climits>

namespace {

bool Chance(platform::RandomSource& random)
{
    return random.Below(2) == 0;
}

// How much the chair wants to keep the tile: sets and near neighbours count,
// jokers are never let go while anything else can be.
int KeepScore(rules::CVariantTable& table, int chair, int tile)
{
    const std::uint32_t opts = table.nRuleOptions;
    // Above anything a plain tile reaches: 30 for copies, 24 for neighbours and 1 for rank make 55
    // at most.
    if (table.IsJoker(tile))
        return 1000;
    const int shape = rules::GetTileShape(tile, opts);
    // Has to come before the counts are indexed by shape. Such a tile scores 0 and is among the
    // first to go.
    if (!rules::IsCountableShape(shape))
        return 0;
    const int* counts = table.handCounts[chair];
    int score = 0;
    if (counts[shape] >= 3)
        score += 30;
    else if (counts[shape] == 2)
        score += 20;
    // Shape 15 is suit 1, rank 5. Held once beside a 4 and a 7 of its suit it scores 8 + 4 + 1 =
    // 13; a single copy earns nothing by itself.
    const int suit = shape / 10;
    const int rank = shape % 10;
    if (suit < 3) {
        for (int d = 1; d <= 2; ++d) {
            const int weight = d == 1 ? 8 : 4;
            // The rank limits keep the look inside the suit: one above shape 19 would be 20, which
            // is no neighbour.
            if (rank - d >= 1 && counts[shape - d] > 0)
                score += weight;
            if (rank + d <= 9 && counts[shape + d] > 0)
                score += weight;
        }
        if (rank != 1 && rank != 9)
            score += 1;
    }
    return score;
}

bool HasAddedGangOf(rules::CVariantTable& table, int chair, int tile)
{
    const int shape = rules::GetTileShape(tile, table.nRuleOptions);
    for (const rules::TableMeld& meld : table.pengMelds[chair])
        if (rules::GetTileShape(meld.nTiles[0], table.nRuleOptions) == shape)
            return true;
    return false;
}

} // namespace

BotClaim CBotPlayer::OnDiscard(int claimBits, platform::RandomSource& random)
{
    BotClaim claim;
    // With both the gang and peng bits set, a lost toss for the gang leads to a second one for the
    // peng: gang 1/2, peng 1/4, pass 1/4.
    if (claimBits & rules::claim_kind::kHu)
        claim.kind = BotClaim::Hu;
    else if ((claimBits & rules::claim_kind::kGang) && Chance(random))
        claim.kind = BotClaim::Gang;
    else if ((claimBits & rules::claim_kind::kPeng) && Chance(random))
        claim.kind = BotClaim::Peng;
    return claim;
}

BotTurn CBotPlayer::OnTurn(rules::CVariantTable& table, int chair, int drawnTile, platform::RandomSource& random)
{
    BotTurn turn;
    if (drawnTile >= 0) {
        rules::HuResult result {};
        if (table.CanHuWith(chair, drawnTile, result, rules::hu_way::kSelfDrawn) > 0) {
            turn.kind = BotTurn::SelfHu;
            turn.tile = drawnTile;
            return turn;
        }
        const int shape = rules::GetTileShape(drawnTile, table.nRuleOptions);
        // Four copies are required because the count already includes the drawn tile.
        if (!table.IsJoker(drawnTile) && rules::IsCountableShape(shape) && table.handCounts[chair][shape] >= 4
            && Chance(random)) {
            turn.kind = BotTurn::ConcealedGang;
            turn.tile = drawnTile;
            return turn;
        }
        if (HasAddedGangOf(table, chair, drawnTile) && Chance(random)) {
            turn.kind = BotTurn::AddedGang;
            turn.tile = drawnTile;
            return turn;
        }
    }
    turn.tile = TileToThrow(table, chair);
    return turn;
}

int CBotPlayer::TileToThrow(rules::CVariantTable& table, int chair)
{
    int hand[64];
    const int held = table.GetHandTiles(chair, hand, 64);
    int best = -1;
    int bestScore = INT_MAX;
    for (int i = 0; i < held; ++i) {
        int tiles[64];
        int out[64];
        for (int& t : tiles)
            t = -1;
        // One tile is offered at a time; the other slots stay -1.
        tiles[0] = hand[i];
        if (!table.CheckThrow(chair, tiles, 0, 0, out))
            continue;
        const int score = KeepScore(table, chair, hand[i]);
        // Strictly less, so among equal scores the first in hand order is thrown.
        if (score < bestScore) {
            bestScore = score;
            best = hand[i];
        }
    }
    if (best >= 0)
        return best;
    // Reached when no held tile passed CheckThrow; the table then picks the throw itself.
    rules::ThrowRequest request {};
    request.header.nChair = chair;
    table.FillAutoThrow(request);
    return request.nTiles[0];
}
