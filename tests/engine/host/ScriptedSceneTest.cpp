// Scripts driving the hosted engine. The asset maker's scene script, loaded
// as a ".script" resource and run when the game starts, builds a felt plane
// with a caption and a tile that moves on after a wait: its frames, grabbed
// from the view into PNG files, show it on pixels, and a click on the
// scripted tile reaches the game. And the frame animation that "播放" starts
// on a real main object, each mode's frames read off the presented picture.
#include "HostTestSupport.h"
#include "engine/core/ScriptValue.h"
#include "engine/events/EventTypes.h"
#include "engine/objects/ScriptSystemObject.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageEntity.h"
#include "platform/base/GbkText.h"
#include "platform/image/Picture.h"
#include "script/ScriptCodes.h"
#include "script/builtins/EngineScriptSystem.h"
#include "tests/support/MouseClick.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/AssetMaker.h"
#include "tools/make-assets/ImageWriters.h"

#include <QImage>
#include <QMouseEvent>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using host_testing::HostRig;

namespace {

namespace fs = std::filesystem;

constexpr LONG kTileClicked = 210050;

// The engine's main objects make the script system while a test runs.
struct ScriptSystemInstalled {
    ScriptSystemInstalled() { InstallScriptSystem(); }
    ~ScriptSystemInstalled() { SetScriptSystemFactory(nullptr); }
};

// The view's painted frame, as the window shows it (alpha ignored).
QImage Grab(HostRig& rig)
{
    return rig.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

bool Near(QRgb pixel, QRgb want, int tolerance = 8)
{
    return std::abs(qRed(pixel) - qRed(want)) <= tolerance && std::abs(qGreen(pixel) - qGreen(want)) <= tolerance
        && std::abs(qBlue(pixel) - qBlue(want)) <= tolerance;
}

int CountNear(const QImage& image, QRect area, QRgb want)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += Near(At(image, x, y), want, 40);
    return count;
}

void Click(QWidget& view, QPoint at)
{
    testing_support::SendLeftClick(view, at);
}

// The grabbed frame into a PNG file, read back through the program's decoder.
void ExpectWrittenAsShown(const QImage& shown, const std::string& path)
{
    ASSERT_TRUE(shown.save(QString::fromStdString(path), "PNG")) << path;
    const std::string bytes = testing_support::ReadFile(path);
    platform::Picture picture;
    ASSERT_TRUE(picture.Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), platform::ImageFormat::Png));
    ASSERT_EQ(static_cast<int>(picture.GetWidth()), shown.width());
    ASSERT_EQ(static_cast<int>(picture.GetHeight()), shown.height());
    for (const QPoint at : { QPoint(0, 0), QPoint(54, 70), QPoint(94, 70), QPoint(160, 120), QPoint(20, 12) }) {
        // The decoder's rows count from the bottom.
        const platform::RgbQuad read = picture.GetPixelColor(at.x(), shown.height() - 1 - at.y());
        EXPECT_EQ(qRgb(read.red, read.green, read.blue) & 0xFFFFFFu, At(shown, at.x(), at.y())) << path;
    }
}

// The entities of a kind, found by id: ids are handed out in order from 1.
std::vector<CEntity*> EntitiesOfKind(CGameBase& game, LONG kind)
{
    std::vector<CEntity*> found;
    LONG seen = 0;
    for (LONG id = 1; seen < game.GetObjectManager().EntityCount() && id < 100000; ++id) {
        if (CEntity* entity = game.FindEntity(id)) {
            ++seen;
            if (entity->GetKind() == kind)
                found.push_back(entity);
        }
    }
    return found;
}

