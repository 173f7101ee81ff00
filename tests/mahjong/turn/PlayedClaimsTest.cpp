// The own turn and the claims played with the mouse against the test
// server's own claim logic and its computer players, one stacked deck per
// flow: clicks are mouse events sent to the offscreen table view at the
// place of the tile or button. The computer players' hands are laid so
// that each throws the one tile it cannot use, and claims nothing.
#include "tests/mahjong/turn/PlayedClaims.h"

using namespace played_claims;

namespace {

// Plays whole turns through the view and checks both ends: what the scene shows and which requests
// the server counted. A test stacks the deck, calls Play, which returns once the own turn has come
// and the hand is sorted, and then throws and claims by clicks, pumping events until the expected
// state appears. Tiles are looked up by shape just before a click, since slots shift as the hand
// changes. The order of the head draws decides who throws which tile, so hands, draws and timings
// of a test belong together. Claims the server holds back show as a second execute request.
class PlayedClaimsTest : public PlayedClaims { };

TEST_F(PlayedClaimsTest, AClickThrowsAPengIsTakenAtOnceAndAThrowTheServerRefusesMovesNothing)
{
    PlayedDeck deck;
    deck.own = "22z 11z 888m 888s 88p 9p 3z";
    // A computer delay of 1000 ms instead of the usual 50 leaves the table as the own throw made
    // it long enough for the checks that follow.
    Play(deck, Timing { 20, 5, 1000, {} });
    // An ASSERT inside Play ends Play but not the test, so the test has to leave by itself before
    // it clicks on a table that never got ready.
    if (HasFatalFailure())
        return;
    const std::int32_t three = ThrowByClick("3z");
    EXPECT_EQ(Scene().StateBlock().nClockTarget, 4) << "the clock turned to the next chair";
    EXPECT_EQ(Scene().Thrown(kOwnPosition).nTile, three);
    EXPECT_NE(Scene().Thrown(kOwnPosition).nObject, 0)
        << "the flying tile landed: the thrown tile lies before the hand";
    EXPECT_FALSE(Scene().FindEntity(Scene().SpareTileEntity())->IsVisible());

    // The chair after this one draws 2z and throws it: this client may peng.
    ASSERT_TRUE(ThrownThere(2, "2z")) << ServerLog();
    // The own pair 22z and the thrown 2z make the three tiles; the button lights some time after
    // the tile lands, hence the wait.
    ASSERT_TRUE(PumpUntil([&] { return Lit(VB_PENG); }, 5000));
    EXPECT_FALSE(Lit(VB_CHI)) << "only the chair after the thrower may chi";
    ClickButton(VB_PENG);
    ASSERT_TRUE(PumpUntil([&] { return Laid(CMelds::kPeng).size() == 3; }, 10000)) << ServerLog();
    EXPECT_EQ(Laid(CMelds::kPeng), Shapes({ "2z", "2z", "2z" }));
    EXPECT_EQ(Server().CountRequests(MJ_PENG_ANNOUNCE), 1);
    EXPECT_EQ(Server().CountRequests(MJ_PENG_EXECUTE), 1) << "taken at once: no second execution";
    EXPECT_EQ(Scene().IsClaimPending(), 0);
    EXPECT_EQ(Scene().Thrown(2).bPresent, 0) << "the claimed tile left the thrower";
    EXPECT_EQ(Scene().StateBlock().nClockTarget, kOwnClockTarget);
    EXPECT_EQ(Scene().Hand(kOwnPosition, 0).bPresent, 1) << "a tile to throw waits in the drawn-tile slot";

    // A tile the server knows this chair does not hold: refused, nothing moves.
    const int slot = OwnSlotOf("9p");
    ASSERT_GE(slot, 0);
    TileRecord& record = Scene().Table().Hands().Record(kOwnPosition, slot);
    // Kept to put the slot right again after the refusal, since the server still counts this tile
    // as the one held.
    const std::int32_t real = record.nTile;
    std::int32_t foreign = -1;
    for (std::int32_t id = 0; id < 136 && foreign < 0; ++id) {
        bool held = false;
        // Looks through all 18 slots, laid tiles included. The hand holds three 8m, so the one id
        // of that shape not found here is the fourth.
        for (int i = 0; i < 18; ++i)
            held = held || (Scene().Hand(kOwnPosition, i).bPresent != 0 && Scene().Hand(kOwnPosition, i).nTile == id);
        if (Shape(id) == ShapeOf("8m") && !held)
            foreign = id; // the fourth 8m, in the wall
    }
    ASSERT_GE(foreign, 0);
    // Changes the client's record alone; the server keeps its own account of the hand and
    // therefore refuses the throw.
    record.nTile = foreign;
    Scene().RefreshHand(kOwnPosition); // the slot shows the tile it now holds
    const int throwsBefore = Server().CountRequests(MJ_THROW);
    ClickOwnSlot(slot);
    ASSERT_TRUE(Server().WaitForLog("throw of " + std::to_string(foreign) + " refused", 10000)) << ServerLog();
    // Leaves time for a late change to show, so that the checks below do not pass merely because
    // they ran too early.
    Wait(300);
    // The refused throw counts as a request too: one more shows that the click was sent once and
    // not repeated.
    EXPECT_EQ(Server().CountRequests(MJ_THROW), throwsBefore + 1);
    EXPECT_EQ(Scene().Hand(kOwnPosition, slot).bPresent, 1) << "the tile stays in the hand";
    EXPECT_EQ(Scene().Hand(kOwnPosition, slot).nTile, foreign);
    EXPECT_EQ(Scene().Thrown(kOwnPosition).bPresent, 0);
    EXPECT_EQ(Scene().StateBlock().nClockTarget, kOwnClockTarget) << "the clock stays";

    // With the real tile back, the same slot can be thrown, which shows that a refusal does not
    // use up the turn.
    record.nTile = real;
    Scene().RefreshHand(kOwnPosition);
    ThrowByClick("9p");
    EXPECT_EQ(Scene().StateBlock().nClockTarget, 4);
}

TEST_F(PlayedClaimsTest, AChiPicksItsTwoTilesByClicksOnThem)
{
    PlayedDeck deck;
    deck.own = "34p 67p 888m 888s 11z 9p 4z";
    // Chair 3 draws 2z, chair 2 draws 3z and chair 1 draws 5p, so the 5p is thrown by the one
    // chair whose discards this client may chi.
    deck.heads = "2z 3z 5p 6s"; // the chair before this one draws and throws 5p
    Play(deck);
    if (HasFatalFailure())
        return;
    ThrowByClick("4z");
    ASSERT_TRUE(ThrownThere(0, "5p")) << ServerLog();
    ASSERT_TRUE(PumpUntil([&] { return Lit(VB_CHI); }, 5000));
    // The operation counts tiles, not pairs: three pairs of two give 6.
    EXPECT_EQ(Scene().Operation(3).nCount, 6) << "three pairs: 3p 4p, 4p 6p, 6p 7p";
    ClickButton(VB_CHI);
    ASSERT_TRUE(PumpUntil([&] { return Scene().GetClaimState() == CLAIM_CHI; }, 5000));
    EXPECT_TRUE(Lit(VB_CHI_CANCEL));
    EXPECT_EQ(Scene().Hand(kOwnPosition, OwnSlotOf("8m")).bLocked, 1) << "only the candidates may be picked";
    // 4p belongs to two of the pairs, with 3p and with 6p, so one click cannot settle the chi; the
    // click on 6p completes the choice and sends it.
    ClickOwnSlot(OwnSlotOf("4p"));
    EXPECT_TRUE(Laid(CMelds::kChi).empty()) << "one tile picked";
    ClickOwnSlot(OwnSlotOf("6p"));
    ASSERT_TRUE(PumpUntil([&] { return Laid(CMelds::kChi).size() == 3; }, 10000)) << ServerLog();
    EXPECT_EQ(Laid(CMelds::kChi), Shapes({ "4p", "5p", "6p" }));
    EXPECT_EQ(Server().CountRequests(MJ_CHI_EXECUTE), 1);
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_NONE);
    EXPECT_EQ(Scene().Thrown(0).bPresent, 0);
    EXPECT_EQ(Standing("3p") + Standing("7p"), 2) << "the other candidates stay";
    EXPECT_EQ(Scene().Hand(kOwnPosition, 0).bPresent, 1) << "a tile to throw waits in the drawn-tile slot";
    ThrowByClick("9p");
}

