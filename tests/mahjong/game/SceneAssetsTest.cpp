// The game object's assets on the real engine with the made skins: the
// styles and the skin change, the music, the screenshot, the settings
// written at the exit, a missing picture, the wait screen.
#include "engine/input/ImageButton.h"
#include "engine/input/MouseState.h"
#include "engine/objects/ButtonFrame.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Entity.h"
#include "engine/scene/ParticleEntity.h"
#include "engine/sound/SoundPlayer.h"
#include "platform/base/GbkText.h"
#include "platform/base/Profile.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace mjscene;
using scene_testing::FatalResourceError;
using scene_testing::SceneRig;

namespace fs = std::filesystem;

// Start is called without WriteSettings, so the scene reads the settings the rig's program folder
// came with. Entry 0 and entry 2 both read Classic, so the index is needed as well as the name to
// tell which style is in use.
TEST(SceneAssets, TheRunFoldersSettingsNameTheTwoMadeStyles)
{
    SceneRig rig;
    rig.Start();
    EXPECT_EQ(rig.scene.Style(0), "Classic");
    EXPECT_EQ(rig.scene.Style(1), "Jade");
    EXPECT_EQ(rig.scene.Style(2), "Classic");
    EXPECT_EQ(rig.scene.SkinIndex(), 0);
    EXPECT_EQ(rig.scene.SkinName(), "Classic");
    EXPECT_EQ(rig.scene.MusicFlag(), 0);
    // The skin's large tiles and the metrics that go with them.
    EXPECT_NE(rig.scene.ImageId(IMG_LARGE), 0);
    EXPECT_EQ(rig.scene.TileMetric(MET_LARGE_W), 54);
    EXPECT_EQ(rig.scene.TileMetric(MET_LARGE_H), 77);
    EXPECT_EQ(rig.scene.TileMetric(MET_OP_BUTTON_W), 40);
    EXPECT_EQ(rig.scene.TileMetric(MET_SMALL_BUTTON_H), 30);
    // An entry with a picture has a non-zero id, and 0 means the skin holds no picture there, as
    // the next loop expects. The streamed entry tells which one failed.
    for (const int entry : { IMG_HU, IMG_DIGITS, IMG_WINDS, IMG_CLOTH, IMG_CLOCK, IMG_OPERATIONS, IMG_SYSBAR_LEFT + 2 })
        EXPECT_NE(rig.scene.ImageId(entry), 0) << entry;
    for (const int entry : { 12, 24, 50 })
        EXPECT_EQ(rig.scene.ImageId(entry), 0) << entry;
    // Each bar's skin: left, right, middle.
    ASSERT_NE(rig.scene.OperateBarSkin(), nullptr);
    // The size is asserted, not just expected, because the next line indexes the cells and must
    // not run on a shorter list. Cell 1 takes the picture two entries after the bar's left one, so
    // the cells do not follow the order of the picture entries.
    ASSERT_EQ(rig.scene.OperateBarSkin()->cells.size(), 3u);
    EXPECT_EQ(rig.scene.OperateBarSkin()->cells[1].imageId, rig.scene.ImageId(IMG_OPBAR_LEFT + 2));
}

