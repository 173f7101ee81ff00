// Where a meld group's tiles lie in a hand's area, by the kind of group, the
// screen position of the hand and the position the claimed tile came from:
// which of the tiles a-d each of the group's slots n, n-1, n-2 (n-3) holds,
// its offsets, and which slot is turned towards the giver.
#pragma once

#include <array>

enum class MeldShape {
    kThree, // peng and chi
    kDiscardGang,
    kConcealedGang,
};

struct MeldPlace {
    int nPosition;
    int nFrom; // -1 for the concealed gang, which comes from nowhere
    std::array<int, 4> nIds; // 0 a, 1 b, 2 c, 3 d
    // Along the hand from the group's start (y for the side hands, x for the
    // top and own ones), and across it from the hand's lying offset.
    std::array<int, 4> nAlong;
    std::array<int, 4> nAcross;
    int nTurned; // the group slot (0 for n ... 3 for n - 3) turned to the giver, -1 none
    // The concealed gang's faces: 0 down, kGangFace the table's face for it.
    std::array<int, 4> nFaces;
};

inline constexpr int kGangFace = -1;

// The row of the tables, or null for a direction they do not hold.
const MeldPlace* FindMeldPlace(MeldShape shape, int position, int from);
