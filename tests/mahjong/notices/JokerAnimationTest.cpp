// The joker showing itself over the own drawn tile, on the real game object
// with the made skins on the fake clock: where its animation is drawn (read
// off the presented frame), how long the own tiles ignore the pointer, and
// that a drawn joker starts it.
#include "engine/objects/EngineControl.h"
#include "mahjong/table/SceneRecords.h"
#include "tests/mahjong/notices/NoticeTestSupport.h"

#include <gtest/gtest.h>

using namespace mjscene;

namespace {

constexpr std::int32_t kJoker = 20;

class JokerAnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        rig.context.myChair = 0;
        rig.context.inTable = 1;
        rig.Start();
        rig.Enter();
        notice_testing::NoticeBytes start;
        start.bytes = notice_testing::DealtStartRecord(0, 5);
        start.Word(136, kJoker);
        ASSERT_EQ(rig.desc.KeepStartRecord(start.bytes), 1);
        scene().OnHandStart();
        // Past the dice and the deal, so that only the animation changes the frame.
        rig.Pass(9000);
        rig.Frames(3);
        CHands& hands = scene().Table().Hands();
        TileRecord& drawn = hands.Record(kOwnPosition, 0);
        drawn.nTile = kJoker;
        drawn.bPresent = 1;
        drawn.bInHand = 1;
        drawn.nFace = kFaceUp;
        ASSERT_TRUE(hands.RefreshHand(kOwnPosition));
        scene().StateBlock().nClockTarget = kOwnClockTarget;
        scene().RebindAllControls();
        rig.Frames(3);
    }
    scene_testing::TestScene& scene() { return rig.scene; }

    // The tile controls bound to an entity, and how many of them answer the pointer.
    int BoundControls() const
    {
        int n = 0;
        for (int i = 1; i < kTileControls; ++i)
            if (const CEngineControl* c = rig.scene.TileControl(i); c != nullptr && c->GetEntityId() != 0)
                ++n;
        return n;
    }
    int ControlsAnswering(int handler) const
    {
        int n = 0;
        for (int i = 1; i < kTileControls; ++i)
            if (const CEngineControl* c = rig.scene.TileControl(i); c != nullptr && c->GetEntityId() != 0)
                n += c->GetHandler(handler) != nullptr ? 1 : 0;
        return n;
    }
    // The drawn slot's centre, where the animation stands 22 higher.
    POINT DrawnCentre()
    {
        const CTableLayout& layout = scene().Table().Layout();
        const RECT rect = layout.GetHandRect(kOwnPosition);
        const TileRecord& drawn = scene().Table().Hands().Record(kOwnPosition, 0);
        return { rect.left + drawn.x + layout.Metrics().nLargeWidth / 2, scene().Table().Hands().GetTileY(0) };
    }
    // The pixels that differ from the earlier frame within the box, and their centre.
    struct Change {
        int count = 0;
        double x = 0, y = 0;
    };
    static Change Changed(const PixelSurface& before, const PixelSurface& after, RECT box)
    {
        Change change;
        for (LONG y = std::max<LONG>(0, box.top); y < std::min<LONG>(after.Height(), box.bottom); ++y)
            for (LONG x = std::max<LONG>(0, box.left); x < std::min<LONG>(after.Width(), box.right); ++x)
                if ((before.At(x, y) & 0xFFFFFF) != (after.At(x, y) & 0xFFFFFF)) {
                    ++change.count;
                    change.x += static_cast<double>(x);
                    change.y += static_cast<double>(y);
                }
        if (change.count > 0) {
            change.x /= change.count;
            change.y /= change.count;
        }
        return change;
    }

    scene_testing::SceneRig rig;
};

} // namespace