TEST(ScriptedScene, TheSceneScriptBuildsTheTableAtTheGameStartAndItsTileTakesAClick)
{
    const ScriptSystemInstalled installed;
    testing_support::TempDir made;
    testing_support::TempDir folder;
    const char* keep = std::getenv("MJ_FRAME_DIR");
    const std::string frames = keep != nullptr && *keep != '\0' ? std::string(keep) + "/" : folder.Path();
    AssetMakerReport report;
    std::string error;
    ASSERT_TRUE(MakeAssets(fs::path(MJ_ASSETS_FOLDER) / "scenes", made.Path(), report, error)) << error;

    HostRig rig(1);
    ASSERT_NE(rig.game.GetScriptSystem(), nullptr);
    rig.game.onResources = [&] {
        EXPECT_NE(rig.game.LoadImage(made.File("scene-tile.png"), true, "scene-tile", 0xFF00FF, 0), 0);
        // The script resource compiles as it loads.
        EXPECT_NE(GetResourceManager().RegisterResource(made.File("scene.kxs"), "scene", ".script", true, 0), 0);
        EXPECT_EQ(rig.game.GetScriptSystem()->GetLoadedCount(), 1);
    };
    rig.game.onStart = [&] {
        const std::string size
            = std::to_string(rig.game.GetScreenWidth()) + "," + std::to_string(rig.game.GetScreenHeight());
        rig.game.GetScriptSystem()->RunScriptByName("场景", size);
    };
    std::vector<LONG> clicks;
    rig.game.onEvent = [&](LONG type, EventData&) {
        if (type == kTileClicked)
            clicks.push_back(type);
    };
    rig.view->OnInitialUpdate();
    ASSERT_EQ(rig.game.GetScreenWidth(), 320);
    ASSERT_EQ(rig.game.GetScreenHeight(), 240);
    // The table is entered a while after the engine came up: the script's
    // wait counts from the start, not from the engine's last clock read.
    rig.ticks.Advance(5000);
    SendMessage(rig.view->Handle(), 0x85B1, 0, 0);
    ASSERT_EQ(rig.game.GetScriptSystem()->GetRunningCount(), 1) << "waiting";

    const QRgb felt = qRgb(0, 72, 24);
    const QRgb gold = qRgb(255, 215, 0);
    const QRgb red = qRgb(0xB2, 0x22, 0x22);
    const QRgb white = qRgb(255, 255, 255);
    rig.Run(31);
    const QImage before = Grab(rig);
    ExpectWrittenAsShown(before, frames + "scene-0030ms.png");
    EXPECT_TRUE(Near(At(before, 160, 120), felt));
    EXPECT_TRUE(Near(At(before, 0, 0), gold)) << "the border";
    EXPECT_TRUE(Near(At(before, 319, 239), gold));
    EXPECT_TRUE(Near(At(before, 54, 70), red)) << "the tile at (60, 80)";
    EXPECT_TRUE(Near(At(before, 60, 80), qRgb(0xF4, 0xEE, 0xDC))) << "its middle";
    EXPECT_TRUE(Near(At(before, 94, 70), felt));
    // The caption: white strokes where it is written, none beside it.
    EXPECT_GT(CountNear(before, QRect(8, 6, 40, 20), white), 20);
    EXPECT_EQ(CountNear(before, QRect(200, 6, 40, 20), white), 0);

    rig.Run(60);
    const QImage after = Grab(rig);
    ExpectWrittenAsShown(after, frames + "scene-0090ms.png");
    EXPECT_EQ(rig.game.GetScriptSystem()->GetRunningCount(), 0) << "the script ended after its wait";
    EXPECT_TRUE(Near(At(after, 54, 70), felt)) << "the tile moved on";
    EXPECT_TRUE(Near(At(after, 94, 70), red)) << "to (100, 80)";
    EXPECT_TRUE(Near(At(after, 160, 120), felt));

    // The game gives the scripted tile a control; a click on it in the view
    // reaches the game as its event.
    const std::vector<CEntity*> images = EntitiesOfKind(rig.game, ENTITY_IMAGE);
    ASSERT_EQ(images.size(), 1u);
    CEntity* tile = images[0];
    EXPECT_EQ(tile->GetX(), 100);
    EXPECT_EQ(tile->GetY(), 80);
    EXPECT_EQ(EntitiesOfKind(rig.game, ENTITY_PLANE).size(), 1u);
    CEngineControl* control = rig.game.CreateBoundControl(tile->GetId(), BIND_ENGINE);
    ASSERT_NE(control, nullptr);
    rig.game.EnableControl(control, 1);
    rig.game.SetControlEvent(control, EV_CLICK, kTileClicked);
    Click(*rig.view, QPoint(100, 80));
    rig.Run(2);
    EXPECT_EQ(clicks, std::vector<LONG> { kTileClicked });
    Click(*rig.view, QPoint(200, 200));
    rig.Run(2);
    EXPECT_EQ(clicks.size(), 1u) << "the felt has no control";
}

