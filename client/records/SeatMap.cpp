/*
 * Answers who sits where: which chairs flank a chair, and at which screen side a chair is drawn.
 * The chair arithmetic goes through Step, so a chair of -1 passes through the sums as -1. The two
 * screen mappings start from OwnChair, which asks the host, so they give -1 until SetHost has
 * supplied one. Two rings exist side by side: the Seat methods and OppositeChair count in four
 * places, ChairBefore and ChairAfter in m_playerCount places.
 */
#include "client/records/SeatMap.h"

#include <cstdint>

namespace {

// The remainder of a step from a chair; no chair (-1) or a table of no
// players has no neighbour and gives -1. The step is taken in 64 bits: the
// hall may name any chair.
int Step(int chair, int offset, int divisor)
{
    if (divisor <= 0 || chair < 0)
        return -1;
    return static_cast<int>((std::int64_t { chair } + offset) % divisor);
}

} // namespace

int CSeatMap::OwnChair() const
{
    return m_host ? m_host->GetMyChair() : -1;
}

// A chair outside 0 to 3 at a table of three or four leaves both outputs as the caller set them;
// any other player count sets both to -1.
void CSeatMap::NeighbourPair(int chair, int& first, int& second) const
{
    if (m_playerCount == 4) {
        if (chair == 0 || chair == 2) {
            first = 1;
            second = 3;
        } else if (chair == 1 || chair == 3) {
            first = 0;
            second = 2;
        }
    } else if (m_playerCount == 3) {
        if (chair == 0) {
            first = 2;
            second = 3;
        } else if (chair == 1 || chair == 3) {
            first = 0;
            second = 2;
        } else if (chair == 2) {
            first = 0;
            second = 3;
        }
    } else {
        first = -1;
        second = -1;
    }
}

// An index outside 0 to 2 writes nothing, so the caller's own values stay.
void CSeatMap::OtherPair(int index, int& first, int& second) const
{
    switch (index) {
    case 0:
        first = 2;
        second = 1;
        break;
    case 1:
        first = 0;
        second = 2;
        break;
    case 2:
        first = 0;
        second = 1;
        break;
    default:
        break;
    }
    if (m_playerCount == 3 && first == 1) {
        first = second;
        second = 1;
    }
}

// With four players and own chair 1, positions 0 to 3 give chairs 2, 3, 0 and 1.
int CSeatMap::PositionToChair(int position) const
{
    const int own = OwnChair();
    switch (position) {
    case 0:
        return ChairAfter(own);
    case 1:
        return OppositeChair2(own);
    case 2:
        return ChairBefore(own);
    case 3:
        return own;
    default:
        return -1;
    }
}

int CSeatMap::SeatBefore(int chair) const
{
    // Three players are placed on chairs 0, 2 and 3 of the four-place ring here, so the step back
    // from 2 passes over chair 1. Otherwise adding 3 modulo 4 steps back one without a negative
    // dividend: chair 0 gives 3.
    if (m_playerCount == 3 && chair == 2)
        return 0;
    return Step(chair, 3, 4);
}

int CSeatMap::SeatAfter(int chair) const
{
    // The same gap the other way: 0 is followed by 2, then 3, then 0.
    if (m_playerCount == 3 && chair == 0)
        return 2;
    return Step(chair, 1, 4);
}

int CSeatMap::OppositeChair(int chair) const
{
    return Step(chair, 2, 4);
}

int CSeatMap::ChairToPosition(int chair) const
{
    const int own = OwnChair();
    if (own < 0 || chair < 0)
        return -1;
    if (chair == own)
        return 3;
    // The order of the tests decides when two sides name one chair. With three players and own
    // chair 0, chair 2 is both the one before and the opposite one; it is reported as left (2),
    // not top.
    if (chair == ChairAfter(own))
        return 0;
    if (chair == ChairBefore(own))
        return 2;
    if (chair == OppositeChair2(own))
        return 1;
    return -1;
}

int CSeatMap::ChairBefore(int chair) const
{
    return Step(chair, m_playerCount - 1, m_playerCount);
}

int CSeatMap::ChairAfter(int chair) const
{
    return Step(chair, 1, m_playerCount);
}

int CSeatMap::OppositeChair2(int chair) const
{
    return Step(chair, 2, 4);
}

int CSeatMap::GetViewWidth() const
{
    return m_host ? m_host->GetTableViewWidth() : 0;
}

int CSeatMap::GetViewHeight() const
{
    return m_host ? m_host->GetTableViewHeight() : 0;
}

int CSeatMap::PlaySound(int resourceId, int flags)
{
    return m_host ? m_host->PlaySoundRes(resourceId, flags) : 0;
}