TEST_F(PlayedClaimsTest, AChiHeldWhileAPengMayComeGoesAheadWithTheOnlyTwoCandidatesWhenOneTileIsRaised)
{
    PlayedDeck deck;
    deck.own = "46p 888m 888s 11z 9p 4z 99s";
    // Its pair 55p makes the server hold the chi back, as a peng might still come.
    deck.three = "12345567p 13579m"; // may peng the 5p, but is slow to claim
    deck.heads = "2z 3z 5p 6s";
    // A held claim goes ahead from a second before the window's end, when
    // the client's countdown ends; the computer claims later than that.
    Play(deck, Timing { 30, 4, 4500, {} });
    if (HasFatalFailure())
        return;
    ThrowByClick("4z");
    ASSERT_TRUE(ThrownThere(0, "5p", 60000)) << ServerLog();
    ASSERT_TRUE(PumpUntil([&] { return Lit(VB_CHI); }, 5000));
    EXPECT_EQ(Scene().Operation(3).nCount, 2) << "the one pair 4p 6p";
    ClickButton(VB_CHI);
    ClickOwnSlot(OwnSlotOf("4p"));
    ClickOwnSlot(OwnSlotOf("6p"));
    // The second click has sent the chi once; the server holds it, so the claim state stays while
    // nothing is laid.
    ASSERT_TRUE(PumpUntil([&] { return Scene().IsClaimPending() != 0; }, 5000)) << ServerLog();
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_CHI);
    // One of the two put down again: one raised tile is left.
    ClickOwnSlot(OwnSlotOf("6p"));
    // One raised tile is no pair, yet the chi still goes through below, because 4p and 6p are the
    // only candidates and leave no choice.
    std::int32_t chosen[32] = {};
    EXPECT_EQ(Scene().CollectChosenTiles(chosen, 32), 1);
    EXPECT_TRUE(Laid(CMelds::kChi).empty());

    ASSERT_TRUE(PumpUntil([&] { return Laid(CMelds::kChi).size() == 3; }, 10000)) << ServerLog();
    EXPECT_EQ(Laid(CMelds::kChi), Shapes({ "4p", "5p", "6p" }));
    // The first execution was held, the second came when the wait ended.
    EXPECT_EQ(Server().CountRequests(MJ_CHI_EXECUTE), 2);
    EXPECT_EQ(Scene().IsClaimPending(), 0);
}

