// The entered table as the engine draws it with the made skins: the style's
// cloth, the seat plates with the players' names beside their hands, and the
// start button; the toolbar's image buttons wait for a hand, and show when
// the table is entered with a hand under way. The frames are written beside
// the suite to be looked at.
#include "engine/input/ImageButton.h"
#include "engine/render/ImageRecord.h"
#include "engine/scene/Entity.h"
#include "engine/scene/ImageEntity.h"
#include "tests/engine/PngFile.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace mjscene;
using scene_testing::ImagePixel;
using scene_testing::SceneRig;
using scene_testing::SetPlateName;

namespace {

constexpr DWORD kRgb = 0x00FFFFFF;

bool Near(DWORD a, DWORD b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

// Pixels close to the colour (0xRRGGBB as the frame holds it) inside the
// rectangle: the glyphs' full-coverage pixels.
int CountColour(const PixelSurface& frame, const RECT& area, DWORD colour)
{
    int n = 0;
    for (LONG y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, frame.Height()); ++y)
        for (LONG x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, frame.Width()); ++x)
            n += Near(frame.At(x, y), colour, 24) ? 1 : 0;
    return n;
}

struct SpriteOnFrame {
    int opaque = 0;
    int matching = 0;
};

// How many opaque pixels of a sprite's first look the frame shows where the
// sprite's top-left corner stands.
SpriteOnFrame FindSprite(const PixelSurface& frame, const ImageRecord& sprite, int height, LONG left, LONG top)
{
    SpriteOnFrame found;
    for (int y = 0; y < std::min<int>(height, sprite.height); ++y) {
        for (int x = 0; x < sprite.width; ++x) {
            const DWORD pixel = ImagePixel(sprite, x, y);
            if ((pixel >> 24) != 0xFF)
                continue;
            ++found.opaque;
            // The engine's blend divides by 256: a channel may come out one lower.
            found.matching += Near(frame.At(left + x, top + y), pixel, 2) ? 1 : 0;
        }
    }
    return found;
}

// The cloth's pixel under a point of the 744 x 710 world, which lies in the
// middle of a larger cloth.
DWORD ClothPixel(const ImageRecord& cloth, LONG x, LONG y)
{
    return ImagePixel(
        cloth, static_cast<int>(x + (cloth.width - 744) / 2), static_cast<int>(y + (cloth.height - 710) / 2));
}

// Pixels of the frame inside the rectangle that are the cloth's.
int CountCloth(const PixelSurface& frame, const ImageRecord& cloth, const RECT& area)
{
    int n = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            n += (frame.At(x, y) & kRgb) == (ClothPixel(cloth, x, y) & kRgb) ? 1 : 0;
    return n;
}

RECT FaceRect(const CEntity& face)
{
    return RECT { face.GetLeft(), face.GetTop(), face.GetRight(), face.GetBottom() };
}

// The toolbar's image buttons and the places the layout gives them on a 744 x 710 screen.
struct ToolbarButton {
    VariantButton which;
    const char* picture;
    POINT centre;
};
constexpr ToolbarButton kToolbar[] = {
    { VB_MUSIC, "音乐", { 22, 695 } },
    { VB_SKIN, "换肤", { 65, 695 } },
    { VB_AUTOPLAY, "托管", { 108, 695 } },
    { VB_SCREENSHOT, "截图", { 151, 695 } },
};

// The rig entered and its frame, written beside the suite under the name.
class GrabbedTable : public ::testing::Test {
protected:
    void EnterAndGrab(const char* file)
    {
        rig.Start();
        rig.Enter();
        rig.Frames(3);
        std::filesystem::create_directories(MJ_TEST_IMAGE_FOLDER);
        text_test::WritePng(std::string(MJ_TEST_IMAGE_FOLDER) + file, rig.Frame());
    }

    SceneRig rig;
};

// The tool's face, shown or hidden as expected and standing where the layout puts it.
const CEntity* ToolbarFace(const CVariantScene& scene, const ToolbarButton& tool, bool shown)
{
    const CImageButton* button = scene.Button(tool.which);
    if (button == nullptr) {
        ADD_FAILURE() << "no button";
        return nullptr;
    }
    EXPECT_EQ(button->IsVisible(), shown);
    const CEntity* face = button->GetFace();
    EXPECT_EQ(face->GetX(), tool.centre.x);
    EXPECT_EQ(face->GetY(), tool.centre.y);
    return face;
}

