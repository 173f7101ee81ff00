// The main object's operations for games: entities, controls, planes,
// images (from files the asset maker's writers make) and resources.
#include "engine/core/EngineFiles.h"
#include "engine/input/InputManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/TrackEntity.h"
#include "tests/engine/GameBaseSupport.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/ImageWriters.h"

#include <gtest/gtest.h>

namespace {

using engine_testing::GameRig;
using engine_testing::LogCatcher;

// w x h true colour: green where (x + y) is even, red elsewhere, all alpha 0.
WriterImage Checker(int w, int h)
{
    WriterImage image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.colours.push_back((x + y) % 2 == 0 ? 0x0000FF00u : 0x00FF0000u);
    return image;
}

class GameBaseOperationsTest : public ::testing::Test {
protected:
    // Writes the bytes to the temporary folder and loads them from there, registered under the
    // file's own name, which a test can look up later. The default key 0xFF00FF stands for no key:
    // the colour key test loads with it and finds the flag unset.
    std::int32_t Load(const std::string& file, const std::string& bytes, COLORREF key = 0xFF00FF)
    {
        testing_support::WriteFile(folder.File(file), bytes);
        return rig.game.LoadImage(folder.File(file), true, file.c_str(), key, 0);
    }

    LogCatcher logs;
    testing_support::TempDir folder;
    GameRig rig;
};

TEST_F(GameBaseOperationsTest, AnImageEntityOfNoSizeTakesTheImagesAndStartsHidden)
{
    const std::int32_t id = Load("pic.png", WritePng(Checker(30, 20)));
    ASSERT_NE(id, 0);
    // With the size given as 0 the entity takes the image's 30 by 20. It is made hidden, at z 1
    // and full brightness, so a caller must show it before it can be seen.
    CImageEntity* entity = rig.game.CreateImageEntity(3, 100, 80, id, 0, 0, 0, 0, "pic", 0xFF00FF);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetWidth(), 30);
    EXPECT_EQ(entity->GetHeight(), 20);
    EXPECT_FALSE(entity->IsVisible());
    EXPECT_EQ(entity->GetZ(), 1);
    EXPECT_DOUBLE_EQ(entity->GetBrightness(), 1.0);
    EXPECT_EQ(entity->GetLayer(), 3);
    EXPECT_EQ(entity->State()->imageId, id);

    // From a picture cell: the frame's source rectangle.
    const PictureCell cell { id, 4, 6, 10, 8 };
    // The cell holds the image id, source x, source y, width and height; the entity gets its size
    // from the cell, not from the 30 by 20 image.
    CImageEntity* part = rig.game.CreateImageEntityEx(2, 10, 10, cell, "", 0xFF00FF);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->State()->sourceX, 4);
    EXPECT_EQ(part->State()->sourceY, 6);
    EXPECT_EQ(part->GetWidth(), 10);
    EXPECT_EQ(rig.game.CreateImageEntityEx(2, 10, 10, PictureCell {}, "", 0xFF00FF), nullptr);
}