TEST_F(PlayedClaimsTest, AGangOnADiscardIsAnnouncedExecutedAndBringsItsReplacement)
{
    PlayedDeck deck;
    deck.own = "222z 11z 888m 888s 9p 3z 4s";
    deck.tails = "6p";
    Play(deck);
    if (HasFatalFailure())
        return;
    ThrowByClick("3z");
    ASSERT_TRUE(ThrownThere(2, "2z")) << ServerLog();
    // Three 2z in the hand allow both claims on the fourth, so both buttons must be lit before one
    // is chosen.
    ASSERT_TRUE(PumpUntil([&] { return Lit(VB_GANG) && Lit(VB_PENG); }, 5000));
    ClickButton(VB_GANG);
    ASSERT_TRUE(PumpUntil([&] { return Laid(CMelds::kGang).size() == 4; }, 10000)) << ServerLog();
    EXPECT_EQ(Server().CountRequests(MJ_GANG_ANNOUNCE), 1);
    // The three execute codes tell the gangs apart: A here on a discard, B for the concealed gang
    // and C for the added one in the tests below.
    EXPECT_EQ(Server().CountRequests(MJ_GANG_EXECUTE_A), 1);
    EXPECT_EQ(Scene().Thrown(2).bPresent, 0);
    EXPECT_EQ(Scene().StateBlock().nClockTarget, kOwnClockTarget);
    ExpectReplacement("6p");
    // Throwing the replacement shows that the turn goes on normally after the gang.
    ThrowByClick("6p");
}