// The two fallbacks are independent. A style that is not a plain folder name reads as Classic but
// leaves the index alone, so the last case ends at index 1 with Classic. An index outside 0 to 2,
// such as 7 or -1, becomes 0 and the styles stay as written.
TEST(SceneAssets, StylesMustBePlainFolderNamesAndTheIndexOneOfThree)
{
    struct Case {
        const char* settings;
        int index;
        const char* skin;
    };
    const Case cases[] = {
        { "[SKIN]\r\nStyle0=..\r\nStyle1=Jade\r\nDefault=0\r\n", 0, "Classic" },
        { "[SKIN]\r\nStyle0=Classic\r\nStyle1=Jade\r\nDefault=1\r\n", 1, "Jade" },
        { "[SKIN]\r\nStyle0=Classic\r\nStyle1=Jade\r\nDefault=7\r\n", 0, "Classic" },
        { "[SKIN]\r\nStyle0=Classic\r\nStyle1=Jade\r\nDefault=-1\r\n", 0, "Classic" },
        { "[SKIN]\r\nStyle0=Classic\r\nStyle1=..\\..\\Jade\r\nDefault=1\r\n", 1, "Classic" },
    };
    for (const Case& c : cases) {
        // Each case needs a rig of its own, with the settings written before Start, because Start
        // is what reads them.
        SceneRig rig;
        rig.WriteSettings(c.settings);
        rig.Start();
        EXPECT_EQ(rig.scene.SkinIndex(), c.index) << c.settings;
        EXPECT_EQ(rig.scene.SkinName(), c.skin) << c.settings;
    }
}

// The search runs on from the current index, wraps after 2 and passes over styles with the current
// name. With Jade, Jade, Classic from 1, the first press gives 2, the second wraps to 0, and the
// third skips 1, also Jade, and lands on 2. When all three names agree the index stays put.
TEST(SceneAssets, TheSkinButtonGoesToTheNextDifferingStyle)
{
    struct Case {
        const char* styles;
        int from;
        std::vector<int> presses; // the index after each press
    };
    const Case cases[] = {
        { "Style0=Classic\r\nStyle1=Classic\r\nStyle2=Classic\r\n", 0, { 0, 0 } },
        { "Style0=Classic\r\nStyle1=\r\nStyle2=Jade\r\n", 0, { 2, 0, 2 } },
        { "Style0=Classic\r\nStyle1=Jade\r\nStyle2=Classic\r\n", 0, { 1, 2, 1 } },
        { "Style0=Jade\r\nStyle1=Jade\r\nStyle2=Classic\r\n", 1, { 2, 0, 2 } },
    };
    for (const Case& c : cases) {
        SceneRig rig;
        rig.WriteSettings(std::string("[SKIN]\r\n") + c.styles + "Default=" + std::to_string(c.from) + "\r\n");
        rig.Start();
        rig.Enter();
        // The presses are counted from this index, so a wrong start would make every later
        // expectation meaningless.
        ASSERT_EQ(rig.scene.SkinIndex(), c.from) << c.styles;
        for (const int expected : c.presses) {
            const std::int32_t clothBefore = rig.scene.ImageId(IMG_CLOTH);
            const std::string nameBefore = rig.scene.SkinName();
            EventData data;
            rig.scene.OnEngineEvent(EV_BTN_SKIN, data, 0);
            EXPECT_EQ(rig.scene.SkinIndex(), expected) << c.styles;
            EXPECT_EQ(rig.scene.SkinName(), rig.scene.Style(expected)) << c.styles;
            // Of these cases only the one with three equal styles gets here: with no other style
            // to go to, the press must leave the loaded cloth as it was.
            if (rig.scene.SkinName() == nameBefore) {
                EXPECT_EQ(rig.scene.ImageId(IMG_CLOTH), clothBefore) << c.styles;
            }
        }
    }
}

TEST(SceneAssets, AChangedSkinShowsItsOwnClothAndKeepsTheImageButtons)
{
    SceneRig rig;
    rig.Start();
    rig.Enter();
    CImageButton* music = rig.scene.Button(VB_MUSIC);
    ASSERT_NE(music, nullptr);
    rig.scene.ShowOperationBar(1);
    rig.Frames(2);
    // The pixel is compared with its own earlier value and not with a fixed colour, so the made
    // skins can be redrawn as long as their pictures differ at this point.
    const DWORD classic = rig.Frame().At(372, 200);
    rig.scene.ChangeSkin();
    rig.Frames(2);
    EXPECT_EQ(rig.scene.SkinName(), "Jade");
    EXPECT_NE(rig.Frame().At(372, 200), classic);
    // The pointer was taken before the skin changed, so this line also relies on the change
    // keeping the button object and not making a new one.
    EXPECT_TRUE(music->IsVisible());
    // The engine's own bar stays hidden.
    EXPECT_FALSE(rig.scene.OperateBar()->IsShown());
}