class EnteredTable : public GrabbedTable {
protected:
    void SetUp() override
    {
        SetPlateName(rig.labels, 3, "张三丰");
        SetPlateName(rig.labels, 0, "李四");
        SetPlateName(rig.labels, 1, "王五");
        // Mark-up in a name is drawn as it stands.
        SetPlateName(rig.labels, 2, "<color=255>");
        rig.labels.Plate(1).bHighlight = 1;
        EnterAndGrab("entered_table.png");
    }
};

} // namespace

TEST_F(EnteredTable, TheClothOfTheStyleLiesUnderTheTable)
{
    const PixelSurface& frame = rig.Frame();
    ASSERT_EQ(frame.Width(), 744);
    ASSERT_EQ(frame.Height(), 710);
    const ImageRecord cloth = rig.scene.GetImageRecord(rig.scene.ImageId(IMG_CLOTH));
    // The world and 40 more on each side for the view's margins.
    ASSERT_EQ(cloth.width, 824);
    ASSERT_EQ(cloth.height, 710);
    // Where nothing stands on the table, the frame is the cloth's middle.
    for (const POINT p : { POINT { 372, 150 }, POINT { 300, 420 }, POINT { 560, 300 }, POINT { 200, 520 } })
        EXPECT_EQ(frame.At(p.x, p.y) & kRgb, ClothPixel(cloth, p.x, p.y) & kRgb) << p.x << ", " << p.y;
}

TEST_F(EnteredTable, ThePlatesShowThePlayersNamesBesideTheirHands)
{
    const PixelSurface& frame = rig.Frame();
    // The own plate 25 below the own hand (100, 560)-(640, 637), white; the top one 25 above
    // its hand (180, 40)-(560, 100), yellow for its highlight.
    const RECT own { 270, 650, 470, 675 };
    const RECT top { 270, 0, 470, 30 };
    EXPECT_GT(CountColour(frame, own, 0xFFFFFF), 15);
    EXPECT_EQ(CountColour(frame, own, 0x00FFFF00 & kRgb), 0);
    EXPECT_GT(CountColour(frame, top, 0xFFFF00), 15);
    EXPECT_EQ(CountColour(frame, top, 0xFFFFFF), 0);
    // The side plates are turned along their hands: left of the left one, right of the right one.
    EXPECT_GT(CountColour(frame, RECT { 0, 225, 40, 425 }, 0xFFFFFF), 20);
    EXPECT_GT(CountColour(frame, RECT { 704, 225, 744, 425 }, 0xFFFFFF), 20);
    // Nowhere in the middle of the table.
    EXPECT_EQ(CountColour(frame, RECT { 150, 150, 600, 500 }, 0xFFFFFF), 0);
}

TEST_F(EnteredTable, TheSeatedPlayerGetsTheStartButton)
{
    const CImageButton* start = rig.scene.Button(VB_START);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->IsVisible());
    const CEntity* face = start->GetFace();
    EXPECT_EQ(face->GetX(), 372);
    EXPECT_EQ(face->GetY(), 608);
    const PictureCell picture = rig.scene.GetPictureByName("开始", 0);
    const ImageRecord sprite = rig.scene.GetImageRecord(picture.imageId);
    ASSERT_GT(sprite.width, 0);
    // Every opaque pixel of the button's first look is on the frame where the button stands.
    const SpriteOnFrame shown = FindSprite(rig.Frame(), sprite, picture.height, face->GetLeft(), face->GetTop());
    ASSERT_GT(shown.opaque, 100);
    EXPECT_EQ(shown.matching, shown.opaque);
    // A looker-on gets no start button.
    EXPECT_FALSE(rig.scene.GetObjectManager().FindControl(rig.scene.AskWatchButton())->GetEntity()->IsVisible());
}

TEST_F(EnteredTable, TheToolbarWaitsForTheHandAndTheClothShowsWhereItWillStand)
{
    const ImageRecord cloth = rig.scene.GetImageRecord(rig.scene.ImageId(IMG_CLOTH));
    for (const ToolbarButton& tool : kToolbar) {
        SCOPED_TRACE(tool.picture);
        const CEntity* face = ToolbarFace(rig.scene, tool, false);
        ASSERT_NE(face, nullptr);
        const RECT area = FaceRect(*face);
        EXPECT_EQ(CountCloth(rig.Frame(), cloth, area), (area.right - area.left) * (area.bottom - area.top));
    }
}

