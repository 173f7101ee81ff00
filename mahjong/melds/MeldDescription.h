// A meld as the claims describe it: the claim body (who claimed, the chair
// the tile came from, the claimed tile and the tiles it joins) followed by the
// replacement tile the claimer drew after a gang.
#pragma once

#include "mahjong/protocol/MJRequestBodies.h"
#include "rules/TableRecords.h"

#include <cstddef>
#include <cstdint>

struct MeldDescription {
    // header.nChair the claiming chair; nOtherChair the chair the tile came
    // from (the claimer's own for a concealed or added gang); nTile tile a
    // (the claimed one; a concealed gang's first, an added gang's added
    // tile); nWords[0..2] tiles b, c and d (d for gangs only).
    rules::ClaimRequest claim {};
    std::int32_t nReplacement = 0;

    std::int32_t FromChair() const { return claim.nOtherChair; }
    std::int32_t A() const { return claim.nTile; }
    std::int32_t B() const { return claim.nWords[0]; }
    std::int32_t C() const { return claim.nWords[1]; }
    std::int32_t D() const { return claim.nWords[2]; }
};
static_assert(offsetof(MeldDescription, claim.header.nChair) == 12);
static_assert(offsetof(MeldDescription, claim.nOtherChair) == 16);
static_assert(offsetof(MeldDescription, claim.nTile) == 20);
static_assert(offsetof(MeldDescription, claim.nWords) == 24);
static_assert(offsetof(MeldDescription, nReplacement) == 40);

// The meld a claim body describes: the claiming chair, the chair the tile
// came from, the claimed tile and the own tiles (the rest zero). The own
// claims lay their melds from the body they sent, the other chairs' from the
// body the server sends on.
inline MeldDescription MeldOf(const mjwire::ClaimBody& body)
{
    MeldDescription meld;
    meld.claim.header = body.header;
    meld.claim.nOtherChair = body.nChair;
    meld.claim.nTile = body.nTile;
    for (int i = 0; i < 3; ++i)
        meld.claim.nWords[i] = body.nTiles[i];
    return meld;
}
