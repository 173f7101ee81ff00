/*
 * Converts between chairs and screen positions by modular arithmetic on the own chair and the
 * player count. Neighbouring chairs wrap at the number of players, while opposite chairs and
 * positions wrap at 4, so a table of three needs the special cases below.
 */
#include "mahjong/table/SeatPositions.h"

#include <cstdint>

namespace {

// Taken in 64 bits: the own chair is the hall's word, whatever its size.
int Mod(std::int64_t value, int divisor)
{
    if (divisor <= 0)
        return 0;
    const auto r = static_cast<int>(value % divisor);
    // C++ remainders take the sign of the value: -1 % 4 is -1, which becomes 3 here.
    return r < 0 ? r + divisor : r;
}

} // namespace

int CSeatPositions::ChairToPosition(int chair) const
{
    if (chair == m_ownChair)
        return kOwnPosition;
    // The neighbours must be tested before the opposite chair, which is taken modulo 4. With three
    // players and own chair 0, chair 2 is both next and opposite; this order puts it at position 2
    // instead of the empty top.
    if (chair == PrevChair(m_ownChair))
        return 0;
    if (chair == NextChair(m_ownChair))
        return 2;
    if (chair == OppositeChair(m_ownChair))
        return 1;
    return kNoPosition;
}

int CSeatPositions::PositionToChair(int position) const
{
    switch (position) {
    case 0:
        return PrevChair(m_ownChair);
    case 1:
        return OppositeChair(m_ownChair);
    case 2:
        return NextChair(m_ownChair);
    case kOwnPosition:
        return m_ownChair;
    default:
        return kNoPosition;
    }
}

int CSeatPositions::PrevChair(int chair) const
{
    return Mod(std::int64_t { chair } + 1, m_players);
}

int CSeatPositions::NextChair(int chair) const
{
    return Mod(std::int64_t { chair } + m_players - 1, m_players);
}

int CSeatPositions::OppositeChair(int chair)
{
    return Mod(std::int64_t { chair } + 2, 4);
}

int CSeatPositions::NextPosition(int position) const
{
    // Adding 3 modulo 4 steps back by one: 3, 2, 1, 0, then 3 again. With three players position 1
    // is empty, so play goes from 2 straight to 0.
    if (m_players == 3 && position == 2)
        return 0;
    return Mod(std::int64_t { position } + 3, 4);
}

int CSeatPositions::PrevPosition(int position) const
{
    if (m_players == 3 && position == 0)
        return 2;
    return Mod(std::int64_t { position } + 1, 4);
}

int CSeatPositions::OppositePosition(int position)
{
    return Mod(std::int64_t { position } + 2, 4);
}

bool CSeatPositions::OtherPositions(int position, int& first, int& second) const
{
    // Indexed by the given position; position 0, for example, yields 2 and then 1.
    static constexpr int kOthers[3][2] = { { 2, 1 }, { 0, 2 }, { 0, 1 } };
    if (position < 0 || position > 2)
        return false;
    first = kOthers[position][0];
    second = kOthers[position][1];
    if (m_players == 3 && first == 1) {
        first = second;
        second = 1;
    }
    return true;
}
