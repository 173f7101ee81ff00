// The claims of the entered client on its real game object against the test
// server, whose answers the fault script sets: the buttons lit from a
// throw's bits, a peng answered pending and then executed, a third peng
// from one chair locking its shape, a refused execution changing nothing,
// and the hu's answers.
#include "client/net/GameRequestCodes.h"
#include "client/panes/GameChatView.h"
#include "client/ui/ChatRichEdit.h"
#include "engine/input/ImageButton.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "platform/base/WireReader.h"
#include "rules/TableRecords.h"
#include "tests/mahjong/play/PlaySession.h"

#include <algorithm>
#include <cstring>
#include <functional>

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;

namespace {

// The four numbers are copies of one shape: 4, 13, 22 and 31 step by 9 and all leave 4 when
// divided by 9. Claims match tiles by shape, while the tests tell the copies apart by number.
constexpr std::int32_t kFive = 22; // a 5 of the first suit
constexpr std::int32_t kFiveA = 4;
constexpr std::int32_t kFiveB = 13;
constexpr std::int32_t kFiveC = 31;

// Seats the client at the test server and puts a known hand and discard straight into its records,
// so a test needs no played round. A test then offers claims by their bits, scripts the server's
// answers, runs a claim method of the scene and reads back records, buttons, chat and sent
// requests. In the own row slot 0 is the freshly drawn tile, 1 to 13 are the standing ones, and 14
// to 17 are the meld slots the helpers read.
class ClaimFlowTest : public PlaySessionTest {
protected:
    void SetUp() override
    {
        Start();
        // Newly seated, the client has no table state yet: no tile is a joker.
        auto* image = reinterpret_cast<rules::TableSnapshotRecord*>(app->TableDesc().GetTableImage().data());
        image->header.nJokerTile = -1;
        image->header.nJokerTile2 = -1;
        CHands& hands = Scene().Table().Hands();
        for (int slot = 0; slot < 32; ++slot)
            hands.Record(kOwnPosition, slot) = TileRecord {};
        const std::int32_t tiles[] = { kFiveA, kFiveB, 40, 50, 60 };
        for (int i = 0; i < 5; ++i) {
            // Slot 0 stays empty: the claim is for another chair's discard, so the own chair has
            // drawn nothing.
            TileRecord& r = hands.Record(kOwnPosition, i + 1);
            r.nTile = tiles[i];
            r.bPresent = 1;
            r.bInHand = 1;
            r.nFace = kFaceUp;
        }
        TileRecord& thrown = Scene().Thrown(0);
        thrown.nTile = kFive;
        thrown.bPresent = 1;
        thrown.nFace = kFaceUp;
    }
    RecordingScene& Scene() { return app->Scene(); }
    std::string ChatText()
    {
        auto* chat = dynamic_cast<CGameChatView*>(app->GetMainFrame()->GetChatView());
        return chat ? chat->ChatText().PlainText() : std::string();
    }
    // Being visible and being enabled are separate states, so tests ask for each on its own; a
    // button the scene does not have counts as neither.
    bool Shown(VariantButton which) { return Scene().Button(which) && Scene().Button(which)->IsVisible() != 0; }
    // Each script line names a request code and its fate: "reply", the code, the result and
    // further values, or "drop" and the code for no answer. A later reply for the same code
    // replaces the earlier one. ASSERT_TRUE leaves only this helper, so the calling test runs on
    // after a script that does not parse.
    void Fault(const std::string& script)
    {
        std::string error;
        ASSERT_TRUE(Server().Faults().Parse(script, error)) << error;
    }
    bool Enabled(VariantButton which) { return Scene().Button(which) && Scene().Button(which)->IsEnabled() != 0; }
    // The bits are stored per chair, and only the own chair is offered anything. In these tests 1
    // is peng, 2 gang, 4 chi, 8 hu and 32 pass.
    void OfferPeng()
    {
        std::array<std::int32_t, 4> bits {};
        bits[kChair] = 1 | 32; // peng and pass
        Scene().PrepareOwnClaims(kThrower, kFive, bits);
    }
    // Slots 14 to 17 have room for one meld of three or four tiles; an empty slot is skipped. The
    // result is sorted, so tests do not depend on the order in which the meld was laid.
    std::vector<std::int32_t> MeldTiles(std::int32_t kind)
    {
        std::vector<std::int32_t> tiles;
        for (int slot = 14; slot < 18; ++slot) {
            const TileRecord& r = Scene().Hand(kOwnPosition, slot);
            if (r.bPresent != 0 && r.nMeldKind == kind)
                tiles.push_back(r.nTile);
        }
        std::sort(tiles.begin(), tiles.end());
        return tiles;
    }
    // Replaces the whole own row, melds included. With drawn set the first tile goes to slot 0,
    // otherwise the list starts at slot 1: { kFive, kFiveA } drawn gives 22 in slot 0 and 4 in
    // slot 1. The list must end by slot 13, as the next slots belong to melds.
    void SetOwnHand(std::vector<std::int32_t> tiles, bool drawn = false)
    {
        CHands& hands = Scene().Table().Hands();
        for (int slot = 0; slot < 32; ++slot)
            hands.Record(kOwnPosition, slot) = TileRecord {};
        int slot = drawn ? 0 : 1;
        for (const std::int32_t tile : tiles) {
            TileRecord& r = hands.Record(kOwnPosition, slot++);
            r.nTile = tile;
            r.bPresent = 1;
            r.bInHand = 1;
            r.nFace = kFaceUp;
        }
    }
    void Raise(std::int32_t tile)
    {
        for (int slot = 0; slot < 14; ++slot)
            if (Scene().Hand(kOwnPosition, slot).nTile == tile)
                Scene().Hand(kOwnPosition, slot).bRaised = 1;
    }
    void Offer(std::int32_t tile, std::int32_t bits)
    {
        Scene().Thrown(0).nTile = tile;
        std::array<std::int32_t, 4> all {};
        all[kChair] = bits;
        Scene().PrepareOwnClaims(kThrower, tile, all);
    }
    std::vector<std::int32_t> MeldTiles()
    {
        std::vector<std::int32_t> tiles;
        for (int slot = 14; slot < 18; ++slot) {
            const TileRecord& r = Scene().Hand(kOwnPosition, slot);
            if (r.bPresent != 0 && r.nMeldKind == kMeldPeng)
                tiles.push_back(r.nTile);
        }
        std::sort(tiles.begin(), tiles.end());
        return tiles;
    }
};

TEST_F(ClaimFlowTest, TheThrowsBitsLightTheButtonsAndFillTheRecordsFromTheOwnHand)
{
    OfferPeng();
    EXPECT_TRUE(Enabled(VB_PENG));
    EXPECT_TRUE(Enabled(VB_PASS));
    EXPECT_FALSE(Enabled(VB_GANG));
    EXPECT_FALSE(Enabled(VB_HU));
    EXPECT_FALSE(Enabled(VB_CHI)) << "the thrower is the chair before: only the chair after it may chi";
    const OperationRecord& peng = Scene().Operation(1);
    EXPECT_EQ(peng.nChair, kThrower);
    EXPECT_EQ(peng.nTile, kFive);
    EXPECT_EQ(peng.nCount, 2);
    EXPECT_EQ(Scene().Operation(3).nCount, 0);
    EXPECT_EQ(Scene().Operation(5).nTile, kFive);

    Scene().CloseClaims();
    EXPECT_FALSE(Enabled(VB_PENG));
    EXPECT_FALSE(Enabled(VB_PASS));
}

// Peng goes in two steps: the click announces the claim and, with the execution answered by
// MJ_REPLY_ACCEPTED, leaves it pending. The meld is laid only when a later ExecutePeng gets 10.
TEST_F(ClaimFlowTest, APengAnsweredPendingWaitsThenItsExecutionLaysTheMeld)
{
    OfferPeng();
    Fault("reply " + std::to_string(MJ_PENG_EXECUTE) + " " + std::to_string(MJ_REPLY_ACCEPTED));
    Scene().OnPengClicked();
    ServerRequest announce;
    ASSERT_TRUE(Server().WaitForRequest(MJ_PENG_ANNOUNCE, announce));
    EXPECT_EQ(Scene().IsClaimPending(), 1);
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_PENG);
    EXPECT_TRUE(MeldTiles().empty()) << "nothing laid while the claim is pending";
    EXPECT_FALSE(Enabled(VB_PENG));

