#include "rules/MeldTests.h"

#include "tests/rules/support/HandNotation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace rules;
using rules_test::CountsOf;
using rules_test::kOpts;
using rules_test::kTestJoker;
using rules_test::Tile;
using rules_test::Tiles;

struct ClaimCase {
    const char* hand;
    const char* tile;
    std::uint32_t opts;
    int peng;
    int gang;
    int chi;
};

TEST(MeldTests, ClaimTestsOnCountArrays)
{
    const ClaimCase cases[] = {
        { "23m", "4m", kOpts, 0, 0, 4 }, { "35m", "4m", kOpts, 0, 0, 4 }, { "89m", "7m", kOpts, 0, 0, 4 },
        { "89m", "1m", kOpts, 0, 0, 0 }, { "12m", "3m", kOpts, 0, 0, 4 }, { "13m", "2m", kOpts, 0, 0, 4 },
        { "9m1s", "2s", kOpts, 0, 0, 0 }, // no chow across suits
        { "89m", "1s", kOpts, 0, 0, 0 }, { "55m", "5m", kOpts, 1, 0, 0 }, { "555m", "5m", kOpts, 1, 2, 0 },
        { "55m", "6m", kOpts, 0, 0, 0 }, { "23m", "4m", kOpts | 0x100, 0, 0, 0 }, // chi forbidden
        { "JJJ", "5z", kOpts, 0, 0, 0 }, // a joker discard cannot be claimed
        { "JJJ", "5z", kOpts | 0x8, 1, 2, 0 }, // unless jokers also count as natural
        { "J4m", "3m", kOpts, 0, 0, 0 }, // a joker never helps a chi
        { "J4m", "3m", 0, 0, 0, 0 }, // 5z is a plain honour with jokers off
        { "23z", "1z", kOpts, 0, 0, 0 }, // no honour chow without mixed sets
        { "23z", "1z", 0x20 | 0x1, 0, 0, 4 }, // mixed honour sets
        { "2z", "1z", 0x20 | 0x1, 0, 0, 0 }, { "67z", "5z", 0x20, 0, 0, 4 },
        { "67z", "5z", 0x20 | 0x4, 0, 0, 0 }, // mixed sets stop with the substitute
    };
    for (const ClaimCase& c : cases) {
        const auto counts = CountsOf(c.hand);
        const int tile = Tile(c.tile);
        SCOPED_TRACE(std::string(c.hand) + " + " + c.tile);
        EXPECT_EQ(HasPengShape(counts.data(), tile, kTestJoker, -1, c.opts), c.peng);
        EXPECT_EQ(HasGangShape(counts.data(), tile, kTestJoker, -1, c.opts), c.gang);
        EXPECT_EQ(HasChiShape(counts.data(), tile, kTestJoker, -1, c.opts), c.chi);
    }
}

TEST(MeldTests, NoTileOrForeignIdNeverClaims)
{
    const auto counts = CountsOf("111m 222m 3m");
    for (int tile : { -1, -5, 152, 1000 }) {
        EXPECT_EQ(HasPengShape(counts.data(), tile, kTestJoker, -1, kOpts), 0);
        EXPECT_EQ(HasGangShape(counts.data(), tile, kTestJoker, -1, kOpts), 0);
        EXPECT_EQ(HasChiShape(counts.data(), tile, kTestJoker, -1, kOpts), 0);
        EXPECT_EQ(CanFlower(counts.data(), tile, kTestJoker, -1, kOpts), 0);
    }
}

TEST(MeldTests, ListTestsFillTheOutList)
{
    std::vector<int> hand = Tiles("555m 23m 7z");
    hand.resize(32, -1);
    std::vector<int> out(32, 99);
    EXPECT_EQ(CanPeng(hand.data(), 32, Tile("5m"), kTestJoker, -1, kOpts, out.data()), 1);
    EXPECT_EQ(out[0], hand[0]);
    EXPECT_EQ(out[1], hand[1]);
    EXPECT_EQ(out[2], -1);
    EXPECT_EQ(out[31], -1);
    EXPECT_EQ(CanGang(hand.data(), 32, Tile("5m"), kTestJoker, -1, kOpts, out.data()), 2);
    EXPECT_EQ(out[2], hand[2]);
    EXPECT_EQ(out[3], -1);
    EXPECT_EQ(CanGang(hand.data(), 32, Tile("2m"), kTestJoker, -1, kOpts, out.data()), 0);
    EXPECT_EQ(out[0], -1);
    // Chi: every pair of hand tiles that makes the chow by itself.
    EXPECT_EQ(CanChi(hand.data(), 32, Tile("4m"), kTestJoker, -1, kOpts, out.data()), 4);
    // 5m 3m, 5m 3m, 5m 3m (three copies of 5m) and 2m 3m.
    std::vector<int> pairs(out.begin(), out.begin() + 8);
    EXPECT_EQ(pairs, (std::vector<int> { hand[0], hand[4], hand[1], hand[4], hand[2], hand[4], hand[3], hand[4] }));
    EXPECT_EQ(out[8], -1);
}

TEST(MeldTests, ChiOutListNeverOverflows)
{
    // Two tiles named by a claim: at most that one pair.
    int named[2] = { Tile("2m"), Tile("3m") };
    int out[2] = { 7, 7 };
    EXPECT_EQ(CanChi(named, 2, Tile("4m"), kTestJoker, -1, kOpts, out), 4);
    EXPECT_EQ(out[0], named[0]);
    EXPECT_EQ(out[1], named[1]);
    // Many usable pairs and a short list: filled, never past its end.
    std::vector<int> hand = Tiles("2222m 3333m");
    std::vector<int> guard(hand.size() + 4, 0x5A5A);
    EXPECT_EQ(CanChi(hand.data(), static_cast<int>(hand.size()), Tile("4m"), kTestJoker, -1, kOpts, guard.data()), 4);
    for (std::size_t i = hand.size(); i < guard.size(); ++i) {
        EXPECT_EQ(guard[i], 0x5A5A);
    }
}

TEST(MeldTests, ConcealedGangFindsTheLowestNonJokerShape)
{
    std::vector<int> hand = Tiles("5555m 2222s JJJJ 9p");
    std::vector<int> out(hand.size(), 0);
    EXPECT_EQ(CanConcealedGang(hand.data(), static_cast<int>(hand.size()), kTestJoker, -1, kOpts, out.data()), 2);
    EXPECT_EQ(GetTileShape(out[0], 0), 5);
    EXPECT_EQ(GetTileShape(out[3], 0), 5);
    EXPECT_EQ(out[4], -1);
    std::vector<int> jokersOnly = Tiles("JJJJ 9p");
    std::vector<int> out2(jokersOnly.size(), 0);
    EXPECT_EQ(CanConcealedGang(jokersOnly.data(), 5, kTestJoker, -1, kOpts, out2.data()), 0);
    EXPECT_EQ(CanConcealedGang(jokersOnly.data(), 5, kTestJoker, -1, kOpts | 0x8, out2.data()), 2);
    EXPECT_EQ(CanConcealedGang(jokersOnly.data(), 5, kTestJoker, -1, 0, out2.data()), 2);
}

TEST(MeldTests, FlowerNeedsTheFlowerHeld)
{
    int counts[kCountSize] = {};
    counts[41] = 1;
    EXPECT_EQ(CanFlower(counts, 136, -1, -1, kOpts), 16);
    EXPECT_EQ(CanFlower(counts, 137, -1, -1, kOpts), 0);
    counts[1] = 1;
    EXPECT_EQ(CanFlower(counts, 0, -1, -1, kOpts), 0);
}

} // namespace