TEST_F(JokerAnimationTest, TheJokerPlaysOnceAboveTheDrawnTileAndTheHandIgnoresThePointerForASecond)
{
    const int bound = BoundControls();
    ASSERT_GE(bound, 13);
    for (const int handler : { kInputEnter, kInputLeave, kInputRightDown, kInputRightUp, kInputRightDrag })
        ASSERT_EQ(ControlsAnswering(handler), bound) << handler;
    const PixelSurface before = rig.Frame();
    const LONG entities = scene().GetObjectManager().EntityCount();

    scene().ShowJokerAnimation();
    EXPECT_EQ(scene().Table().Hands().Record(kOwnPosition, 0).nSort, 1) << "the drawn tile is marked";
    EXPECT_EQ(scene().GetObjectManager().EntityCount(), entities + 1);
    for (const int handler : { kInputEnter, kInputLeave, kInputRightDown, kInputRightUp, kInputRightDrag })
        EXPECT_EQ(ControlsAnswering(handler), 0) << handler;

    rig.Frames(4);
    // The made animation is 80 x 100, centred 22 above the drawn slot's centre.
    const POINT centre = DrawnCentre();
    const RECT box { centre.x - 60, centre.y - 22 - 70, centre.x + 60, centre.y - 22 + 70 };
    const Change shown = Changed(before, rig.Frame(), box);
    EXPECT_GT(shown.count, 400) << "the animation is drawn";
    EXPECT_NEAR(shown.x, static_cast<double>(centre.x), 12.0);
    EXPECT_NEAR(shown.y, static_cast<double>(centre.y - 22), 15.0);

    // A second on, the pointer's handlers are back (the click's follows the turn).
    for (int t = 0; t < 1100 && ControlsAnswering(kInputEnter) == 0; t += 10)
        rig.Pass(10);
    EXPECT_EQ(ControlsAnswering(kInputEnter), bound);
    EXPECT_EQ(ControlsAnswering(kInputRightDrag), bound);
    EXPECT_EQ(ControlsAnswering(kInputClick), bound) << "the own turn's click";

    // Played once, the animation is gone and its place drawn as before.
    for (int t = 0; t < 5000 && scene().GetObjectManager().EntityCount() != entities; t += 30)
        rig.Pass(30);
    EXPECT_EQ(scene().GetObjectManager().EntityCount(), entities);
    rig.Frames(3);
    EXPECT_EQ(Changed(before, rig.Frame(), box).count, 0) << "nothing of the animation stays on the table";
}

TEST_F(JokerAnimationTest, ALookerOnSeesTheAnimationAndKeepsHisHandlersAsTheyWere)
{
    rig.context.lookOn = 1;
    scene().RebindAllControls();
    const LONG entities = scene().GetObjectManager().EntityCount();
    const int answering = ControlsAnswering(kInputEnter);
    ASSERT_GT(answering, 0);
    scene().ShowJokerAnimation();
    EXPECT_EQ(scene().GetObjectManager().EntityCount(), entities + 1);
    EXPECT_EQ(ControlsAnswering(kInputEnter), answering);
}

TEST_F(JokerAnimationTest, ADrawnJokerStartsItAndAnyOtherTileDoesNot)
{
    const LONG entities = scene().GetObjectManager().EntityCount();
    ReplacementDraw draw;
    draw.words[1] = kJoker + 40; // another shape
    draw.words[2] = 130;
    EventData plain = EventData::MakeBlock<ReplacementDraw>(draw);
    scene().OnEngineEvent(EV_OWN_REPLACEMENT, plain, 0);
    EXPECT_EQ(scene().GetObjectManager().EntityCount(), entities);
    EXPECT_EQ(ControlsAnswering(kInputEnter), BoundControls());

    draw.words[1] = kJoker;
    draw.words[2] = 131;
    EventData joker = EventData::MakeBlock<ReplacementDraw>(draw);
    scene().OnEngineEvent(EV_OWN_REPLACEMENT, joker, 0);
    EXPECT_EQ(scene().GetObjectManager().EntityCount(), entities + 1);
    EXPECT_EQ(scene().Table().Hands().Record(kOwnPosition, 0).nSort, 1);
    EXPECT_EQ(ControlsAnswering(kInputEnter), 0);
}
