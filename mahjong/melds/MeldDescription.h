// A meld as the claims describe it: the claim body (who claimed, the chair
// the tile came from, the claimed tile and the tiles it joins) followed by the
// replacement tile the claimer drew after a gang.
#pragma once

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