    Fault("reply " + std::to_string(MJ_PENG_EXECUTE) + " 10");
    EXPECT_EQ(Scene().ExecutePeng(), 1);
    EXPECT_EQ(Scene().IsClaimPending(), 0);
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_NONE);
    EXPECT_EQ(MeldTiles(), (std::vector<std::int32_t> { kFiveA, kFiveB, kFive }));
    EXPECT_EQ(Scene().Thrown(0).bPresent, 0) << "the claimed discard left the thrower";
    EXPECT_EQ(Scene().TakenFrom()[kThrower], 1);
    EXPECT_EQ(Scene().StateBlock().nClockTarget, kOwnClockTarget);
}

TEST_F(ClaimFlowTest, AThirdPengFromOneChairLocksTheClaimedShape)
{
    // A third five goes to the free slot 6. The peng uses 4 and 13 with the discard 22, so 31
    // stays in the hand as the tile that has to be locked.
    TileRecord& five = Scene().Table().Hands().Record(kOwnPosition, 6);
    five.nTile = kFiveC;
    five.bPresent = 1;
    five.bInHand = 1;
    // Two melds count as already taken from this chair; the peng below makes the third.
    Scene().TakenFrom()[kThrower] = 2;
    OfferPeng();
    Fault("reply " + std::to_string(MJ_PENG_EXECUTE) + " 10");
    EXPECT_EQ(Scene().ExecutePeng(), 1);
    EXPECT_NE(Scene().LiabilityShape()[0], 0);
    // Starts false, so the check also fails if kFiveC is no longer in the hand.
    bool lockedFive = false;
    for (int slot = 0; slot < 14; ++slot) {
        const TileRecord& r = Scene().Hand(kOwnPosition, slot);
        if (r.bPresent != 0 && r.nTile == kFiveC)
            lockedFive = r.bLocked != 0;
    }
    EXPECT_TRUE(lockedFive);
}

