// The classic table's work on its view: each area refresh changes no pixel
// outside its rectangle and shows there what the whole table shows; nothing
// happens without a view; the deal, the dice and the joker mark as the
// sequence of shown areas, pauses, sounds and timers they make.
#include "platform/messages/MessageTarget.h"
#include "platform/messages/Messages.h"
#include "platform/messages/ModalWait.h"
#include "platform/messages/WindowMessages.h"
#include "tests/mahjong/classic/ClassicRig.h"
#include "tests/support/EventLoop.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using classic_testing::ClassicRig;
using classic_testing::kAnyGround;
using classic_testing::kCloth;
using classic_testing::Mismatches;
using P = ClassicPicture;

// A table with something in every area.
void Fill(ClassicRig& rig)
{
    rig.Reset();
    for (int p = 0; p < 4; ++p) {
        rig.hands.DealHand(p, p == 3);
        // The tile numbers 4 * k + p run from 0 to 47 with no repeat: position 2 gets 2, 6, 10 up
        // to 46. The flowers below take 136 to 143 in the same way and the thrown tiles 60 to 63.
        for (int k = 0; k < 12; ++k)
            rig.discards.AppendDiscard(p, 4 * k + p);
        rig.flowers.AppendFlower(p, 136 + p);
        rig.flowers.AppendFlower(p, 140 + p);
        rig.discards.Thrown(p).bPresent = 1;
        rig.discards.Thrown(p).nTile = 60 + p;
    }
    // Known tiles 0, 5, 10 up to 65 for the own hand, so that a test can look up the picture it
    // expects by nTile.
    for (int j = 0; j < 14; ++j)
        rig.hands.Record(3, j).nTile = 5 * j;
    rig.state.bClockShown = 1;
    rig.state.bClockStarted = 1;
    rig.state.nCountdown = 12;
}

// The right and bottom edges are outside, as is usual for a RECT, so two areas that touch share no
// pixel. With no areas the answer is false for any point.
bool Inside(int x, int y, const std::vector<RECT>& areas)
{
    for (const RECT& r : areas)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

TEST(ClassicTableTest, AnAreaRefreshChangesNoPixelOutsideItsRectangle)
{
    // The lambdas capture nothing, so they convert to plain function pointers. The last field is
    // the number of rectangles the refresh must present: 4 for the wall, one for each side, and 1
    // for the others.
    struct Case {
        const char* what;
        void (*refresh)(CClassicTable&);
        int areas;
    };
    const Case cases[] = {
        { "own hand", [](CClassicTable& t) { t.RefreshHand(3); }, 1 },
        { "left hand", [](CClassicTable& t) { t.RefreshHand(0); }, 1 },
        { "top hand", [](CClassicTable& t) { t.RefreshHand(1); }, 1 },
        { "right discards", [](CClassicTable& t) { t.RefreshDiscards(2); }, 1 },
        { "own flowers", [](CClassicTable& t) { t.RefreshFlowers(3); }, 1 },
        { "left thrown tile", [](CClassicTable& t) { t.RefreshThrownTile(0); }, 1 },
        { "wall", [](CClassicTable& t) { t.RefreshWall(); }, 4 },
        { "clock", [](CClassicTable& t) { t.DrawClock(); }, 1 },
    };
    for (const Case& c : cases) {
        // A new rig for each case, so that the list of presented areas holds nothing from the case
        // before.
        ClassicRig rig;
        Fill(rig);
        // The screen shows a pattern the refresh must keep outside its area.
        for (int y = 0; y < rig.view.screen.height(); ++y)
            for (int x = 0; x < rig.view.screen.width(); ++x)
                rig.view.screen.setPixel(x, y, qRgb(x % 251, y % 241, 77));
        const QImage before = rig.view.screen.copy();
        const QImage whole = rig.Painted();
        c.refresh(rig.classic);
        // This must hold before the pixels are counted, because the presented rectangles are what
        // decides below whether a pixel is inside or outside.
        ASSERT_EQ(static_cast<int>(rig.view.presented.size()), c.areas) << c.what;
        int outside = 0, wrong = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const QRgb now = rig.view.screen.pixel(x, y);
                if (!Inside(x, y, rig.view.presented))
                    outside += now != before.pixel(x, y) ? 1 : 0;
                else if (c.areas > 1 || std::string(c.what) == "clock" || std::string(c.what) == "left thrown tile")
                    // These areas hold only what their refresh draws: as the whole table shows them.
                    wrong += now != whole.pixel(x, y) ? 1 : 0;
            }
        // The loop counts the bad pixels and the check comes once afterwards, so a failure gives
        // one number for the named area and not a line for each pixel.
        EXPECT_EQ(outside, 0) << c.what;
        EXPECT_EQ(wrong, 0) << c.what;
        // Guards against a refresh that presents its rectangle but draws nothing there. For the
        // hands, the discards and the flowers, whose inside is not compared, this is the check
        // that something was drawn.
        EXPECT_NE(rig.view.screen, before) << c.what;
    }
}