TEST_F(PlayedClaimsTest, AConcealedGangIsPickedInSelectModeAndAddsThreeSecondsToTheCountdown)
{
    PlayedDeck deck;
    deck.own = "1111z 22z 888m 888s 9p 3z";
    deck.tails = "6p";
    Play(deck);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil([&] { return Lit(VB_GANG); }, 5000)) << "the dealt hand offers the concealed gang";
    ClickButton(VB_GANG);
    ASSERT_TRUE(PumpUntil([&] { return Scene().GetClaimState() == CLAIM_GANG; }, 5000));
    EXPECT_TRUE(Lit(VB_GANG_CANCEL));
    EXPECT_EQ(Scene().Hand(kOwnPosition, OwnSlotOf("9p")).bLocked, 1) << "only the gang's tiles may be picked";
    // Read right before the click, so that as little of the countdown as possible runs between the
    // two readings.
    const std::int32_t before = Scene().GetCountdown();
    const auto clicked = std::chrono::steady_clock::now();
    // One click is enough: the four 1z form the only gang in this hand, and the tile clicked names
    // it.
    ClickOwnSlot(OwnSlotOf("1z"));
    ASSERT_TRUE(PumpUntil([&] { return Laid(CMelds::kGang).size() == 4; }, 10000)) << ServerLog();
    const std::int32_t after = Scene().GetCountdown();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked);
    // One tick of the clock may fall between the two readings.
    EXPECT_LE(after, before + 3);
    // The lower bound takes off the whole seconds that passed and one tick more. With 17 before
    // and 1200 ms taken, the result may lie from 17 + 3 - 1 - 1 = 18 up to 20.
    EXPECT_GE(after, before + 3 - static_cast<int>(took.count() / 1000) - 1) << took.count() << " ms";
    EXPECT_EQ(Server().CountRequests(MJ_GANG_EXECUTE_B), 1);
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_NONE);
    ExpectReplacement("6p");
    ThrowByClick("3z");
}

TEST_F(PlayedClaimsTest, ADealtWinningHandIsDeclaredSelfDrawn)
{
    PlayedDeck deck;
    // Four runs and the pair 11z: the 14 dealt tiles win before anything is thrown.
    deck.own = "123m 456m 789s 234p 11z";
    Play(deck);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil([&] { return Lit(VB_HU); }, 5000)) << "the banker's dealt hand wins";
    ClickButton(VB_HU);
    const ServerRequest hu = [&] {
        ServerRequest request;
        // Pumps until the request is counted, because Received waits just 100 ms and does not run
        // the client's events meanwhile.
        EXPECT_TRUE(PumpUntil([&] { return Server().CountRequests(MJ_HU) == 1; }, 10000));
        request = Received(MJ_HU);
        return request;
    }();
    // On a self-drawn win the request names the own chair; in the robbing test below the same word
    // names the chair that announced the gang.
    EXPECT_EQ(Word(hu, 16), kChair);
    EXPECT_EQ(Word(hu, 24), 2) << "self-drawn";
    EXPECT_TRUE(Server().WaitForLog("chair 0 hu on", 10000)) << ServerLog();
    EXPECT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 0; }, 10000)) << "the hand ended";
}

