// The computer player at an empty chair: it always takes a hu, takes a peng
// or a gang when the seeded generator says so, never chis, and throws the
// tile a small evaluator likes least. It only decides; the table game carries
// the decision out through the same checks a client's request meets.
#pragma once

#include "platform/base/Random.h"

namespace rules {
class CVariantTable;
}

struct BotClaim {
    enum Kind { Pass, Peng, Gang, Hu } kind = Pass;
};

struct BotTurn {
    enum Kind { Throw, SelfHu, ConcealedGang, AddedGang } kind = Throw;
    int tile = -1; // the tile thrown, won on, or laid as a gang's fourth
};

class CBotPlayer {
public:
    // What the chair does with another chair's discard, given its claim bits.
    static BotClaim OnDiscard(int claimBits, platform::RandomSource& random);
    // What the chair does on its own turn with the tile it drew (-1 after a meld).
    static BotTurn OnTurn(rules::CVariantTable& table, int chair, int drawnTile, platform::RandomSource& random);
    // The held tile the evaluator likes least among those the table lets the chair throw.
    static int TileToThrow(rules::CVariantTable& table, int chair);
};