TEST_F(GameBaseOperationsTest, ColourKeysMakeTheKeyedPixelsTransparent)
{
    // No key: the decoded alpha stands.
    const std::int32_t plain = Load("plain.png", WritePng(Checker(4, 4)));
    const ImageRecord untouched = rig.game.GetImageRecord(plain);
    EXPECT_EQ(untouched.flags & IMAGE_COLOUR_KEY, 0u);

    const std::int32_t keyed = Load("keyed.png", WritePng(Checker(4, 4)), RGB(0, 255, 0));
    const ImageRecord* image = rig.game.GetImageRecordPtr(keyed);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->flags & (IMAGE_COLOUR_KEY | IMAGE_ALPHA), IMAGE_COLOUR_KEY | IMAGE_ALPHA);
    EXPECT_EQ(image->colourKey, static_cast<DWORD>(RGB(0, 255, 0)));
    // Sixteen pixels of four bytes, green in byte 1 and alpha in byte 3. Pixel 0 is green and must
    // be fully transparent, pixel 1 is red and must be opaque.
    for (std::size_t i = 0; i < 16; ++i) {
        const BYTE alpha = image->pixels[i * 4 + 3];
        const bool green = image->pixels[i * 4 + 1] == 255;
        EXPECT_EQ(alpha, green ? 0 : 255) << i;
    }

    // A palette image takes the nearest entry as its key index.
    WriterImage indexed;
    indexed.width = 2;
    indexed.height = 1;
    indexed.palette = { RGB(0, 0, 0), RGB(250, 0, 250), RGB(0, 0, 200) };
    indexed.indices = { 1, 2 };
    // The key (255, 0, 240) is in no palette entry. Entry 1 is nearest, off by 5 in red and 10 in
    // blue, while entry 2 is off by 255 and 40. The record then keeps the index 1, not the colour.
    const std::int32_t paletted = Load("idx.bmp", WriteBmp(indexed, 8), RGB(255, 0, 240));
    const ImageRecord* p = rig.game.GetImageRecordPtr(paletted);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->IsPaletteImage());
    EXPECT_EQ(p->colourKey, 1u);
    EXPECT_NE(p->flags & IMAGE_COLOUR_KEY, 0u);

    // Unknown ids give empty records and pictures.
    EXPECT_EQ(rig.game.GetImageRecord(12345).width, 0);
    EXPECT_EQ(rig.game.GetImageRecordPtr(12345), nullptr);
    const PictureCell none = rig.game.GetPicture(12345, 2);
    EXPECT_EQ(none.imageId, 0);
    EXPECT_EQ(none.width, 0);
}

TEST_F(GameBaseOperationsTest, PicturesTakeTheFrameModuloTheFrameCount)
{
    // Checker only supplies the size here. Each frame gets a palette and 6 * 5 = 30 indices
    // instead, and its colours are cleared so that it is a palette image alone.
    std::vector<WriterImage> frames(3, Checker(6, 5));
    for (WriterImage& f : frames) {
        f.palette = { RGB(0, 0, 0), RGB(255, 255, 255) };
        f.indices.assign(30, 1);
        f.colours.clear();
    }
    const std::int32_t id = Load("anim.gif", WriteGif(frames));
    ASSERT_EQ(rig.game.GetImageRecordPtr(id)->frameCount, 3);
    struct Case {
        LONG frame;
        LONG sourceY;
    };
    // The frames lie below each other, 5 rows each, so sourceY is the frame modulo 3, times 5:
    // frame 4 gives 1 and so 5. Frame -1 must wrap to 2 and so 10, where the plain % of C++ would
    // leave -1.
    for (const Case c : { Case { 0, 0 }, Case { 2, 10 }, Case { 4, 5 }, Case { -1, 10 } }) {
        const PictureCell cell = rig.game.GetPicture(id, c.frame);
        EXPECT_EQ(cell.imageId, id);
        EXPECT_EQ(cell.sourceX, 0);
        EXPECT_EQ(cell.sourceY, c.sourceY) << c.frame;
        EXPECT_EQ(cell.width, 6);
        EXPECT_EQ(cell.height, 5);
    }
    EXPECT_EQ(rig.game.GetPictureByName("anim.gif", 1).sourceY, 5);
    EXPECT_EQ(rig.game.GetPictureByName("nothing", 1).imageId, 0);
    // Registered once under its name.
    EXPECT_EQ(rig.game.LoadImageOnce(folder.File("anim.gif"), "anim.gif", 0), id);
}

TEST_F(GameBaseOperationsTest, EnablingAndDisablingAControlStepsItsBrightness)
{
    CCanvasEntity* plane = rig.game.CreateBlankPlane(2, 50, 50, 20, 20, RGB(1, 1, 1));
    CEngineControl* control = rig.game.CreateBoundControl(plane->GetId(), 0);
    rig.game.EnableControl(control, 0);
    EXPECT_DOUBLE_EQ(plane->GetBrightness(), 0.8);
    EXPECT_EQ(control->GetHandler(EV_CLICK), nullptr);
    rig.game.EnableControl(control, 1);
    EXPECT_DOUBLE_EQ(plane->GetBrightness(), 1.0);
    ASSERT_NE(control->GetHandler(EV_CLICK), nullptr);
    EXPECT_EQ(control->GetHandler(EV_CLICK)->command, 43);
    EXPECT_EQ(control->GetHandler(EV_LBUTTONDOWN)->command, 39);
    EXPECT_EQ(control->GetHandler(EV_LBUTTONUP)->command, 40);
    // Enabling twice is not the same as once: the second call adds another 0.2 and goes past 1.0.
    rig.game.EnableControl(control, 1);
    EXPECT_DOUBLE_EQ(plane->GetBrightness(), 1.2);
    // Disabling a bright one starts from 1.0.
    rig.game.EnableControl(control, 0);
    EXPECT_DOUBLE_EQ(plane->GetBrightness(), 0.8);
    EXPECT_EQ(rig.game.EnableControl(nullptr, 1), 0);
}