namespace {

// The table entered by a player already in it while a hand is under way:
// the table is rebuilt and the hand's buttons come with it.
class EnteredHand : public GrabbedTable {
protected:
    void SetUp() override
    {
        SetPlateName(rig.labels, 3, "张三丰");
        rig.context.inTable = 1;
        auto* image = reinterpret_cast<rules::TableSnapshotRecord*>(rig.desc.GetTableImage().data());
        image->header.nState = CVariantTableDesc::kStatePlaying;
        std::fill(std::begin(image->nHand), std::end(image->nHand), -1);
        EnterAndGrab("entered_hand.png");
    }
};

} // namespace

TEST_F(EnteredHand, TheToolbarsImageButtonsStandWhereTheLayoutPutsThem)
{
    const PixelSurface& frame = rig.Frame();
    ASSERT_EQ(rig.scene.PlayingFlag(), 1) << "the hand was rebuilt";
    for (const ToolbarButton& tool : kToolbar) {
        SCOPED_TRACE(tool.picture);
        const CEntity* face = ToolbarFace(rig.scene, tool, true);
        ASSERT_NE(face, nullptr);
        const PictureCell picture = rig.scene.GetPictureByName(tool.picture, 0);
        const ImageRecord sprite = rig.scene.GetImageRecord(picture.imageId);
        ASSERT_GT(sprite.width, 0);
        EXPECT_EQ(face->GetRight() - face->GetLeft(), picture.width);
        const SpriteOnFrame shown = FindSprite(frame, sprite, picture.height, face->GetLeft(), face->GetTop());
        ASSERT_GT(shown.opaque, 100);
        EXPECT_EQ(shown.matching, shown.opaque);
    }
    // The own plate still names its player, yellow: the hand's current chair is the own.
    EXPECT_GT(CountColour(frame, RECT { 270, 650, 470, 675 }, 0xFFFF00), 15);
}

TEST_F(EnteredHand, APlayerAlreadyInTheTableGetsNoStartButton)
{
    const CImageButton* start = rig.scene.Button(VB_START);
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->IsVisible());
    const ImageRecord cloth = rig.scene.GetImageRecord(rig.scene.ImageId(IMG_CLOTH));
    const RECT area = FaceRect(*start->GetFace());
    EXPECT_EQ(area.left, 372 - (area.right - area.left) / 2);
    EXPECT_EQ(CountCloth(rig.Frame(), cloth, area), (area.right - area.left) * (area.bottom - area.top));
}

TEST_F(EnteredTable, TheDiceStandOnTheClothAndTheirBackgroundIsTheirKey)
{
    const ImageRecord cloth = rig.scene.GetImageRecord(rig.scene.ImageId(IMG_CLOTH));
    // The first roll's picture of each die, on an empty part of the table.
    for (int die = 0; die < kDiceImages; ++die) {
        SCOPED_TRACE(die + 1);
        CImageEntity* picture = rig.scene.CreateImageEntity(
            kLayerTable, 372, 300, rig.scene.ImageId(IMG_DICE_FIRST + die), 0, 0, 106, 99, "", 0xFF00FF);
        ASSERT_NE(picture, nullptr);
        rig.scene.ShowEntity(picture, 1);
        picture->Refresh();
        rig.Frames(2);
        const RECT area = FaceRect(*picture);
        const RECT around[] = { { area.left, area.top, area.right, area.top + 4 },
            { area.left, area.bottom - 4, area.right, area.bottom } };
        for (const RECT& strip : around)
            EXPECT_EQ(CountCloth(rig.Frame(), cloth, strip), (strip.right - strip.left) * 4);
        // The die itself (30 wide in the first picture) shows.
        const int all = (area.right - area.left) * (area.bottom - area.top);
        EXPECT_LT(CountCloth(rig.Frame(), cloth, area), all - 600) << "the die itself shows";
        rig.scene.ShowEntity(picture, 0);
        picture->Refresh();
    }
}