TEST_F(ClaimFlowTest, ARefusedPengExecutionChangesNothing)
{
    OfferPeng();
    // 229010 is neither the success answer 10 nor MJ_REPLY_ACCEPTED, so it counts as a refusal.
    Fault("reply " + std::to_string(MJ_PENG_EXECUTE) + " 229010");
    EXPECT_EQ(Scene().ExecutePeng(), 0);
    EXPECT_TRUE(MeldTiles().empty());
    EXPECT_EQ(Scene().Thrown(0).bPresent, 1);
    EXPECT_EQ(Scene().TakenFrom()[kThrower], 0);
    // A refusal returns 0, just as a pending answer does for other claims; this flag tells the two
    // apart.
    EXPECT_EQ(Scene().IsClaimPending(), 0);
}

TEST_F(ClaimFlowTest, HuOnADiscardIsPendingOn210050AndCompletesOnAnyOtherAnswerBut10100)
{
    std::array<std::int32_t, 4> bits {};
    bits[kChair] = 8;
    Scene().PrepareOwnClaims(kThrower, kFive, bits);
    EXPECT_TRUE(Enabled(VB_HU));
    Fault("reply " + std::to_string(MJ_HU) + " " + std::to_string(MJ_REPLY_ACCEPTED));
    EXPECT_EQ(Scene().ClaimHu(), 0);
    EXPECT_EQ(Scene().IsClaimPending(), 1);
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_HU);
    ServerRequest hu;
    ASSERT_TRUE(Server().WaitForRequest(MJ_HU, hu));
    EXPECT_EQ(CWireReader::LoadI32(hu.data.data() + 24), 8) << "on a discard";

    // A pending hu can be claimed again; the second call gets a final answer and ends it.
    Fault("reply " + std::to_string(MJ_HU) + " 10");
    EXPECT_EQ(Scene().ClaimHu(), 1);

    Scene().Operation(4).bEnabled = 0;
    EXPECT_EQ(Scene().ClaimHu(), 0) << "no hu offered: nothing sent";
}

// A hu whose reply never comes: the request times out, the table is
// resynchronised (its own request succeeding), and the hu ends as any answer
// but the pending one does; the hu was never answered, so it is not recorded.
TEST_F(ClaimFlowTest, AHuWhoseRequestFailedEndsTheClaimAndIsNotRecordedThoughTheResynchronisationWorked)
{
    std::array<std::int32_t, 4> bits {};
    bits[kChair] = 8;
    Scene().PrepareOwnClaims(kThrower, kFive, bits);
    // With the answer dropped, ClaimHu waits until the request times out and then resynchronises
    // before it returns.
    Fault("drop " + std::to_string(MJ_HU));
    const int restores = Scene().restores;
    EXPECT_EQ(Scene().ClaimHu(), 1);
    EXPECT_EQ(Server().CountRequests(GAME_RESYNC), 1);
    EXPECT_EQ(Scene().restores, restores + 1) << "the server's table was laid";
    EXPECT_EQ(Scene().IsClaimPending(), 0);
    EXPECT_TRUE(std::none_of(Scene().recorded.begin(), Scene().recorded.end(),
        [](const RecordedEcho& echo) { return echo.code == MJ_ECHO_HU; }));
}