TEST_F(GameBaseOperationsTest, EntityAndControlOperationsRefuseWhatIsMissing)
{
    rig.game.SetLogOn(true);
    rig.game.ShowEntity(nullptr, 1);
    EXPECT_TRUE(logs.Has("物体隐藏错误，一个不存在的物体"));
    // The 0 alone does not mean a refusal, as a move that leaves the pointer outside the entity
    // returns 0 too; the log line tells the two apart.
    EXPECT_EQ(rig.game.MoveEntityTo(nullptr, 1, 1), 0);
    EXPECT_EQ(rig.game.MoveEntityBy(nullptr, 1, 1), 0);
    EXPECT_TRUE(logs.Has("物体移动错误，一个不存在的物体"));
    rig.game.ShowControl(nullptr, 1);
    EXPECT_TRUE(logs.Has("控件操作（显示）错误，控件不存在"));
    rig.game.ShowControl(rig.game.CreateControl(), 1);
    EXPECT_TRUE(logs.Has("控件操作（显示）错误，控件未与实体绑定"));
    EXPECT_EQ(rig.game.MoveControlTo(nullptr, 1, 1), 0);
    EXPECT_TRUE(logs.Has("控件移动错误，控件不存在"));

    // The mouse handler takes entries 0-29 of the global mouse control.
    logs.lines.clear();
    CEngineControl* global
        = rig.game.GetObjectManager().FindControl(rig.game.GetObjectManager().GetGlobalMouseControl());
    // The two values just outside 0-29. Neither may leave a handler behind, which the check after
    // the loop confirms.
    for (int n : { 30, -1 }) {
        rig.game.SetMouseHandler(n, 2001, 0);
        EXPECT_TRUE(logs.Has("鼠标控件设置错误，不合理的状态值")) << n;
    }
    EXPECT_FALSE(global->HasHandlers());
    rig.game.SetMouseHandler(EV_MOUSEMOVE, 2001, 5);
    ASSERT_NE(global->GetHandler(EV_MOUSEMOVE), nullptr);
    EXPECT_EQ(global->GetHandler(EV_MOUSEMOVE)->target, 5);

    // A canvas that cannot be made leaves no entity behind.
    const LONG entities = rig.game.GetObjectManager().EntityCount();
    // No width at all, then 100000 by 100000, which is ten thousand million pixels, more than 32
    // bits can count. Both must give null, and the entity count shows that nothing half made
    // remains.
    EXPECT_EQ(rig.game.CreatePlane(2, 0, 0, 0, 10, 0, "none"), nullptr);
    EXPECT_EQ(rig.game.CreatePlane(2, 0, 0, 100000, 100000, 0, "huge"), nullptr);
    EXPECT_EQ(rig.game.GetObjectManager().EntityCount(), entities);
    CTrackEntity* track = rig.game.CreateTrackEntity(1, 5, 5, nullptr, "t");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetWidth(), 0);
}

