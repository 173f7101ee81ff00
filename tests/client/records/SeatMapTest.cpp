/*
 * Checks the arithmetic that places the chairs of a table around the own chair, and the lookups of
 * neighbours, opposites and pairs. CSeatMap asks a SeatMapHost for the own chair, the view size
 * and the playing of sounds; FixedChair answers with set values and remembers the last sound.
 * Results depend on the player count, which is 4 until SetPlayerCount changes it, and the
 * positions also on the host, so the tests set these up before asking.
 */
#include "client/records/SeatMap.h"

#include <climits>
#include <gtest/gtest.h>
#include <utility>

namespace {

class FixedChair : public SeatMapHost {
public:
    explicit FixedChair(int chair)
        : m_chair(chair)
    {
    }
    int GetMyChair() const override { return m_chair; }
    int GetTableViewWidth() const override { return 800; }
    int GetTableViewHeight() const override { return 600; }
    int PlaySoundRes(int resourceId, int flags) override
    {
        played = { resourceId, flags };
        return 1;
    }
    std::pair<int, int> played { 0, 0 };

private:
    int m_chair;
};

} // namespace

TEST(SeatMap, FourChairsAroundEachOwnChair)
{
    // Positions 0 right, 1 top, 2 left, 3 bottom of the chairs 0..3, for each own chair.
    const int positions[4][4] = {
        { 3, 0, 1, 2 },
        { 2, 3, 0, 1 },
        { 1, 2, 3, 0 },
        { 0, 1, 2, 3 },
    };
    // Each row is (chair - own + 3) mod 4. For own chair 1, chair 2 gives 4 mod 4 = 0, the right,
    // and chair 1 itself gives 3, the bottom.
    for (int own = 0; own < 4; ++own) {
        FixedChair host(own);
        CSeatMap map(&host);
        for (int chair = 0; chair < 4; ++chair) {
            EXPECT_EQ(map.ChairToPosition(chair), positions[own][chair]) << "own " << own << " chair " << chair;
            EXPECT_EQ(map.PositionToChair(positions[own][chair]), chair) << "own " << own << " chair " << chair;
        }
        EXPECT_EQ(map.ChairToPosition(4), -1);
        EXPECT_EQ(map.ChairToPosition(-1), -1);
        EXPECT_EQ(map.PositionToChair(4), -1);
    }
    // The hall may name any own chair: the steps from the largest stay in range.
    FixedChair far(INT_MAX);
    CSeatMap map(&far);
    // The own chair is at the bottom whatever its number.
    EXPECT_EQ(map.ChairToPosition(INT_MAX), 3);
    // INT_MAX mod 4 is 3, so the steps go as from chair 3: 0 after it, 2 before it and 1 opposite.
    // Adding to INT_MAX before taking the remainder would overflow.
    EXPECT_EQ(map.ChairAfter(INT_MAX), 0);
    EXPECT_EQ(map.ChairBefore(INT_MAX), 2);
    EXPECT_EQ(map.OppositeChair(INT_MAX), 1);
}

TEST(SeatMap, ThreeChairTable)
{
    FixedChair host(0);
    CSeatMap map(&host);
    map.SetPlayerCount(3);
    // With three players the seat steps leave out 1, going from 0 straight to 2, while the chair
    // steps below count 0, 1, 2 and wrap round to 0.
    EXPECT_EQ(map.SeatAfter(0), 2);
    EXPECT_EQ(map.SeatBefore(2), 0);
    EXPECT_EQ(map.SeatAfter(1), 2);
    EXPECT_EQ(map.SeatBefore(1), 0);
    EXPECT_EQ(map.ChairAfter(0), 1);
    EXPECT_EQ(map.ChairBefore(0), 2);
    EXPECT_EQ(map.ChairAfter(2), 0);
    // Own chair 0 of three: chair 1 right, chair 2 left, the opposite chair 2 is taken by the left test first.
    EXPECT_EQ(map.ChairToPosition(1), 0);
    EXPECT_EQ(map.ChairToPosition(2), 2);
    // Chair 2 was placed at 2, yet position 1 also leads to it, so at a table of three the two
    // functions are not exact inverses.
    EXPECT_EQ(map.PositionToChair(1), 2);

    // 7 is no valid answer, so it shows whether a call wrote its results.
    int first = 7, second = 7;
    map.NeighbourPair(0, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(2, 3));
    map.NeighbourPair(2, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 3));
    map.NeighbourPair(3, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 2));
    // An unknown position leaves both outputs as they were.
    first = second = 7;
    map.NeighbourPair(5, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(7, 7));
    map.OtherPair(0, first, second);
    // The other two of 0, 1 and 2, with the 1 in second place.
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(2, 1));
    map.OtherPair(2, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 1));
    map.OtherPair(1, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 2));
    // With three players a 1 left in the first place moves to the second.
    first = 1;
    second = 5;
    // 9 selects no pair, but the step that moves the 1 runs all the same and turns (1, 5) into (5,
    // 1).
    map.OtherPair(9, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(5, 1));
}

TEST(SeatMap, NeighboursAndOtherCounts)
{
    CSeatMap map;
    int first = 7, second = 7;
    map.NeighbourPair(0, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(1, 3));
    map.NeighbourPair(3, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 2));
    map.SetPlayerCount(2);
    map.NeighbourPair(0, first, second);
    // With two players the outputs are overwritten with -1, unlike for an unknown position, which
    // leaves them alone.
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(-1, -1));
    map.OtherPair(2, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 1));
    // OtherPair knows no 3, so the 9s must survive.
    first = second = 9;
    map.OtherPair(3, first, second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(9, 9));

    map.SetPlayerCount(4);
    EXPECT_EQ(map.SeatBefore(0), 3);
    EXPECT_EQ(map.SeatAfter(3), 0);
    // Two chairs on, wrapping at four: 3 + 2 = 5 leads back to 1.
    EXPECT_EQ(map.OppositeChair(1), 3);
    EXPECT_EQ(map.OppositeChair2(3), 1);
}

TEST(SeatMap, NoOwnChairOrNoPlayersGivesNoPosition)
{
    CSeatMap map; // no host: no own chair
    EXPECT_EQ(map.ChairToPosition(0), -1);
    EXPECT_EQ(map.PositionToChair(0), -1);
    FixedChair host(1);
    map.SetHost(&host);
    // A count of 0 leaves no chair to wrap round to, so the steps answer -1 even though there is
    // an own chair.
    map.SetPlayerCount(0);
    EXPECT_EQ(map.ChairAfter(1), -1);
    EXPECT_EQ(map.ChairBefore(1), -1);
    EXPECT_EQ(map.ChairAfter(-1), -1);
}

TEST(SeatMap, StartWordsAndTheHostsViewAndSound)
{
    CSeatMap map;
    EXPECT_EQ(map.GetPlayerCount(), 4);
    EXPECT_EQ(map.GetLayoutWordA(), 4);
    EXPECT_EQ(map.GetLayoutWordB(), 1);
    // Without a host the view has no width; the same call returns the host's 800 once one is set.
    EXPECT_EQ(map.GetViewWidth(), 0);
    FixedChair host(0);
    map.SetHost(&host);
    EXPECT_EQ(map.GetViewWidth(), 800);
    EXPECT_EQ(map.GetViewHeight(), 600);
    // The 1 is FixedChair's return value, passed on by the map.
    EXPECT_EQ(map.PlaySound(29014, 1), 1);
    EXPECT_EQ(host.played, std::make_pair(29014, 1));
}