TEST(ClassicTableTest, TheRefreshedOwnHandShowsItsTilesOverTheCloth)
{
    ClassicRig rig;
    Fill(rig);
    rig.hands.Record(3, 4).bRaised = 1;
    rig.classic.RefreshHand(3);
    const RECT own = rig.classic.Geometry().GetHandRect(3);
    ASSERT_EQ(rig.view.presented.size(), 1u);
    EXPECT_EQ(rig.view.presented[0], own);
    // The hand's area keeps 10 pixels free above its tiles for a raised one. Tile 4, with number
    // 20, is therefore looked for at the very top and the other thirteen 10 pixels lower, each at
    // the x its own record holds.
    for (int j = 0; j < 14; ++j) {
        const TileRecord& r = rig.hands.Record(3, j);
        EXPECT_EQ(
            Mismatches(rig.view.screen, own.left + r.x, own.top + (j == 4 ? 0 : 10), P::kLarge1, ImageOfTile(r.nTile)),
            0)
            << j;
    }
    // A thrown tile taken away leaves what lay under it.
    rig.discards.Thrown(3).bPresent = 0;
    rig.classic.RefreshThrownTile(3);
    const RECT thrown = rig.classic.Geometry().GetThrownTileRect(3);
    // Painted after bPresent is cleared, so the expected picture has no thrown tile of position 3
    // either.
    const QImage whole = rig.Painted();
    for (LONG y = thrown.top; y < thrown.bottom; ++y)
        for (LONG x = thrown.left; x < thrown.right; ++x)
            ASSERT_EQ(rig.view.screen.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
}

TEST(ClassicTableTest, WithoutAViewNothingIsDrawn)
{
    ClassicRig rig;
    Fill(rig);
    rig.image.header.nJokerPos = 50;
    rig.image.header.nIndicatorTile = 77;
    // Keep follows the last write to the header, here as in the deal and the dice tests. Keep that
    // order when a header field is added.
    rig.Keep();
    ASSERT_TRUE(rig.wall.DrawOffWall());
    // The rig's view still exists and would record an area, so its empty list after the calls
    // below shows that none of them reached it.
    rig.classic.SetView(nullptr);
    rig.classic.RefreshHand(3);
    rig.classic.RefreshWall();
    rig.classic.RefreshDiscards(0);
    rig.classic.RefreshFlowers(1);
    rig.classic.RefreshThrownTile(2);
    rig.classic.DrawClock();
    rig.classic.DrawZoom();
    rig.classic.DrawDiceFrame(1, 2, 0);
    EXPECT_TRUE(rig.view.presented.empty());
    // Positions off the table are nothing either, with a view.
    rig.classic.SetView(&rig.view);
    // Positions run from 0 to 3, so 4 is the first one past the end and catches a bound that is
    // off by one.
    rig.classic.RefreshHand(4);
    rig.classic.RefreshDiscards(-1);
    rig.classic.RefreshThrownTile(7);
    EXPECT_TRUE(rig.view.presented.empty());
    // The click on the indicator shows it enlarged at once.
    rig.classic.ShowZoomOnClick();
    EXPECT_EQ(rig.context.timers[CClassicTable::kZoomTimer], 1000u);
    // The list was empty until the click, so its one entry is the enlarged tile's rectangle, drawn
    // without waiting for the timer.
    ASSERT_EQ(rig.view.presented.size(), 1u);
    const RECT zoom = rig.classic.Geometry().GetZoomRect();
    EXPECT_EQ(rig.view.presented[0], zoom);
    EXPECT_EQ(Mismatches(rig.view.screen, zoom.left, zoom.top, P::kLarge1, ImageOfTile(77)), 0);
}

TEST(ClassicTableTest, TheDealShowsTheHandsFromTheDealerInTheOrderOfPrevPosition)
{
    struct Case {
        int silenced;
        int dealerChair; // own chair 0: chair 0 at position 3, chair 1 at 0, 2 at 1, 3 at 2
        std::vector<int> positions;
    };
    // With own chair 0 a chair stands at position (chair + 3) % 4. Dealer chair 3 is position 2,
    // and the order goes on with 3, 0, 1, which are chairs 0, 1 and 2. The two cases also differ
    // in the silenced setting, which swaps sounds for pauses.
    const Case cases[] = {
        { 0, 0, { 3, 0, 1, 2 } },
        { 1, 3, { 2, 3, 0, 1 } },
    };
    for (const Case& c : cases) {
        ClassicRig rig;
        rig.Reset();
        rig.context.silenced = c.silenced;
        rig.image.header.nBanker = c.dealerChair;
        rig.image.header.nIndicatorTile = -1;
        rig.Keep();
        // One flower is laid before the deal at the position after the dealer's, so the flower
        // round has an area to show there.
        rig.flowers.AppendFlower(c.positions[1], 140);
        rig.classic.DealTiles();
        CClassicGeometry& g = rig.classic.Geometry();
        // The four sides of the wall, each hand, then each position's flowers (the left
        // position's area keeps a strip of 11 pixels without any).
        std::vector<RECT> flowerAreas;
        // The expected areas are worked out after the deal, when the flowers lie as they were
        // shown. Empty rectangles are left out because the deal presents nothing for them.
        for (const int p : c.positions) {
            const RECT used = g.GetUsedFlowerRect(p);
            if (used.right > used.left && used.bottom > used.top)
                flowerAreas.push_back(used);
        }
        // Eight areas come before the flowers: indexes 0 to 3 are the wall and 4 to 7 the hands. A
        // wrong count must stop the test here, as the reads below would run past the end.
        ASSERT_EQ(rig.view.presented.size(), 8u + flowerAreas.size()) << c.dealerChair;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(rig.view.presented[4 + k], g.GetHandRect(c.positions[k])) << c.dealerChair << " hand " << k;
        for (std::size_t k = 0; k < flowerAreas.size(); ++k)
            EXPECT_EQ(rig.view.presented[8 + k], flowerAreas[k]) << c.dealerChair << " flowers " << k;
        const int dealer = c.positions[0];
        // Slot 0 holds the fourteenth tile. A player who is not the dealer has slots 1 to 13
        // filled and slot 0 empty.
        EXPECT_EQ(rig.hands.Record(dealer, 0).bPresent, 1) << "the dealer holds 14";
        EXPECT_EQ(rig.hands.Record(c.positions[1], 0).bPresent, 0);
        EXPECT_EQ(rig.hands.Record(c.positions[1], 13).bPresent, 1);
        // When silenced, a pause of 500 stands in for the sound of each hand, which gives four of
        // 500 and then four of 300. Otherwise there are four sounds 29102 and just the four pauses
        // of 300. The flower sound 29103 and its pauses come in both cases, also for positions
        // without flowers.
        std::vector<DWORD> pauses;
        std::vector<std::pair<int, int>> sounds;
        for (int k = 0; k < 4; ++k) {
            if (c.silenced != 0)
                pauses.push_back(500);
            else
                sounds.emplace_back(29102, 0);
        }
        sounds.emplace_back(29103, 0); // the flowers, played to their end
        for (int k = 0; k < 4; ++k)
            pauses.push_back(300);
        EXPECT_EQ(rig.sleeps, pauses) << c.dealerChair;
        EXPECT_EQ(rig.sounds, sounds) << c.dealerChair;
    }
}

TEST(ClassicTableTest, TheDiceRollNineFramesAPairWithTheirPauses)
{
    struct Case {
        std::array<std::int32_t, 4> dice;
        int pairs;
    };
    // The second case rolls one pair because its third value is 0, although the fourth is 4.
    for (const Case& c : { Case { { 3, 5, 2, 4 }, 2 }, Case { { 6, 1, 0, 4 }, 1 } }) {
        ClassicRig rig;
        rig.Reset();
        for (int k = 0; k < 4; ++k)
            rig.image.header.nDice[k] = c.dice[static_cast<std::size_t>(k)];
        rig.Keep();
        rig.classic.ThrowDice();
        const RECT dice = rig.classic.Geometry().GetDiceRect();
        ASSERT_EQ(static_cast<int>(rig.view.presented.size()), 9 * c.pairs);
        for (const RECT& r : rig.view.presented)
            EXPECT_EQ(r, dice);
        // A pair takes nine pauses of 60 and a last one of 600, with 400 between two pairs. Two
        // pairs make 540 + 600 + 400 + 540 + 600 = 2680 and one pair 1140.
        std::vector<DWORD> pauses(9, 60);
        pauses.push_back(600);
        if (c.pairs == 2) {
            pauses.push_back(400);
            pauses.insert(pauses.end(), 9, 60);
            pauses.push_back(600);
        }
        EXPECT_EQ(rig.sleeps, pauses);
        // One sound for each pair, not one for each frame.
        const std::vector<std::pair<int, int>> sounds(static_cast<std::size_t>(c.pairs), { 29101, 1 });
        EXPECT_EQ(rig.sounds, sounds);
        // The last frame of the last pair: the first die from DICE a, the second from DICE b + 6.
        const std::int32_t a = c.dice[c.pairs == 2 ? 2 : 0], b = c.dice[c.pairs == 2 ? 3 : 1];
        EXPECT_EQ(Mismatches(rig.view.screen, dice.left, dice.top, CClassicPictures::Dice(a), 8), 0);
        EXPECT_EQ(Mismatches(rig.view.screen, dice.left + 106, dice.top, CClassicPictures::Dice(b + 6), 8), 0);
    }
}

// The rest of the program, which must not run while the table animates.
class GameTarget final : public platform::MessageTarget {
public:
    static constexpr UINT kMessage = WM_APP + 47;
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == kMessage)
            ++received;
        return 0;
    }
    int received = 0;
};