// The flag starts at 0 and goes 1, 0, 1 over three presses. The third press shows that music which
// was stopped can be started again.
TEST(SceneAssets, MusicToggledTwiceIsBackAsItWasAndRestartsTheStylesMusic)
{
    SceneRig rig;
    rig.Start();
    rig.Enter();
    CSoundPlayer& player = rig.scene.GetObjectManager().GetSoundPlayer();
    EXPECT_FALSE(player.IsMusicPlaying());
    EventData on;
    rig.scene.OnEngineEvent(EV_BTN_MUSIC, on, 0);
    EXPECT_EQ(rig.scene.MusicFlag(), 1);
    EXPECT_TRUE(player.IsMusicOpen());
    EXPECT_TRUE(player.IsMusicPlaying());
    EventData off;
    rig.scene.OnEngineEvent(EV_BTN_MUSIC, off, 0);
    EXPECT_EQ(rig.scene.MusicFlag(), 0);
    EXPECT_FALSE(player.IsMusicPlaying());
    EventData again;
    rig.scene.OnEngineEvent(EV_BTN_MUSIC, again, 0);
    EXPECT_EQ(rig.scene.MusicFlag(), 1);
    EXPECT_TRUE(player.IsMusicPlaying());
}

TEST(SceneAssets, TheScreenshotGoesIntoTempWithItsChatLine)
{
    SceneRig rig;
    rig.Start();
    rig.Enter();
    // The scene's time is fixed so that the file name can be foretold. The year counts from 1900
    // and the month from 0, so these values are 2 March 2024, 09:05:03. In the name the month and
    // hour have no leading zero while the day, minute and second have two digits: 2024 3 02 and 9
    // 05 03.
    rig.scene.localTime.tm_year = 2024 - 1900;
    rig.scene.localTime.tm_mon = 2;
    rig.scene.localTime.tm_mday = 2;
    rig.scene.localTime.tm_hour = 9;
    rig.scene.localTime.tm_min = 5;
    rig.scene.localTime.tm_sec = 3;
    // The folder must be absent beforehand, or the later check would not show that the screenshot
    // itself creates it.
    ASSERT_FALSE(fs::exists(rig.programFolder + "temp"));
    EventData data;
    rig.scene.OnEngineEvent(EV_BTN_SCREENSHOT, data, 0);
    const std::string path = rig.programFolder + "temp\\Korvo_123_2024302_90503.jpg";
    EXPECT_EQ(rig.context.shots, std::vector<std::string> { path });
    EXPECT_TRUE(fs::is_directory(rig.programFolder + "temp"));
    ASSERT_EQ(rig.context.chat.size(), 1u);
    // The line shows the path with slashes only.
    EXPECT_EQ(rig.context.chat[0],
        "<c=255>[系统]：<c=16711680>游戏截图已保存到" + rig.programFolder + "temp/Korvo_123_2024302_90503.jpg\r\n");
}

TEST(SceneAssets, TheExitWritesTheSkinInUseAndTheMusic)
{
    SceneRig rig;
    rig.Start();
    rig.Enter();
    // From index 0, Classic, the change goes to index 1, Jade, which is the Default expected in
    // the file below.
    rig.scene.ChangeSkin();
    rig.scene.ToggleMusic();
    rig.scene.Shutdown();
    // The scene has already been shut down by hand here, so the rig must no longer count it as
    // started.
    rig.started = false;
    const std::string ini = rig.programFolder + "Korvo.ini";
    EXPECT_EQ(platform::ReadProfileString("SKIN", "Default", "", ini), "1");
    EXPECT_EQ(platform::ReadProfileString("GAMESET", "Music", "", ini), "1");
    // The styles are never written.
    EXPECT_EQ(platform::ReadProfileString("SKIN", "Style1", "", ini), "Jade");

    SceneRig again;
    // The copy has to come before Start, which reads the file. Without the overwrite option
    // copy_file fails when the target already exists.
    fs::copy_file(ini, again.programFolder + "Korvo.ini", fs::copy_options::overwrite_existing);
    again.Start();
    EXPECT_EQ(again.scene.SkinIndex(), 1);
    EXPECT_EQ(again.scene.MusicFlag(), 1);
}