TEST_F(GameBaseOperationsTest, MovesAndShowsKeepTheHoverTrue)
{
    CCanvasEntity* plane = rig.game.CreateBlankPlane(2, 100, 100, 20, 20, RGB(1, 1, 1));
    CEngineControl* control = rig.game.CreateBoundControl(plane->GetId(), 0);
    control->SetHandler(EV_MOUSEENTER, 2002, 0);
    rig.game.OnMouseMove(0, 100, 100);
    EXPECT_EQ(rig.game.GetMouseState().hoveredEntity, 0); // hidden
    // Showing looks under the resting pointer at once, so the hover changes without a mouse move.
    // Moving an entity under the pointer does not, as the steps below show.
    rig.game.ShowEntity(plane, 1);
    EXPECT_EQ(rig.game.GetMouseState().hoveredEntity, plane->GetId());
    EXPECT_EQ(rig.game.IsMouseOverEntity(plane), 1);
    // The return value tells whether the pointer is still over the entity. 20 wide and centred at
    // 105, it spans about 95 to 115 and still holds x 100; at (300, 300) it does not.
    EXPECT_EQ(rig.game.MoveEntityBy(plane, 5, 0), 1);
    EXPECT_EQ(rig.game.MoveEntityTo(plane, 300, 300), 0);
    EXPECT_EQ(rig.game.GetMouseState().hoveredEntity, 0);
    // Moving under a still pointer enters it only with the next pointer move.
    EXPECT_EQ(rig.game.MoveControlTo(control, 100, 100), 0);
    rig.game.OnMouseMove(0, 101, 100);
    EXPECT_EQ(rig.game.GetMouseState().hoveredEntity, plane->GetId());
    rig.game.ShowControl(control, 0);
    EXPECT_EQ(rig.game.GetMouseState().hoveredEntity, 0);
}

TEST_F(GameBaseOperationsTest, PlaneOperationsTakeOnlyACanvas)
{
    const std::int32_t id = Load("pic.png", WritePng(Checker(10, 10)));
    CCanvasEntity* plane = rig.game.CreatePlane(2, 50, 50, 40, 30, RGB(0, 0, 0), "canvas");
    ASSERT_NE(plane, nullptr);
    plane->Clear();
    CImageEntity* image = rig.game.CreateImageEntity(2, 0, 0, id, 0, 0, 0, 0, "", 0xFF00FF);
    // Another kind's data is no picture: it is never written.
    for (LONG wrong : { image->GetId(), LONG { 424242 } }) {
        logs.lines.clear();
        EXPECT_EQ(rig.game.WritePlaneText(wrong, 0, 0, "x", nullptr), 0);
        EXPECT_TRUE(logs.Has("写平面错误,目标不存在!"));
        EXPECT_EQ(rig.game.DrawPlaneImage(wrong, 5, 5, 0, 0, id, 0, 0, 10, 10, 0.0, 1.0, 0xFF00FF), 0);
        EXPECT_TRUE(logs.Has("画平面错误,目标不存在!"));
    }
    EXPECT_EQ(image->State()->imageId, id);

    // x and y are the centre of the 10 by 10 image, so unturned it reaches 5 pixels to each side.
    // The result is 0 when no part would fall on the 40 by 30 canvas.
    struct Case {
        LONG x, y;
        double angle;
        LONG result;
    };
    const Case cases[] = {
        { 20, 15, 0.0, kEngineDone },
        { 40 + 5, 15, 0.0, 0 }, // left edge 40 = the canvas width
        { 39 + 5, 15, 0.0, kEngineDone }, // one column inside
        { 20, -6, 0.0, 0 }, // bottom above the top
        { -6, 15, 0.0, 0 },
        // Turned: a square of half side round(sqrt(5 * 5 + 5 * 5)) = 7.
        { 46, 15, 45.0, kEngineDone },
        { 47, 15, 45.0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            rig.game.DrawPlaneImage(plane->GetId(), c.x, c.y, 0, 0, id, 0, 0, 10, 10, c.angle, 1.0, 0xFF00FF), c.result)
            << c.x << "," << c.y << " " << c.angle;
    // The first case drew the checker centred on (20, 15): from (15, 10).
    const DWORD* pixels = plane->GetPixels();
    // Pixel (x, y) is entry y * 40 + x, and the mask drops the top byte. The later cases that drew
    // reached only from column 39 on, so these three still show the first case: green, red, and
    // untouched to the left.
    EXPECT_EQ(pixels[10 * 40 + 15] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixels[10 * 40 + 16] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[10 * 40 + 14] & 0xFFFFFF, 0u);

    // Top-left placing, and text through the shared renderer.
    plane->Clear();
    // This variant takes the top left corner instead of the centre, so the image covers (0, 0) to
    // (9, 9). Pixel (8, 9) has the odd sum 17 and is red.
    EXPECT_EQ(rig.game.DrawPlaneImageAt(plane->GetId(), 0, 0, 0, 0, id, 0, 0, 10, 10, 0.0, 1.0, 0xFF00FF), kEngineDone);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixels[9 * 40 + 8] & 0xFFFFFF, 0xFF0000u);
    plane->Clear();
    rig.game.SetTextColor(RGB(255, 255, 255));
    EXPECT_EQ(rig.game.WritePlaneText(plane->GetId(), 2, 2, "<size=16>AB", nullptr), kEngineDone);
    int lit = 0;
    for (int i = 0; i < 40 * 30; ++i)
        lit += (pixels[i] & 0xFF) > 128 ? 1 : 0;
    EXPECT_GT(lit, 10);
}