TEST(ClassicTableTest, TheDiceWaitInTheModalSleepShowingEachFrameAndNothingReEntersTheGame)
{
    ClassicRig rig;
    rig.Reset();
    // The real modal wait replaces the sleep that just notes its durations, so this test takes
    // real time.
    rig.classic.SetSleep([](DWORD ms) { platform::ModalSleep(ms); });
    GameTarget game;
    std::vector<int> receivedAtFrames;
    // Notes at each frame how many messages the game has received by then. It holds references to
    // the log and the game, so both are declared before it and outlive it.
    struct Recording : classic_testing::TestView {
        Recording(std::vector<int>& log, GameTarget& target)
            : TestView(800, 600)
            , frames(log)
            , game(target)
        {
        }
        void PresentArea(const RECT& rect, const QImage& table) override
        {
            TestView::PresentArea(rect, table);
            frames.push_back(game.received);
        }
        std::vector<int>& frames;
        GameTarget& game;
    } view(receivedAtFrames, game);
    rig.classic.SetView(&view);
    // Posted before the roll, so the message lies in the queue through all the waits and would be
    // delivered if a wait let it through.
    ASSERT_TRUE(PostMessage(game.Handle(), GameTarget::kMessage, 0, 0));
    const auto start = std::chrono::steady_clock::now();
    rig.classic.AnimateDice(4, 2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9 * 60));
    // One comparison for two rules: exactly nine frames were shown, and the count was still 0 at
    // each of them.
    EXPECT_EQ(receivedAtFrames, std::vector<int>(9, 0)) << "each frame shown, the posted message held";
    EXPECT_EQ(game.received, 0);
    // The message was held back, not dropped: it arrives once the ordinary loop runs again.
    EXPECT_TRUE(testing_support::PumpUntil([&] { return game.received == 1; }, 5000));
}

