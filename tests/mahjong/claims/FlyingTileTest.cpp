// The flying tile of the own turn on the real engine, its frames on the fake
// clock drawn with the made skins: the caught tile flies in from above and
// left of the drawn-tile slot with its face (a joker with the joker's
// picture) and the hand shows it when it lands; the thrown tile shows over
// its slot and its landing lays it before the hand and speaks it.
#include "engine/render/PixelSurface.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/table/TileHelpers.h"
#include "tests/mahjong/claims/ClaimsRig.h"
#include "tests/mahjong/table/PixelChecks.h"

namespace {

using namespace claims_testing;
using namespace mjscene;
namespace px = table_testing::pixels;

constexpr LONG kWidth = 54;
constexpr LONG kHeight = 77;

struct FlyingTileTest : ClaimsRig {
    void SetUp() override
    {
        Deal();
        if (HasFatalFailure())
            return;
        EnterTable();
        Restore();
        Frames();
        // The banker's drawn tile is thrown away: the drawn-tile slot is free.
        TileRecord& drawn = scene.Table().Hands().Record(kOwnPosition, 0);
        drawn.bPresent = 0;
        drawn.nObject = 0;
        scene.RefreshHand(kOwnPosition);
        Frames();
    }
    CImageEntity& Flying() { return *dynamic_cast<CImageEntity*>(scene.FindEntity(scene.SpareTileEntity())); }
    std::int32_t ImageNamed(const char* name) { return scene.GetResourceManager().FindImageId(name); }
    // The caught tile as the catch leaves it: in the drawn-tile slot, standing.
    void Catch(std::int32_t tile)
    {
        scene.FlyCaughtTile(tile);
        TileRecord& drawn = scene.Table().Hands().Record(kOwnPosition, 0);
        drawn.nTile = tile;
        drawn.bPresent = 1;
        drawn.bInHand = 1;
        drawn.nFace = kFaceUp;
    }
    // Pixels of the tile's face that the presented frame shows otherwise where the flying tile is.
    int FaceMismatches(const char* strip, std::int32_t tile)
    {
        const platform::Picture picture = px::Decoded(std::string(MJ_RUN_FOLDER) + "/skins/Classic/" + strip);
        const CImageEntity& flying = Flying();
        return px::Mismatches(*scene.GetPresentedSurface(), flying.GetX() - kWidth / 2,
            px::TopOf(flying.GetY() - kHeight / 2, kHeight), picture, ImageOfTile(tile) * kWidth, kWidth, kHeight);
    }
};

TEST_F(FlyingTileTest, TheCaughtTileFliesIntoTheDrawnSlotAndTheHandShowsItWhenItLands)
{
    if (HasFatalFailure())
        return;
    const std::int32_t tile = HeldTile(0, "8s");
    ASSERT_GE(tile, 0);
    const POINT slot = scene.OwnSlotCentre(0);
    Catch(tile);
    CImageEntity& flying = Flying();
    ASSERT_TRUE(flying.IsVisible());
    EXPECT_EQ(flying.GetX(), slot.x - 10);
    EXPECT_EQ(flying.GetY(), slot.y - 10);
    EXPECT_EQ(flying.GetZ(), scene.Hand(kOwnPosition, 0).z) << "the drawn-tile slot's layer";
    EXPECT_EQ(flying.State()->imageId, ImageNamed("正面大图"));
    EXPECT_EQ(flying.State()->sourceX, ImageOfTile(tile) * kWidth);

    Frames(1);
    ASSERT_TRUE(flying.IsVisible()) << "still on its way";
    EXPECT_GT(flying.GetX(), slot.x - 10);
    EXPECT_LE(flying.GetX(), slot.x);
    EXPECT_EQ(FaceMismatches("mj_large1024.bmp", tile), 0) << "the frame shows the tile's face where it flies";
    EXPECT_EQ(scene.Hand(kOwnPosition, 0).nObject, 0) << "the hand shows it only when it lands";

    Frames(10);
    EXPECT_FALSE(flying.IsVisible());
    EXPECT_NE(scene.Hand(kOwnPosition, 0).nObject, 0) << "landed: the hand shows the drawn tile";
    EXPECT_EQ(scene.jokerAnimations, 0);
}

TEST_F(FlyingTileTest, ACaughtJokerFliesWithTheJokersPictureAndRunsTheJokerAnimationOnLanding)
{
    if (HasFatalFailure())
        return;
    const std::int32_t joker = desc.GetFirstJokerTile();
    ASSERT_EQ(scene.TestJoker(joker), 1);
    Catch(joker);
    EXPECT_EQ(Flying().State()->imageId, ImageNamed("财神正面大图"));
    Frames(1);
    EXPECT_EQ(FaceMismatches("joker_large1024.bmp", joker), 0);
    EXPECT_GT(FaceMismatches("mj_large1024.bmp", joker), 30) << "not the plain face";
    Frames(10);
    EXPECT_FALSE(Flying().IsVisible());
    EXPECT_EQ(scene.jokerAnimations, 1);
}

TEST_F(FlyingTileTest, TheThrownTileShowsOverItsSlotAndItsLandingLaysItBeforeTheHandAndSpeaksIt)
{
    if (HasFatalFailure())
        return;
    const int slot = 3;
    const std::int32_t tile = scene.Hand(kOwnPosition, slot).nTile;
    const POINT from = scene.OwnSlotCentre(slot);
    TileRecord& thrown = scene.Thrown(kOwnPosition);
    thrown.nTile = tile;
    thrown.bPresent = 1;
    thrown.nFace = kFaceUp;
    scene.FlyThrownTile(slot, tile);
    CImageEntity& flying = Flying();
    ASSERT_TRUE(flying.IsVisible());
    EXPECT_EQ(flying.GetX(), from.x);
    EXPECT_EQ(flying.GetY(), from.y);
    EXPECT_EQ(flying.GetZ(), 1800);
    EXPECT_EQ(flying.State()->sourceX, ImageOfTile(tile) * kWidth);
    EXPECT_TRUE(scene.tileVoices.empty());

    Frames(1);
    EXPECT_FALSE(flying.IsVisible()) << "it lands at once";
    EXPECT_NE(scene.Thrown(kOwnPosition).nObject, 0) << "the thrown tile lies before the hand";
    ASSERT_EQ(scene.tileVoices.size(), 1u);
    EXPECT_EQ(scene.tileVoices[0], std::make_pair(kOwnPosition, tile));
}

} // namespace
