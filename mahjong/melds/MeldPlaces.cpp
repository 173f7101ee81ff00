#include "mahjong/melds/MeldPlaces.h"

#include <span>

namespace {

constexpr std::array<int, 4> kUp { 1, 1, 1, 1 };
constexpr int F = kGangFace;

// The left hand counts from its top, the top hand from its right end, the
// right hand from its bottom and the own hand from its left end.
constexpr MeldPlace kThree[] = {
    { 0, 1, { 0, 1, 2, 0 }, { 0, 25, 46, 0 }, { 0, 0, 0, 0 }, 0, kUp },
    { 0, 2, { 1, 0, 2, 0 }, { 0, 21, 42, 0 }, { 0, 0, 0, 0 }, -1, kUp },
    { 0, 3, { 1, 2, 0, 0 }, { 0, 21, 42, 0 }, { 0, 0, 0, 0 }, 2, kUp },
    { 1, 0, { 1, 2, 0, 0 }, { -26, -52, -85, 0 }, { 0, 0, 0, 0 }, 2, kUp },
    { 1, 2, { 0, 1, 2, 0 }, { -33, -59, -85, 0 }, { 0, 0, 0, 0 }, 0, kUp },
    { 1, 3, { 1, 0, 2, 0 }, { -26, -52, -78, 0 }, { 0, 0, 0, 0 }, -1, kUp },
    { 2, 0, { 1, 0, 2, 0 }, { -32, -53, -74, 0 }, { 0, 0, 0, 0 }, -1, kUp },
    { 2, 1, { 0, 1, 2, 0 }, { -32, -53, -78, 0 }, { 0, 0, 7, 0 }, 2, kUp },
    { 2, 3, { 0, 1, 2, 0 }, { -36, -57, -78, 0 }, { 7, 0, 0, 0 }, 0, kUp },
    { 3, 0, { 0, 1, 2, 0 }, { 0, 33, 59, 0 }, { 4, 0, 0, 0 }, 0, kUp },
    { 3, 1, { 1, 0, 2, 0 }, { 0, 26, 52, 0 }, { 0, 0, 0, 0 }, -1, kUp },
    { 3, 2, { 1, 2, 0, 0 }, { 0, 26, 52, 0 }, { 0, 0, 4, 0 }, 2, kUp },
};

// The claimed tile lies on top: as n at the top and right hands, as n - 3
// at the left and own ones.
constexpr MeldPlace kDiscardGang[] = {
    { 0, 1, { 1, 2, 3, 0 }, { 0, 25, 46, 14 }, { 0, 0, 0, 0 }, 0, kUp },
    { 0, 2, { 1, 2, 3, 0 }, { 0, 21, 42, 10 }, { 0, 0, 0, 0 }, -1, kUp },
    { 0, 3, { 1, 2, 3, 0 }, { 0, 21, 42, 10 }, { 0, 0, 0, 0 }, 2, kUp },
    { 1, 0, { 0, 1, 2, 3 }, { -52, -26, -52, -85 }, { -11, 0, 0, 0 }, 3, kUp },
    { 1, 2, { 0, 1, 2, 3 }, { -59, -33, -59, -85 }, { -11, 0, 0, 0 }, 1, kUp },
    { 1, 3, { 0, 1, 2, 3 }, { -52, -26, -52, -78 }, { -11, 0, 0, 0 }, -1, kUp },
    { 2, 0, { 0, 1, 2, 3 }, { -64, -32, -53, -74 }, { 0, 0, 0, 0 }, -1, kUp },
    { 2, 1, { 0, 1, 2, 3 }, { -64, -32, -53, -78 }, { 0, 0, 0, 7 }, 3, kUp },
    { 2, 3, { 0, 1, 2, 3 }, { -68, -36, -57, -78 }, { 0, 7, 0, 0 }, 1, kUp },
    { 3, 0, { 1, 2, 3, 0 }, { 0, 33, 59, 33 }, { 4, 0, 0, -11 }, 0, kUp },
    { 3, 1, { 1, 2, 3, 0 }, { 0, 26, 52, 26 }, { 0, 0, 0, -11 }, -1, kUp },
    { 3, 2, { 1, 2, 3, 0 }, { 0, 26, 52, 26 }, { 0, 0, 4, -11 }, 2, kUp },
};

// Three tiles face down, the top one with the table's face for it.
constexpr MeldPlace kConcealedGang[] = {
    { 0, -1, { 0, 1, 2, 3 }, { 0, 21, 42, 10 }, { 0, 0, 0, 0 }, -1, { 0, 0, 0, F } },
    { 1, -1, { 0, 1, 2, 3 }, { -52, -26, -52, -78 }, { -11, 0, 0, 0 }, -1, { F, 0, 0, 0 } },
    { 2, -1, { 0, 1, 2, 3 }, { -64, -32, -53, -74 }, { 0, 0, 0, 0 }, -1, { F, 0, 0, 0 } },
    { 3, -1, { 1, 2, 3, 0 }, { 0, 26, 52, 26 }, { 0, 0, 0, -11 }, -1, { 0, 0, 0, F } },
};

std::span<const MeldPlace> Table(MeldShape shape)
{
    switch (shape) {
    case MeldShape::kThree:
        return kThree;
    case MeldShape::kDiscardGang:
        return kDiscardGang;
    default:
        return kConcealedGang;
    }
}

} // namespace

const MeldPlace* FindMeldPlace(MeldShape shape, int position, int from)
{
    for (const MeldPlace& place : Table(shape))
        if (place.nPosition == position && (shape == MeldShape::kConcealedGang || place.nFrom == from))
            return &place;
    return nullptr;
}