TEST(SceneAssets, AMissingPictureEndsInTheFatalHandlerWithItsName)
{
    SceneRig rig;
    // A style whose folder lacks the table's pictures.
    fs::remove(rig.programFolder + "skins");
    // The skins entry is removed first so that this makes a folder belonging to the rig alone. If
    // it were still a link, the empty style would be created inside the folder it points to.
    fs::create_directories(rig.programFolder + "skins/Empty");
    // The common pictures stay reachable, so that the load stops at a picture the style itself
    // lacks.
    fs::create_directory_symlink(fs::path(MJ_RUN_FOLDER) / "skins" / "Common", rig.programFolder + "skins/Common");
    rig.WriteSettings("[SKIN]\r\nStyle0=Empty\r\nDefault=0\r\n");
    // The fatal error reaches the test as an exception thrown out of Start. FAIL records the
    // failure and returns from the test, so a load that succeeds is not mistaken for the expected
    // error.
    try {
        rig.Start();
        FAIL() << "the resources loaded without their pictures";
    } catch (const FatalResourceError& error) {
        // The resource manager names the file as it keys it, in lower case.
        EXPECT_NE(platform::GbkToLowerAscii(error.text).find("tablecloth0.bmp"), std::string::npos)
            << platform::GbkToUtf8(error.text);
    }
}

TEST(SceneAssets, TheWaitScreenPlaysWhileTheServerSeatsThePlayer)
{
    SceneRig rig;
    // The option is set before Start and Enter, and it makes the scene show the wait animation in
    // place of the start button.
    rig.context.roomOption2 = 1;
    rig.Start();
    rig.Enter();
    CEntity* wait = rig.scene.FindEntity(rig.scene.WaitAnimation());
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->IsVisible());
    EXPECT_EQ(wait->GetX(), 372);
    EXPECT_EQ(wait->GetY(), 532);
    EXPECT_FALSE(rig.scene.Button(VB_START)->IsVisible());
    // The table's reset takes it away.
    rig.scene.ResetTable();
    rig.Frames(2);
    // The entity is looked up afresh by its id, since the earlier pointer must not be used once
    // the reset has removed it.
    EXPECT_EQ(rig.scene.FindEntity(rig.scene.WaitAnimation()), nullptr);

    // Started again by itself, the player gets the start button at once.
    SceneRig relaunched;
    relaunched.context.roomOption2 = 1;
    relaunched.context.relaunched = 1;
    relaunched.Start();
    relaunched.Enter();
    EXPECT_EQ(relaunched.scene.WaitAnimation(), 0);
    EXPECT_TRUE(relaunched.scene.Button(VB_START)->IsVisible());
}