// A picture of four frames of 100 ms, each in a colour of its own.
constexpr QRgb kFrameColours[] = { qRgb(230, 40, 40), qRgb(40, 200, 60), qRgb(40, 80, 230), qRgb(240, 200, 30) };

int FrameShown(const QImage& image, QPoint at)
{
    for (int frame = 0; frame < 4; ++frame)
        if (Near(At(image, at.x(), at.y()), kFrameColours[frame]))
            return frame;
    return -1;
}

TEST(ScriptedScene, PlayAnimatesTheImageFromItsFrameInTheModeOfItsWord)
{
    const ScriptSystemInstalled installed;
    testing_support::TempDir folder;
    std::vector<COLORREF> palette;
    for (const QRgb colour : kFrameColours)
        palette.push_back(RGB(qRed(colour), qGreen(colour), qBlue(colour)));
    std::vector<WriterImage> pictures;
    for (BYTE frame = 0; frame < 4; ++frame) {
        WriterImage picture;
        picture.width = 20;
        picture.height = 20;
        picture.palette = palette;
        picture.indices.assign(400, frame);
        picture.delay = 10; // 1/100 s
        pictures.push_back(picture);
    }
    testing_support::WriteFile(folder.File("anim.gif"), WriteGif(pictures));

    struct Row {
        const char* arguments;
        std::vector<int> frames; // the frames shown, one after the other
        bool endless;
    };
    // The image stands at frame 2 when it starts. By frames it steps on from
    // there; by time and by rounds it is placed by the time since the start,
    // counted from frame 0; rounds end on the last frame, a time on the frame
    // it had reached.
    const Row rows[] = {
        { ", \"帧数\", 3", { 2, 3, 0, 1 }, false },
        { ", \"时间\", 250", { 2, 1, 2 }, false },
        { ", \"轮数\", 1", { 2, 1, 3 }, false },
        { "", { 2, 1, 2, 3, 0 }, true },
        { ", \"跳舞\", 3", { 2, 1, 2, 3, 0 }, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::GbkToUtf8(row.arguments));
        HostRig rig(1);
        rig.game.onResources = [&] { rig.game.LoadImage(folder.File("anim.gif"), true, "host_anim", 0xFF00FF, 0); };
        rig.Start();
        rig.Run(40);
        const std::string source = std::string("脚本开始 播放();\r\n") + "i = 创建图片(\"host_anim\", 0, 3);\r\n"
            + "操作实体(i, \"坐标\", 160, 120, \"显示\");\r\n" + "操作图片(i, \"跳帧\", 2);\r\n"
            + "操作图片(i, \"播放\"" + row.arguments + ");\r\n" + "脚本结束;\r\n";
        ASSERT_EQ(rig.game.GetScriptSystem()->LoadScripts(CScriptValue(source)), 1);
        ASSERT_EQ(rig.game.GetScriptSystem()->RunScriptByName("播放", ""), SCRIPT_END);

        std::vector<int> seen;
        for (int ms = 0; ms < 1200; ms += 5) {
            rig.Run(5);
            const int frame = FrameShown(Grab(rig), QPoint(160, 120));
            if (seen.empty() ? frame == -1 : seen.back() == frame)
                continue; // not drawn yet, or no change
            seen.push_back(frame);
        }
        if (row.endless) {
            ASSERT_GE(seen.size(), row.frames.size());
            seen.resize(row.frames.size());
        }
        EXPECT_EQ(seen, row.frames);
        EXPECT_EQ(rig.game.GetObjectManager().ApplyCount() != 0, row.endless) << "the animation still runs";
    }
}

} // namespace