TEST_F(PlayedClaimsTest, AnAddedGangThatMayBeRobbedIsHeldThenLaidWhenTheRobbingWindowClosesWithoutASecondAnnouncement)
{
    PlayedDeck deck;
    deck.own = "22m 888s 888p 99s 3s 4s 7s 1z";
    deck.one = "13456789m 13579p";
    deck.two = "13m 456m 789m 123p 55s"; // would rob a gang of 2m, but is slow to claim
    deck.three = "12345679p 13579s";
    // Chair 3 draws and throws the first 2m, which the own peng takes. After the own 4s the draws
    // run on: 3z to chair 3, 4z to chair 2, 1z to chair 1 and the last 2m to the own chair. An
    // added or missing tile in this list shifts the fourth 2m to another chair.
    deck.heads = "2m 3z 4z 1z 2m";
    deck.tails = "6p";
    // A held claim goes ahead from a second before the window's end, when
    // the client's countdown ends; the computer claims later than that.
    Play(deck, Timing { 40, 4, 4500, {} });
    if (HasFatalFailure())
        return;
    ThrowByClick("1z");
    ASSERT_TRUE(ThrownThere(2, "2m", 60000)) << ServerLog();
    ASSERT_TRUE(PumpUntil([&] { return Lit(VB_PENG); }, 5000));
    ClickButton(VB_PENG);
    ASSERT_TRUE(PumpUntil([&] { return Laid(CMelds::kPeng).size() == 3; }, 10000)) << ServerLog();
    // Any tile but the laid ones would pass the turn on; this one leaves the hand's triplets
    // whole.
    ThrowByClick("4s");
    // The round comes back with the fourth 2m.
    ASSERT_TRUE(
        PumpUntil([&] { return OwnTurn() && Shape(Scene().Hand(kOwnPosition, 0).nTile) == ShapeOf("2m"); }, 90000))
        << ServerLog();
    ASSERT_TRUE(PumpUntil([&] { return Lit(VB_GANG); }, 5000)) << "the catch offers the added gang";
    ClickButton(VB_GANG);
    ASSERT_TRUE(PumpUntil([&] { return Scene().GetClaimState() == CLAIM_GANG; }, 5000));
    // The fourth 2m is the tile just caught, so it lies in slot 0.
    ClickOwnSlot(0);
    ASSERT_TRUE(PumpUntil([&] { return Scene().IsClaimPending() != 0; }, 5000)) << ServerLog();
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_GANG);
    // The cancel twin does nothing while the gang waits.
    ASSERT_TRUE(Lit(VB_GANG_CANCEL));
    // The button stays lit, so the click does reach it; the checks after it show that neither the
    // claim state nor the pending mark changed.
    ClickButton(VB_GANG_CANCEL);
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_GANG);
    EXPECT_EQ(Scene().IsClaimPending(), 1);
    EXPECT_TRUE(Lit(VB_GANG_CANCEL));
    EXPECT_EQ(Server().CountRequests(MJ_GANG_ANNOUNCE), 1);
    EXPECT_EQ(Server().CountRequests(MJ_GANG_EXECUTE_C), 1);
    EXPECT_TRUE(Laid(CMelds::kGang).empty()) << "held: nothing laid yet";

    ASSERT_TRUE(PumpUntil([&] { return !Laid(CMelds::kGang).empty(); }, 10000)) << ServerLog();
    std::vector<int> laid = Laid(CMelds::kGang);
    // The added gang may carry the gang kind on some of its tiles and the peng kind on the rest.
    // Joining both lists checks the four 2m without fixing how they are marked.
    for (const int shape : Laid(CMelds::kPeng))
        laid.push_back(shape);
    EXPECT_EQ(laid, Shapes({ "2m", "2m", "2m", "2m" }));
    EXPECT_EQ(Server().CountRequests(MJ_GANG_ANNOUNCE), 1) << "no second announcement";
    // The execution is sent twice, held and then carried out, while the announcement above stays
    // at one.
    EXPECT_EQ(Server().CountRequests(MJ_GANG_EXECUTE_C), 2);
    EXPECT_EQ(Scene().IsClaimPending(), 0);
    ExpectReplacement("6p");
}