TEST(ClassicTableTest, TheJokerMarkShowsUntilItsTimer)
{
    ClassicRig rig;
    Fill(rig);
    const RECT own = rig.classic.Geometry().GetHandRect(3);
    // A reference to the live record, so the checks below see nSort change as the mark comes and
    // goes.
    const TileRecord& current = rig.hands.Record(3, 0);
    rig.classic.ShowJokerAnimation();
    EXPECT_EQ(current.nSort, 1);
    EXPECT_EQ(rig.context.timers[CClassicTable::kJokerTimer], 1000u);
    EXPECT_EQ(Mismatches(rig.view.screen, own.left + current.x, own.top + 10, P::kJoker, 0), 0);
    // The timer is fired by hand, with no wait. OnTimer returns true for an id it takes, and here
    // it also clears the mark, stops the timer and draws the tile again.
    EXPECT_TRUE(rig.classic.OnTimer(CClassicTable::kJokerTimer));
    EXPECT_EQ(current.nSort, 0);
    EXPECT_EQ(rig.context.timers.count(CClassicTable::kJokerTimer), 0u);
    EXPECT_EQ(
        Mismatches(rig.view.screen, own.left + current.x, own.top + 10, P::kLarge1, ImageOfTile(current.nTile)), 0);
    // The animation timers are taken and do nothing; the others are not the table's.
    EXPECT_TRUE(rig.classic.OnTimer(1984));
    EXPECT_TRUE(rig.classic.OnTimer(2008));
    // False leaves the id to the caller. Timer 7, for one, belongs to the pane, which uses it for
    // the looker-on's request button.
    EXPECT_FALSE(rig.classic.OnTimer(7));
    EXPECT_FALSE(rig.classic.OnTimer(10000));
}

} // namespace