TEST(SceneAssets, TheSortSweepsTheHandSpriteAcrossTheHandThenSortsIt)
{
    SceneRig rig;
    rig.Start();
    rig.Enter();
    scene_testing::TestScene& scene = rig.scene;
    // The hand's jokers are the tiles of 三万's shape (29 among them).
    rules::TableSnapshotRecord& image = *reinterpret_cast<rules::TableSnapshotRecord*>(rig.desc.GetTableImage().data());
    image.header.nJokerTile = image.header.nJokerTile2 = 2;
    // Ids 29 28 27 26 25: 三万 (the joker) 二万 一万 九万 八万.
    const std::vector<std::int32_t> dealt { 29, 28, 27, 26, 25 };
    // Slot 0 is the current tile, so the hand begins at slot 1 and the list is read at slot - 1.
    // The places are one large tile apart, from 54 for slot 1 to 270 for slot 5.
    for (int slot = 1; slot <= 5; ++slot) {
        TileRecord& record = scene.Hand(kOwnPosition, slot);
        record = TileRecord {};
        record.nTile = dealt[static_cast<std::size_t>(slot - 1)];
        record.bPresent = record.bInHand = 1;
        record.x = 54 * slot;
    }
    const auto ownIds = [&scene] {
        std::vector<std::int32_t> ids;
        for (int slot = 1; slot <= 5; ++slot)
            ids.push_back(scene.Hand(kOwnPosition, slot).nTile);
        return ids;
    };
    // No current tile: its place at the hand's left.
    scene.Hand(kOwnPosition, 0) = TileRecord {};
    // Nothing while a claim is chosen or a tile is locked.
    scene.StateBlock().nClaimState = CLAIM_CHI;
    scene.SortAnimated();
    // The claim is cleared before a tile is locked, so that the second refusal can come from the
    // lock alone.
    scene.StateBlock().nClaimState = CLAIM_NONE;
    scene.Hand(kOwnPosition, 3).bLocked = 1;
    scene.SortAnimated();
    scene.Hand(kOwnPosition, 3).bLocked = 0;
    EXPECT_TRUE(rig.context.sounds.empty());

    rig.context.sounds.clear();
    // The recorded calls are emptied because the loop further down takes the first new one as the
    // sign that the sweep has ended.
    scene.calls.clear();
    scene.SortAnimated();
    EXPECT_EQ(rig.context.sounds, (std::vector<std::pair<int, unsigned>> { { 29108, 17 } }));
    CEntity* sprite = scene.FindEntity(scene.HandSprite());
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->IsVisible());
    EXPECT_EQ(sprite->GetWidth(), 3 * 54);
    EXPECT_EQ(sprite->GetHeight(), 77);
    // From beyond the last tile, a quarter tile into the own hand (100, 560)-(640, 637).
    EXPECT_EQ(sprite->GetX(), 100 + 5 * 54 + 54);
    // The sprite starts at x 424: the hand's left edge 100, the last tile's place 270 and one tile
    // more, 54. The quarter tile is whole-number division, 77 / 4 = 19, which gives y 579.
    EXPECT_EQ(sprite->GetY(), 560 + 77 / 4);
    // No second sweep while the first one runs; its sparks fly meanwhile.
    rig.Pass(31);
    rig.Pass(31);
    for (int i = 0; i < 5; ++i) {
        // The cast gives null both for a missing entity and for one of another type, so the
        // assertion covers both before the particles are counted.
        auto* sparks = dynamic_cast<CParticleEntity*>(scene.FindEntity(scene.SparkEmitter(i)));
        ASSERT_NE(sparks, nullptr) << i;
        EXPECT_GT(sparks->System()->LiveCount(), 0) << i;
    }
    scene.SortAnimated();
    EXPECT_EQ(rig.context.sounds.size(), 1u);
    EXPECT_EQ(ownIds(), dealt) << "the hand is sorted when the sprite arrives, not before";
    // The number of passes is bounded, so a sweep that never arrives fails the checks below
    // instead of hanging the test.
    for (int i = 0; i < 200 && scene.calls.empty(); ++i)
        rig.Pass(31);
    EXPECT_EQ(sprite->GetX(), 100);
    EXPECT_EQ(scene.calls, (std::vector<std::string> { "RefreshHand 3" }));
    // The highest shape first, the joker last; the places stay where they were.
    EXPECT_EQ(ownIds(), (std::vector<std::int32_t> { 26, 25, 28, 27, 29 }));
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(scene.Hand(kOwnPosition, slot).x, 54 * slot) << slot;
    // Then the sprite fades away.
    for (int i = 0; i < 40; ++i)
        rig.Pass(31);
    // The sprite is read through the pointer taken at the start of the sweep, so it must be faded
    // out and kept, not removed.
    EXPECT_DOUBLE_EQ(sprite->GetBrightness(), 0.0);
}