// Chi takes two own tiles that make a run with the discard. With 0, 1 and 3 in the hand and 2
// thrown, both 0-1-2 and 1-2-3 are possible, so two tiles have to be raised; with only 0 and 1
// left there is a single choice and one raised tile settles it.
TEST_F(ClaimFlowTest, AChiPicksItsTwoRaisedTilesOrWithOneRaisedTheOnlyTwoCandidates)
{
    // The thrower plays before the own chair: the own chair may chi its 3.
    SetOwnHand({ 0, 1, 3, 60 });
    Offer(2, 4);
    ASSERT_TRUE(Enabled(VB_CHI));
    EXPECT_GE(Scene().Operation(3).nCount, 3);
    Scene().StateBlock().nClockTarget = kOwnClockTarget;
    Scene().OnChiClicked();
    ServerRequest announce;
    ASSERT_TRUE(Server().WaitForRequest(MJ_CHI_ANNOUNCE, announce));
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_CHI);
    EXPECT_EQ(Scene().Hand(kOwnPosition, 4).bLocked, 1) << "only the candidates stay free";
    Raise(0);
    EXPECT_EQ(Scene().ExecuteChi(), 0) << "one raised of three candidates: nothing sent";
    Raise(1);
    Fault("reply " + std::to_string(MJ_CHI_EXECUTE) + " 10");
    EXPECT_EQ(Scene().ExecuteChi(), 1);
    EXPECT_EQ(MeldTiles(kMeldChi), (std::vector<std::int32_t> { 0, 1, 2 }));
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_NONE);
    EXPECT_EQ(Scene().Thrown(0).bPresent, 0);

    // Two candidates only: one raised tile is enough.
    SetOwnHand({ 0, 1, 60 });
    Offer(2, 4);
    ASSERT_EQ(Scene().Operation(3).nCount, 2);
    // Tile 0 is not raised; the scene has to add it by itself, as the request below shows.
    Raise(1);
    Fault("reply " + std::to_string(MJ_CHI_EXECUTE) + " " + std::to_string(MJ_REPLY_ACCEPTED));
    EXPECT_EQ(Scene().ExecuteChi(), 0);
    EXPECT_EQ(Scene().IsClaimPending(), 1) << "pending until the window closes";
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_CHI);
    ServerRequest chi;
    // The first half of the test already sent one request with this code, and each wait takes the
    // next one in order, so the second wait gets the request of the two-candidate case.
    ASSERT_TRUE(Server().WaitForRequest(MJ_CHI_EXECUTE, chi));
    ASSERT_TRUE(Server().WaitForRequest(MJ_CHI_EXECUTE, chi));
    EXPECT_EQ(CWireReader::LoadI32(chi.data.data() + 24), 0);
    EXPECT_EQ(CWireReader::LoadI32(chi.data.data() + 28), 1);
}

// What a refused execution must leave as it was: the own row and the
// discard, the operation buttons, the claim state and the clock.
struct TableLook {
    // The raw bytes of all 32 records in the own row, so that locks, raised marks and melds are
    // compared too.
    std::vector<std::uint8_t> ownHand;
    TileRecord thrown {};
    std::vector<std::pair<bool, bool>> buttons; // shown, enabled
    std::int32_t claimState = 0;
    int pending = 0;
    std::int32_t countdown = 0;
    std::int32_t clockTarget = 0;
    std::int32_t takenFrom = 0;

    // The records are compared byte by byte: a change in any field counts, without a list of
    // fields to keep in step with TileRecord.
    bool operator==(const TableLook& other) const
    {
        return ownHand == other.ownHand && std::memcmp(&thrown, &other.thrown, sizeof thrown) == 0
            && buttons == other.buttons && claimState == other.claimState && pending == other.pending
            && countdown == other.countdown && clockTarget == other.clockTarget && takenFrom == other.takenFrom;
    }
};