TEST_F(PlayedClaimsTest, AHuRobsTheAddedGangAnotherChairAnnounces)
{
    PlayedDeck deck;
    deck.own = "13m 456m 789m 123p 55s 1z"; // waits on 2m
    deck.one = "13456789m 79s 468p";
    deck.two = "12345679s 13579p";
    deck.three = "22m 12345679p 135s"; // pengs the 2m of chair 2, then draws the fourth
    // Chair 3 throws 2z, chair 2 throws 2m and chair 3 pengs it. The draws go on with 3z to chair
    // 2, 4z to chair 1 and 1z to the own chair, so that chair 3 then draws the fourth 2m.
    deck.heads = "2z 2m 3z 4z 1z 2m";
    // A seed with which the computer takes the peng and lays the added gang.
    Play(deck, Timing { 30, 5, 300, 2 });
    if (HasFatalFailure())
        return;
    ThrowByClick("1z");
    // Position 2 is chair 3; the peng kind in its slot 17 shows that the computer took the 2m,
    // without which there is no gang to rob.
    ASSERT_TRUE(
        PumpUntil([&] { return Laid(CMelds::kPeng).empty() && Scene().Hand(2, 17).nMeldKind == CMelds::kPeng; }, 60000))
        << ServerLog();
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn(); }, 60000)) << ServerLog();
    // Throwing the drawn 1z keeps the hand waiting on 2m, and passes the turn to chair 3 for its
    // draw.
    ThrowByClick("1z");
    ASSERT_TRUE(PumpUntil([&] { return Lit(VB_HU) && Lit(VB_PASS); }, 60000)) << ServerLog();
    const OperationRecord& hu = Scene().Operation(4);
    // The offer names the announcing chair, the tile and the kind of gang; the request checked
    // below must carry the same three on to the server.
    EXPECT_EQ(hu.nChair, 3);
    EXPECT_EQ(Shape(hu.nTile), ShapeOf("2m"));
    EXPECT_EQ(hu.nRobbedGangKind, 2);
    ClickButton(VB_HU);
    ASSERT_TRUE(PumpUntil([&] { return Server().CountRequests(MJ_HU) == 1; }, 10000));
    const ServerRequest request = Received(MJ_HU);
    EXPECT_EQ(Word(request, 16), 3) << "the chair that announced the gang";
    EXPECT_EQ(Word(request, 20), hu.nTile);
    EXPECT_EQ(Word(request, 24), 4) << "robbing a gang";
    EXPECT_EQ(Word(request, 28), 2) << "of the added kind";
    EXPECT_TRUE(Server().WaitForLog("chair 0 hu on " + std::to_string(hu.nTile), 10000)) << ServerLog();
    EXPECT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 0; }, 10000)) << "the hand ended";
}

TEST_F(PlayedClaimsTest, TheStartButtonTellsTheServerThePlayerIsReadyAndTheHandIsDealt)
{
    PlayedDeck laid;
    laid.own = "22z 11z 888m 888s 88p 9p 3z";
    Enter(laid, {}, false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil([this] { return Lit(VB_START); }, 10000)) << "the start button at the entry";
    EXPECT_EQ(Server().CountRequests(GAME_READY), 0);
    // The computer players are ready from the start, so a hand beginning without this player would
    // show within this pause.
    Wait(500);
    EXPECT_EQ(Scene().PlayingFlag(), 0) << "no hand without this player";

    ClickButton(VB_START);
    ASSERT_TRUE(PumpUntil([this] { return Server().CountRequests(GAME_READY) == 1; }, 5000));
    EXPECT_FALSE(Lit(VB_START));
    const CEntity* mark = Scene().FindEntity(Scene().ReadyMark(kOwnPosition));
    ASSERT_NE(mark, nullptr);
    // Either state is accepted: the other three are already ready, so the hand may start, and the
    // mark go, before this line runs.
    EXPECT_TRUE(mark->IsVisible() || Scene().PlayingFlag() != 0) << "the own ready mark, until the hand starts";
    EXPECT_TRUE(PumpUntil([this] { return OwnTurn(); }, 30000)) << "the hand is dealt once all four are ready\n"
                                                                << ServerLog();
}

} // namespace
