// The buttons' places on the real engine: the start buttons, the look-on
// button, the four image buttons of the toolbar and the row of operation
// buttons beside the own hand, by screen size, compact layout and chi.
#include "engine/input/ImageButton.h"
#include "engine/objects/ButtonFrame.h"
#include "engine/objects/EngineControl.h"
#include "engine/scene/Entity.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <gtest/gtest.h>

using namespace mjscene;
using scene_testing::SceneRig;

namespace {

POINT Centre(const CEntity* entity)
{
    return entity ? POINT { entity->GetX(), entity->GetY() } : POINT { -1, -1 };
}

POINT ButtonAt(const CVariantScene& scene, VariantButton which)
{
    const CImageButton* button = scene.Button(which);
    return Centre(button ? button->GetFace() : nullptr);
}

POINT ControlAt(CVariantScene& scene, LONG controlId)
{
    const CEngineControl* control = scene.GetObjectManager().FindControl(controlId);
    return Centre(control ? control->GetEntity() : nullptr);
}

} // namespace

// For the checks' messages.
inline std::ostream& operator<<(std::ostream& out, const POINT& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

TEST(SceneLayout, TheButtonsStandWhereTheScreenSizeAndTheLayoutPutThem)
{
    struct Case {
        SIZE screen;
        int compact;
        int chi;
        LONG operationX; // the chi button's x; the others step 43 left, pass 182
        LONG barSlots; // the engine's claim bar
    };
    // Own hand (100, 560)-(640, 637), the right hand 60 wide (the test scene's).
    const Case cases[] = {
        { { 744, 710 }, 0, 1, 643, 5 }, // beside the right hand: 744 - 60 - 41
        { { 744, 710 }, 1, 0, 643, 4 },
        { { 1000, 710 }, 0, 1, 677, 5 }, // beside the own hand: 640 - 54 / 2 + 64
        { { 1000, 710 }, 1, 1, 683, 5 }, // the compact tile is 42 wide
        { { 900, 640 }, 0, 0, 677, 4 },
    };
    for (const Case& c : cases) {
        SceneRig rig;
        rig.screen = c.screen;
        rig.context.smallScreen = c.compact;
        auto* image = reinterpret_cast<rules::TableSnapshotRecord*>(rig.desc.GetTableImage().data());
        image->header.bChiAllowed = c.chi;
        rig.Start();
        rig.Enter();
        rig.scene.LayoutButtons();
        const std::string what = std::to_string(c.screen.cx) + " x " + std::to_string(c.screen.cy) + " compact "
            + std::to_string(c.compact) + " chi " + std::to_string(c.chi);
        const LONG W = c.screen.cx, H = c.screen.cy;
        EXPECT_EQ(ButtonAt(rig.scene, VB_START), (POINT { W / 2, H * 6 / 7 })) << what;
        EXPECT_EQ(ControlAt(rig.scene, rig.scene.StartIconButton()), (POINT { W / 2, H * 6 / 7 })) << what;
        EXPECT_EQ(ControlAt(rig.scene, rig.scene.AskWatchButton()), (POINT { 36, c.compact ? H - 83 : H - 13 }))
            << what;
        const LONG barY = c.compact ? H - 85 : H - 15;
        EXPECT_EQ(ButtonAt(rig.scene, VB_MUSIC), (POINT { 22, barY })) << what;
        EXPECT_EQ(ButtonAt(rig.scene, VB_SKIN), (POINT { 65, barY })) << what;
        EXPECT_EQ(ButtonAt(rig.scene, VB_AUTOPLAY), (POINT { 108, barY })) << what;
        EXPECT_EQ(ButtonAt(rig.scene, VB_SCREENSHOT), (POINT { 151, barY })) << what;
        // The row lies 30 above the own hand, counted from the bottom of the world.
        const LONG rowY = H - (rig.scene.GetWorldHeight() - 560) - 30;
        const LONG X = c.operationX;
        EXPECT_EQ(ButtonAt(rig.scene, VB_CHI), (POINT { X, rowY })) << what;
        EXPECT_EQ(ButtonAt(rig.scene, VB_CHI_CANCEL), (POINT { X, rowY })) << what;
        EXPECT_EQ(ButtonAt(rig.scene, VB_PENG), (POINT { X - 43, rowY })) << what;
        EXPECT_EQ(ButtonAt(rig.scene, VB_GANG), (POINT { X - 86, rowY })) << what;
        EXPECT_EQ(ButtonAt(rig.scene, VB_GANG_CANCEL), (POINT { X - 86, rowY })) << what;
        EXPECT_EQ(ButtonAt(rig.scene, VB_HU), (POINT { X - 129, rowY })) << what;
        EXPECT_EQ(ButtonAt(rig.scene, VB_PASS), (POINT { X - 182, rowY })) << what;
        EXPECT_EQ(rig.scene.OperateBar()->GetSlotCount(), c.barSlots) << what;
    }
}

TEST(SceneLayout, TheOperationBarShowsOnlyTheVariantsButtonsToASeatedPlayer)
{
    SceneRig rig;
    rig.Start();
    rig.Enter();
    CVariantScene& scene = rig.scene;
    scene.ShowOperationBar(1);
    for (const VariantButton which :
        { VB_PASS, VB_HU, VB_GANG, VB_PENG, VB_CHI, VB_MUSIC, VB_SKIN, VB_AUTOPLAY, VB_SCREENSHOT })
        EXPECT_TRUE(scene.Button(which)->IsVisible()) << which;
    for (const VariantButton which : { VB_GANG_CANCEL, VB_CHI_CANCEL })
        EXPECT_FALSE(scene.Button(which)->IsVisible()) << which;
    EXPECT_FALSE(scene.OperateBar()->IsShown());
    EXPECT_FALSE(scene.SystemBar()->IsShown());
    for (int i = 0; i < 5; ++i) {
        const CEngineControl* icon = scene.GetObjectManager().FindControl(scene.OperationIconButton(i));
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->GetEntity()->IsVisible()) << i;
    }
    scene.ShowOperationBar(0);
    for (const VariantButton which : { VB_PASS, VB_CHI, VB_MUSIC, VB_SCREENSHOT })
        EXPECT_FALSE(scene.Button(which)->IsVisible()) << which;
    // A looker-on's bar counts as hidden: no claims and no toolbar.
    scene.ShowOperationBar(1);
    rig.context.lookOn = 1;
    scene.ShowOperationBar(1);
    for (const VariantButton which : { VB_PENG, VB_MUSIC, VB_SKIN, VB_AUTOPLAY, VB_SCREENSHOT })
        EXPECT_FALSE(scene.Button(which)->IsVisible()) << which;
}