// Runs peng, chi and gang through one pattern: offer, snapshot, refused execution, second
// snapshot. The two snapshots must be equal, while the chat must have gained text.
TEST_F(ClaimFlowTest, ARefusedExecutionLeavesTheTableAndItsButtonsAsTheyWere)
{
    const auto look = [&] {
        TableLook seen;
        // Reads 32 records on from slot 0, so the row has to lie in memory as one array.
        const auto* records = reinterpret_cast<const std::uint8_t*>(&Scene().Hand(kOwnPosition, 0));
        seen.ownHand.assign(records, records + 32 * sizeof(TileRecord));
        seen.thrown = Scene().Thrown(0);
        for (int b = VB_PASS; b <= VB_CHI; ++b)
            seen.buttons.emplace_back(Shown(VariantButton(b)), Enabled(VariantButton(b)));
        seen.claimState = Scene().GetClaimState();
        seen.pending = Scene().IsClaimPending();
        seen.countdown = Scene().GetCountdown();
        seen.clockTarget = Scene().StateBlock().nClockTarget;
        seen.takenFrom = Scene().TakenFrom()[kThrower];
        return seen;
    };
    struct Case {
        const char* what;
        std::int32_t code;
        std::function<void()> offer;
        std::function<int()> execute;
    };
    const Case cases[] = {
        { "peng", MJ_PENG_EXECUTE,
            [&] {
                SetOwnHand({ kFiveA, kFiveB, 40, 50, 60 });
                Offer(kFive, 1 | 32);
            },
            [&] { return Scene().ExecutePeng(); } },
        { "chi with its two tiles chosen", MJ_CHI_EXECUTE,
            [&] {
                SetOwnHand({ 0, 1, 3, 60 });
                Offer(2, 4 | 32);
                // The click and the two raised tiles belong to the offer, so the first snapshot is
                // taken with the selection open, and the refusal must leave it open.
                Scene().OnChiClicked();
                Raise(0);
                Raise(1);
            },
            [&] { return Scene().ExecuteChi(); } },
        { "gang on a discard", MJ_GANG_EXECUTE_A,
            [&] {
                SetOwnHand({ kFiveA, kFiveB, kFiveC, 60 });
                Offer(kFive, 2 | 32);
            },
            [&] { return Scene().ExecuteGangA(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene().StateBlock().nClockTarget = kOwnClockTarget;
        Scene().SetCountdown(5);
        c.offer();
        const TableLook before = look();
        // Without this check the comparison would prove little: a table on which no button was lit
        // would look unchanged as well.
        const bool lit = std::any_of(
            before.buttons.begin(), before.buttons.end(), [](const auto& b) { return b.second; });
        ASSERT_TRUE(lit) << "the offer lights its buttons";
        const std::size_t chat = ChatText().size();
        Fault("reply " + std::to_string(c.code) + " " + std::to_string(MJ_REPLY_THROW_REFUSED));
        EXPECT_EQ(c.execute(), 0);
        EXPECT_TRUE(look() == before) << "the table changed";
        EXPECT_GT(ChatText().size(), chat) << "the refusal has its line in the chat";
    }
}

// A chi chosen pending, refused when the window's end executes it: the
// resolution catches, and nothing of the closed window lights again.
TEST_F(ClaimFlowTest, AChiRefusedAtTheWindowsEndLightsNoButtonForTheClosedWindow)
{
    Scene().Context().StartClockTimer();
    ASSERT_NE(Scene().Context().GetClockTimerId(), 0u);
    SetOwnHand({ 0, 1, 3, 60 });
    Offer(2, 4 | 32);
    Scene().StateBlock().nClockTarget = kOwnClockTarget;
    Scene().OnChiClicked();
    Raise(0);
    Raise(1);
    Fault("reply " + std::to_string(MJ_CHI_EXECUTE) + " " + std::to_string(MJ_REPLY_ACCEPTED));
    ASSERT_EQ(Scene().ExecuteChi(), 0);
    ASSERT_EQ(Scene().IsClaimPending(), 1);
    // Two lines in one script: the pending chi is refused this time, and the catch that follows
    // gets its own answer, naming the own chair. Both must be set before ResolveClaim, which sends
    // the two requests one after the other.
    Fault("reply " + std::to_string(MJ_CHI_EXECUTE) + " " + std::to_string(MJ_REPLY_THROW_REFUSED) + "\nreply "
        + std::to_string(MJ_CATCH) + " 10 " + std::to_string(kChair) + " 70 9 0");
    Scene().SetCountdown(0);
    Scene().ResolveClaim();
    ServerRequest caught;
    EXPECT_TRUE(Server().WaitForRequest(MJ_CATCH, caught)) << "the chair after the thrower catches";
    for (const VariantButton b : { VB_PASS, VB_CHI, VB_CHI_CANCEL, VB_PENG, VB_GANG, VB_HU })
        EXPECT_FALSE(Enabled(b)) << "button " << b;
    EXPECT_FALSE(Shown(VB_CHI_CANCEL));
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_NONE);
    EXPECT_EQ(Scene().IsClaimPending(), 0);
    EXPECT_TRUE(MeldTiles(kMeldChi).empty());
}

TEST_F(ClaimFlowTest, ARefusedPengSaysSoInTheChatButAnUnansweredOneDoesNot)
{
    OfferPeng();
    Fault("reply " + std::to_string(MJ_PENG_EXECUTE) + " " + std::to_string(MJ_REPLY_THROW_REFUSED));
    EXPECT_EQ(Scene().ExecutePeng(), 0);
    EXPECT_NE(ChatText().find("服务器拒绝了您的碰"), std::string::npos) << ChatText();
    const std::size_t lines = ChatText().size();
    // These two calls go straight to the reporting method with codes for a request that got no
    // answer; the unchanged length shows that neither wrote a line.
    Scene().ReportRefusedClaim(1030, "碰");
    Scene().ReportRefusedClaim(MJ_THROW_FAILED, "碰");
    EXPECT_EQ(ChatText().size(), lines) << "a request without an answer is no refusal";
}

TEST_F(ClaimFlowTest, AGangOnADiscardIsAnnouncedThenExecutedWithItsReplacement)
{
    SetOwnHand({ kFiveA, kFiveB, kFiveC, 60 });
    Offer(kFive, 2);
    ASSERT_TRUE(Enabled(VB_GANG));
    // The click sends both requests in turn, so both need their answer beforehand. In the
    // execution's answer the third value, 70, is the replacement tile that the test later finds in
    // slot 0.
    Fault(
        "reply " + std::to_string(MJ_GANG_ANNOUNCE) + " 10\nreply " + std::to_string(MJ_GANG_EXECUTE_A) + " 10 0 70 9");
    Scene().OnGangClicked();
    EXPECT_EQ(MeldTiles(kMeldGang).size(), 4u);
    EXPECT_EQ(Scene().Thrown(0).bPresent, 0);
    EXPECT_EQ(Scene().TakenFrom()[kThrower], 1);
    // The replacement may come in after the click's call has returned, so the test pumps until
    // slot 0 is filled.
    ASSERT_TRUE(PumpUntil([&] { return Scene().Hand(kOwnPosition, 0).bPresent != 0; }, 5000))
        << "the replacement tile arrives";
    EXPECT_EQ(Scene().Hand(kOwnPosition, 0).nTile, 70);
}

TEST_F(ClaimFlowTest, RefusedGangsOnADiscardAndConcealedSaySoInTheChat)
{
    SetOwnHand({ kFiveA, kFiveB, kFiveC, 60 });
    Offer(kFive, 2);
    Fault("reply " + std::to_string(MJ_GANG_EXECUTE_A) + " " + std::to_string(MJ_REPLY_THROW_REFUSED));
    EXPECT_EQ(Scene().ExecuteGangA(), 0);
    EXPECT_NE(ChatText().find("服务器拒绝了您的杠"), std::string::npos) << ChatText();
    EXPECT_TRUE(MeldTiles(kMeldGang).empty());

    // The first refusal's text is still in the chat. Searching from this length on finds only the
    // second line, since both read the same.
    const std::size_t before = ChatText().size();
    // With drawn set, kFive lies in slot 0 and the three other copies stand in the hand, so all
    // four are concealed.
    SetOwnHand({ kFive, kFiveA, kFiveB, kFiveC, 60 }, true);
    Scene().StateBlock().nClockTarget = kOwnClockTarget;
    Fault("reply " + std::to_string(MJ_GANG_EXECUTE_B) + " " + std::to_string(MJ_REPLY_THROW_REFUSED));
    EXPECT_EQ(Scene().ExecuteGangB(kFive), 0);
    EXPECT_GT(ChatText().size(), before) << "a second line, for the concealed gang";
    EXPECT_NE(ChatText().find("服务器拒绝了您的杠", before), std::string::npos) << ChatText();
    EXPECT_TRUE(MeldTiles(kMeldGang).empty());
    // The refusal was for 22, but the question is about 31: both leave 4 when divided by 9, so the
    // answer is the same.
    EXPECT_TRUE(Scene().IsConcealedGangRefused(kFiveC)) << "remembered for the tile's shape";
    EXPECT_FALSE(Scene().IsConcealedGangRefused(60));
}

TEST_F(ClaimFlowTest, AutoPlayDoesNotAskAgainForAConcealedGangTheServerRefused)
{
    SetOwnHand({ kFive, kFiveA, kFiveB, kFiveC, 60 }, true);
    Scene().StateBlock().nClockTarget = kOwnClockTarget;
    Fault("reply " + std::to_string(MJ_GANG_EXECUTE_B) + " " + std::to_string(MJ_REPLY_THROW_REFUSED));
    ASSERT_EQ(Scene().ExecuteGangB(kFive), 0);
    ASSERT_EQ(Server().CountRequests(MJ_GANG_EXECUTE_B), 1);
    // A later catch offers the same gang again, and auto-play's turn comes.
    Scene().SetPlayingFlag(1);
    Scene().UpdateOwnGangButton();
    ASSERT_TRUE(Enabled(VB_GANG) && Shown(VB_GANG)) << "the hand still holds the four";
    // Auto-play acts every second step: two of its turns.
    for (int step = 0; step < 4; ++step)
        Scene().AutoPlayStep();
    ServerRequest thrown;
    EXPECT_TRUE(Server().WaitForRequest(MJ_THROW, thrown)) << "auto-play went on to throw";
    EXPECT_EQ(Server().CountRequests(MJ_GANG_EXECUTE_B), 1) << "the refused gang was not asked for again";
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_NONE) << "and the selection is closed";
}

// An added gang turns a peng on the table into a gang with the fourth tile from the hand. The
// announcement goes out once, with the first call; the second call finds the gang pending and
// sends only the execution.
TEST_F(ClaimFlowTest, AnAddedGangAnsweredPendingIsExecutedLaterWithoutASecondAnnouncement)
{
    SetOwnHand({ kFiveC, 60 }, true);
    for (int i = 0; i < 3; ++i) {
        // Fills slots 17, 16 and 15 with 22, 4 and 13, which leaves slot 14 free for the fourth
        // five.
        TileRecord& r = Scene().Hand(kOwnPosition, 17 - i);
        r.nTile = std::array<std::int32_t, 3> { kFive, kFiveA, kFiveB }[static_cast<std::size_t>(i)];
        r.bPresent = 1;
        r.nMeldKind = kMeldPeng;
    }
    Scene().StateBlock().nClockTarget = kOwnClockTarget;
    Fault("reply " + std::to_string(MJ_GANG_ANNOUNCE) + " 10\nreply " + std::to_string(MJ_GANG_EXECUTE_C) + " "
        + std::to_string(MJ_REPLY_ACCEPTED));
    EXPECT_EQ(Scene().ExecuteGangC(kFiveC), 0);
    EXPECT_EQ(Scene().IsClaimPending(), 1);
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_GANG);

    // The cancel twin does nothing while the gang is pending.
    Scene().ShowImageButton(*Scene().Button(VB_GANG_CANCEL), 1);
    Scene().Button(VB_GANG_CANCEL)->Enable(1);
    Scene().OnGangClicked();
    EXPECT_EQ(Scene().GetClaimState(), CLAIM_GANG);

    Fault("reply " + std::to_string(MJ_GANG_EXECUTE_C) + " 10 0 71 12");
    EXPECT_EQ(Scene().ExecuteGangC(kFiveC), 1);
    EXPECT_EQ(Server().CountRequests(MJ_GANG_ANNOUNCE), 1) << "announced once";
    EXPECT_EQ(Server().CountRequests(MJ_GANG_EXECUTE_C), 2);
    EXPECT_EQ(Scene().IsClaimPending(), 0);
    EXPECT_EQ(Scene().LastDrawnTile(), 71);
}

} // namespace