TEST_F(GameBaseOperationsTest, TheResourceFolderStaysBelowTheProgramFolder)
{
    ResourceManager& resources = rig.game.GetResourceManager();
    EXPECT_GT(rig.game.SetResourceDir("skins\\Jade"), 0);
    EXPECT_EQ(resources.BasePath(), GetExeDir() + "skins\\Jade\\");
    // Parent steps, rooted paths, a drive, an empty part and a leading dot are all refused.
    // "a\..\..\b" goes in once and out twice, so it would end above the start although it begins
    // with a plain name. After each refusal the former folder must stay.
    for (const char* outside : { "..", "..\\up", "a\\..\\..\\b", "/etc", "\\x", "C:\\x", "a\\\\b", "./a" }) {
        EXPECT_EQ(rig.game.SetResourceDir(outside), 0) << outside;
        EXPECT_EQ(resources.BasePath(), GetExeDir() + "skins\\Jade\\") << outside;
    }
    EXPECT_GT(rig.game.SetResourceDir("sound"), 0);
    EXPECT_EQ(resources.BasePath(), GetExeDir() + "sound\\");
}

TEST_F(GameBaseOperationsTest, PictureListsAreBlocksOfTheResourceMemory)
{
    ResourceManager& resources = rig.game.GetResourceManager();
    const std::uint64_t before = resources.GetMemResTotal();
    PictureList* list = rig.game.NewPictureList(3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->flag, 3);
    EXPECT_TRUE(list->cells.empty());
    list->cells.assign(5, PictureCell { 1, 2, 3, 4, 5 });
    // The total counts the block itself; the five cells, which the list keeps in memory of their
    // own, do not change it.
    EXPECT_EQ(resources.GetMemResTotal(), before + sizeof(PictureList));
    EXPECT_EQ(resources.FreeMemRes(list), sizeof(PictureList));
    // One left for the manager's end to let go, cells and all.
    rig.game.NewPictureList(0)->cells.resize(3);
}

TEST_F(GameBaseOperationsTest, ReleasingResourcesClipsTheRangeToTheArray)
{
    const std::int32_t a = Load("a.png", WritePng(Checker(2, 2)));
    const std::int32_t b = Load("b.png", WritePng(Checker(2, 2)));
    const std::int32_t c = Load("c.png", WritePng(Checker(2, 2)));
    ResourceManager& resources = rig.game.GetResourceManager();
    const std::int32_t ids[] = { a, 0, b, c };
    // The last two arguments are the first entry and the one after the last. 2 to 2 is empty and 3
    // to 1 runs backwards, so b must still be in use after both calls.
    rig.game.ReleaseResources(ids, 4, 2, 2);
    rig.game.ReleaseResources(ids, 4, 3, 1);
    EXPECT_TRUE(resources.IsIdInUse(b));
    // The end is cut from 1000 to the array's 4, so entries 1, 2 and 3 are handled: the 0 is
    // passed over, b and c go, and a, before the start, stays.
    rig.game.ReleaseResources(ids, 4, 1, 1000);
    EXPECT_TRUE(resources.IsIdInUse(a));
    EXPECT_FALSE(resources.IsIdInUse(b));
    EXPECT_FALSE(resources.IsIdInUse(c));
    rig.game.ReleaseResources(nullptr, 4, 0, 4);
}

} // namespace
