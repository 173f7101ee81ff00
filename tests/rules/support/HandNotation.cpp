/*
 * Turns the written hands of the tests into tile ids or counts per shape. Digits are collected
 * until a suit letter gives them their suit, and each repeat of a shape gets the id of its next
 * copy.
 */
#include "tests/rules/support/HandNotation.h"

#include <stdexcept>

namespace rules_test {

int ShapeOf(char digit, char suit)
{
    const int rank = digit - '0';
    switch (suit) {
    case 'm':
        return rank;
    case 's':
        return 10 + rank;
    case 'p':
        return 20 + rank;
    case 'z':
        return 30 + rank;
    default:
        throw std::invalid_argument("bad suit");
    }
}

namespace {

// Suits take 36 ids each and honours start at 108: 5p, shape 25, gives 2 * 36 + 5 - 1 = 76.
int FirstIdOfShape(int shape)
{
    if (shape < 30) {
        return (shape / 10) * 36 + shape % 10 - 1;
    }
    return 108 + shape - 31;
}

// Ids run through all ranks before the next copy starts, so the copies of 5p are 76, 85, 94 and
// 103.
int CopyOffset(int shape)
{
    return shape < 30 ? 9 : 7;
}

} // namespace

std::vector<int> Tiles(std::string_view hand, int joker)
{
    std::vector<int> tiles;
    int used[rules::kCountSize] = {};
    std::string digits;
    const auto add = [&](int shape) {
        const int copy = used[shape]++ % 4;
        tiles.push_back(FirstIdOfShape(shape) + copy * CopyOffset(shape));
    };
    for (char c : hand) {
        if (c >= '0' && c <= '9') {
            // Held back until the suit letter; digits with no letter after them yield no tile.
            digits.push_back(c);
        } else if (c == 'J') {
            const int shape = rules::GetTileShape(joker, 0);
            // A joker is an ordinary tile of its shape and shares the copy counter with tiles
            // written out.
            add(shape);
        } else if (c == 'm' || c == 's' || c == 'p' || c == 'z') {
            for (char d : digits) {
                add(ShapeOf(d, c));
            }
            digits.clear();
        }
    }
    return tiles;
}

Counts CountsOf(std::string_view hand, int joker)
{
    Counts counts {};
    const std::vector<int> tiles = Tiles(hand, joker);
    rules::CountShapes(tiles.data(), static_cast<int>(tiles.size()), counts.data(), 0);
    return counts;
}

int Tile(std::string_view one)
{
    // An empty text throws, as at() checks the index.
    return Tiles(one).at(0);
}

} // namespace rules_test