TEST(SceneAssets, AButtonsNoteShowsAtThePointerAndFadesInUntilItIsHidden)
{
    SceneRig rig;
    rig.Start();
    rig.Enter();
    CEntity* note = rig.scene.FindEntity(rig.scene.NotePanel());
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->IsVisible());
    EventData text = EventData::MakeBlock<std::string>("音乐");
    // The text stays with the button that posted it.
    EXPECT_EQ(rig.scene.OnEngineEvent(EV_SHOW_NOTE, text, 0), 0);
    EXPECT_TRUE(note->IsVisible());
    const POINT pointer = rig.scene.GetMousePos();
    EXPECT_EQ(note->GetX(), pointer.x);
    // The note begins at the pointer's x and is centred on its y, half of a height of 40 above it.
    EXPECT_EQ(note->GetY(), pointer.y - 40 / 2);
    EXPECT_EQ(note->GetWidth(), 120);
    for (int i = 0; i < 20; ++i)
        rig.Pass(31);
    // The fade stops at 0.8, short of full brightness, and the tolerance allows for the steps it
    // is made in.
    EXPECT_NEAR(note->GetBrightness(), 0.8, 0.01);
    EventData none;
    rig.scene.OnEngineEvent(EV_HIDE_NOTE, none, 0);
    EXPECT_FALSE(note->IsVisible());
    // A note event without its text shows nothing.
    EventData empty;
    rig.scene.OnEngineEvent(EV_SHOW_NOTE, empty, 0);
    EXPECT_FALSE(note->IsVisible());
}

TEST(SceneAssets, TheSettlementPanelIsDraggedWhileShownAndItsButtonClosesIt)
{
    SceneRig rig;
    rig.Start();
    rig.Enter();
    CEntity* panel = rig.scene.FindEntity(rig.scene.SettlementPanel());
    ASSERT_NE(panel, nullptr);
    CImageButton* ok = rig.scene.Button(VB_SETTLEMENT_OK);
    ASSERT_NE(ok, nullptr);
    rig.scene.MoveEntityTo(panel, 372, 355);
    ok->MoveTo(372, 460);
    // The mouse state carries the movement since the last event, not a position, so each drag adds
    // to where the panel stands.
    const auto drag = [&](LONG dx, LONG dy) {
        MouseState mouse;
        mouse.dx = dx;
        mouse.dy = dy;
        EventData data = EventData::MakeBlock<MouseState>(mouse);
        return rig.scene.OnEngineEvent(EV_SETTLEMENT_DRAG, data, 0);
    };
    // Hidden, it stays where it is.
    EXPECT_EQ(drag(10, 5), 1);
    EXPECT_EQ(panel->GetX(), 372);
    rig.scene.ShowEntity(panel, 1);
    ok->Show();
    EXPECT_EQ(drag(10, 5), 1);
    EXPECT_EQ(panel->GetX(), 382);
    EXPECT_EQ(panel->GetY(), 360);
    // The button has to move by the same amount as the panel to stay in place on it: 460 - 355 and
    // 465 - 360 are both 105.
    EXPECT_EQ(ok->GetFace()->GetX(), 382);
    EXPECT_EQ(ok->GetFace()->GetY(), 465);
    // A drag without its mouse state does nothing.
    EventData none;
    rig.scene.OnEngineEvent(EV_SETTLEMENT_DRAG, none, 0);
    EXPECT_EQ(panel->GetX(), 382);

    rig.scene.calls.clear();
    EventData click;
    rig.scene.OnEngineEvent(EV_SETTLEMENT_OK, click, 0);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(ok->IsVisible());
    EXPECT_EQ(rig.scene.calls, std::vector<std::string> { "CloseSettlement" });
}
