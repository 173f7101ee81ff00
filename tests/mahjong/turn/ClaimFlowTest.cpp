// The claims of the entered client on its real game object against the test
// server, whose answers the fault script sets: the buttons lit from a
// throw's bits, a peng answered pending and then executed, a third peng
// from one chair locking its shape, a refused execution changing nothing,
// and the hu's answers.
#include "engine/input/ImageButton.h"
#include "foundation/WireReader.h"
#include "mahjong/app/MJRequestCodes.h"
#include "tests/mahjong/play/PlaySession.h"

#include <algorithm>

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;

namespace {

constexpr int kThrower = 1; // the chair before the own one: position 0
constexpr std::int32_t kFive = 22; // a 5 of the first suit
constexpr std::int32_t kFiveA = 4;
constexpr std::int32_t kFiveB = 13;
constexpr std::int32_t kFiveC = 31;

class ClaimFlowTest : public PlaySessionTest {
protected:
    void SetUp() override
    {
        Start();
        CHands& hands = Scene().Table().Hands();
        for (int slot = 0; slot < 32; ++slot)
            hands.Record(kOwnPosition, slot) = TileRecord {};
        const std::int32_t tiles[] = { kFiveA, kFiveB, 40, 50, 60 };
        for (int i = 0; i < 5; ++i) {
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
    void Fault(const std::string& script)
    {
        std::string error;
        ASSERT_TRUE(Server().Faults().Parse(script, error)) << error;
    }
    bool Enabled(VariantButton which) { return Scene().Button(which) && Scene().Button(which)->IsEnabled() != 0; }
    void OfferPeng()
    {
        std::array<std::int32_t, 4> bits {};
        bits[kChair] = 1 | 32; // peng and pass
        Scene().PrepareOwnClaims(kThrower, kFive, bits);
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
    TileRecord& five = Scene().Table().Hands().Record(kOwnPosition, 6);
    five.nTile = kFiveC;
    five.bPresent = 1;
    five.bInHand = 1;
    Scene().TakenFrom()[kThrower] = 2;
    OfferPeng();
    Fault("reply " + std::to_string(MJ_PENG_EXECUTE) + " 10");
    EXPECT_EQ(Scene().ExecutePeng(), 1);
    EXPECT_NE(Scene().LiabilityShape()[0], 0);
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
    Fault("reply " + std::to_string(MJ_PENG_EXECUTE) + " 229010");
    EXPECT_EQ(Scene().ExecutePeng(), 0);
    EXPECT_TRUE(MeldTiles().empty());
    EXPECT_EQ(Scene().Thrown(0).bPresent, 1);
    EXPECT_EQ(Scene().TakenFrom()[kThrower], 0);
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

    Fault("reply " + std::to_string(MJ_HU) + " 10");
    EXPECT_EQ(Scene().ClaimHu(), 1);

    Scene().Operation(4).bEnabled = 0;
    EXPECT_EQ(Scene().ClaimHu(), 0) << "no hu offered: nothing sent";
}

} // namespace
