/*
 * Builds the table scene, resets it and draws its turn clock. InitGameData creates the entity
 * pools, the clock, the seat plates and the dice tracks before it calls ResetTable, which works on
 * them; ResetTable blanks the tile records and ends in ResetRound, which clears the state of a
 * single hand. The clock's entities are kept as ids, 0 for one that could not be made, and looked
 * up again at each drawing. StartClock writes the clock's values into the state block and
 * DrawEngineClock turns them into pictures. OnExit frees the dice frames and saves the skin and
 * music choice.
 */
#include "mahjong/scene/MJScene.h"

#include "engine/core/EngineText.h"
#include "engine/objects/ButtonFrame.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/TrackAdvance.h"
#include "engine/scene/TrackEntity.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/SceneContext.h"
#include "platform/base/Profile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

using namespace mjscene;

namespace {

// Cell sizes inside the clock and dice pictures. The clock hand and the digits lie in horizontal
// strips, so a cell's left edge is its number times the width: hand frame 3 starts at 168, digit 7
// at 56.
constexpr LONG kClockFaceSize = 65;
constexpr LONG kClockHandSize = 56;
constexpr LONG kDigitWidth = 8;
constexpr LONG kDigitHeight = 17;
constexpr LONG kDiceFrameWidth = 106;
constexpr LONG kDiceFrameHeight = 99;
constexpr LONG kDiceFrames = 9;
constexpr LONG kDiceStep = 60;

} // namespace

CMJScene::CMJScene(CEngineClock* clock)
    : CMJSceneBase(clock)
{
    ClearTableData();
    m_imageIds.fill(0);
    SetDisplayMode(kDisplayMode);
    for (std::string& style : m_styles)
        style = "Classic";
}

// The dice tracks' frames are blocks of the resource manager, which lets
// them go at its own end when the engine never shut down.
CMJScene::~CMJScene() = default;

int CMJScene::LoadDefaults()
{
    // The base's defaults go first, so that the scene's fixed logical size is the one that stays.
    const int result = CGameBase::LoadDefaults();
    SetLogicalSize(kWorldWidth, kWorldHeight, true);
    return result;
}

void CMJScene::LayTableCloth()
{
    const std::int32_t cloth = ImageId(IMG_CLOTH);
    const ImageRecord* picture = GetImageRecordPtr(cloth);
    // Half of what the cloth has beyond the world is skipped on each side: a cloth 844 wide in a
    // world of 744 starts at x = 50. A smaller cloth or a missing picture record gives 0, never a
    // negative offset.
    const LONG x = picture != nullptr ? std::max<LONG>((LONG { picture->width } - kWorldWidth) / 2, 0) : 0;
    const LONG y = picture != nullptr ? std::max<LONG>((LONG { picture->height } - kWorldHeight) / 2, 0) : 0;
    GetScreen().SetBackgroundImage(cloth, x, y, kWorldWidth, kWorldHeight, 1);
}

void CMJScene::InitGameData()
{
    SetFullRedraw(0);
    WriteLog("游戏数据初始化开始");
    LayTableCloth();
    CreateToolbar();
    CreateTilePool();
    CreateControlPool();
    CreateClockEntities();
    CreateCentrePlane();
    CreateWindMarkers();
    CreateSeatPlates();
    CreateDiceTracks();
    SetupMouse();
    CreateEffectObjects();
    LoadAIWeights();
    SetFont(16, 400, "宋体");
    m_playing = 0;
    // Needs the pools, the clock and the seat plates made above, since it lets tiles go and
    // refreshes the plates' marks.
    ResetTable();
    CreateVariantObjects();
    LayoutButtons();
    GetObjectManager().GetSoundPlayer().EnableBass();
    WriteLog("游戏数据初始化完毕");
}

void CMJScene::OnExit()
{
    ReleaseDiceTracks();
    const std::string ini = Context().GetGameIniPath();
    // Without a settings file nothing is saved; the dice tracks have been freed by then either
    // way.
    if (ini.empty())
        return;
    platform::WriteProfileString("SKIN", "Default", std::to_string(m_skinIndex), ini);
    platform::WriteProfileString("GAMESET", "Music", std::to_string(m_musicFlag), ini);
}

void CMJScene::OnLayout()
{
    const ViewportRecord view = GetViewport();
    // The whole world is in view: the view stays where it stands.
    ScrollTo(view.centreX, view.centreY);
    LayoutButtons();
    // The old bindings are let go first, so that the full relayout binds the tiles afresh.
    UnbindTiles();
    Relayout(kRelayoutAll);
    ResetView();
}

void CMJScene::ResetRound()
{
    for (int position = 0; position < kPositions; ++position) {
        m_plates[static_cast<std::size_t>(position)].nMarks.fill(0);
        RefreshSeatMarks(position);
    }
    // With the flag at 0 the next StartClock puts the hand and the countdown straight at the
    // current chair.
    m_clockMoving = 0;
    ResetRoundState();
}

void CMJScene::ResetTable()
{
    HeldNotices().Drop();
    DestroyQueuedEntities();
    // Tiles are let go while their records are still filled; the loops below then blank the wall,
    // hands, discards, flowers and thrown tiles. The wall is laid out only after that.
    UnbindAllTiles();
    for (int i = 0; i < kWallPlaces; ++i)
        Wall(i) = TileRecord {};
    for (int position = 0; position < kPositions; ++position) {
        for (int slot = 0; slot < kHandPlaces; ++slot)
            Hand(position, slot) = TileRecord {};
        for (int i = 0; i < kDiscardPlaces; ++i)
            Discard(position, i) = TileRecord {};
        for (int i = 0; i < kFlowerPlaces; ++i)
            Flower(position, i) = TileRecord {};
        Thrown(position) = TileRecord {};
    }
    LayoutWall();
    ResetStateBlock();
    ResetRound();
}

void CMJScene::CreateClockEntities()
{
    CImageEntity* face = CreateImageEntity(
        kLayerTable, -500, -500, ImageId(IMG_CLOCK), 0, 0, kClockFaceSize, kClockFaceSize, "", 0xFF00FF);
    CImageEntity* hand = CreateImageEntity(
        kLayerTable, -500, -500, ImageId(IMG_CLOCK_HAND), 0, 0, kClockHandSize, kClockHandSize, "", 0xFF00FF);
    m_clockFace = face ? face->GetId() : 0;
    m_clockHand = hand ? hand->GetId() : 0;
    // The digits hang on the face, so without both pictures neither they nor the clock's event
    // chain are made, and their ids stay 0.
    if (face == nullptr || hand == nullptr)
        return;
    face->SetZ(5000);
    hand->SetZ(5001);
    // The hand and the digits take these properties from the face, which is why drawing shows or
    // hides the face alone.
    constexpr LONG kFollow = LINK_POSITION | LINK_Z | LINK_BRIGHTNESS | LINK_SHOW | LINK_ROTATION | LINK_REFRESH;
    AddChildEntity(face, hand, kFollow);
    for (std::size_t i = 0; i < 2; ++i) {
        CImageEntity* digit = CreateImageEntity(
            kLayerTable, -500, -500, ImageId(IMG_DIGITS), 0, 0, kDigitWidth, kDigitHeight, "", 0xFF00FF);
        m_clockDigits[i] = digit ? digit->GetId() : 0;
        if (digit != nullptr) {
            digit->SetZ(5002);
            AddChildEntity(face, digit, kFollow);
        }
    }
    m_clockChain = NewEventId();
}

void CMJScene::DrawEngineClock()
{
    auto* face = static_cast<CImageEntity*>(FindEntity(m_clockFace));
    if (face == nullptr)
        return;
    const TableStateBlock& state = StateBlock();
    if (state.bClockShown == 0) {
        ShowEntity(face, 0);
        return;
    }
    RECT square {};
    GetClockRect(square);
    if (auto* hand = static_cast<CImageEntity*>(FindEntity(m_clockHand)))
        hand->SetImage(
            ImageId(IMG_CLOCK_HAND), state.nClockFrame * kClockHandSize, 0, kClockHandSize, kClockHandSize, 0xFF00FF);
    // Two digits are all there is room for: a negative countdown shows 00, and 105 shows 05. For
    // 37 the tens cell starts at 24 and the units cell at 56.
    const std::int32_t countdown = state.nCountdown < 0 ? 0 : state.nCountdown % 100;
    if (auto* tens = static_cast<CImageEntity*>(FindEntity(m_clockDigits[0])))
        tens->SetImage(ImageId(IMG_DIGITS), (countdown / 10) * kDigitWidth, 0, kDigitWidth, kDigitHeight, 0xFF00FF);
    if (auto* units = static_cast<CImageEntity*>(FindEntity(m_clockDigits[1])))
        units->SetImage(ImageId(IMG_DIGITS), (countdown % 10) * kDigitWidth, 0, kDigitWidth, kDigitHeight, 0xFF00FF);
    const LONG x = (square.left + square.right) / 2, y = (square.top + square.bottom) / 2;
    // The face moves first because its linked children follow it; the digits get their own places
    // afterwards. With x = 100 they stand at 96 and 104, one digit width apart.
    MoveEntityTo(face, x, y);
    // The digits sit side by side under the hand's pivot.
    if (CEntity* tens = FindEntity(m_clockDigits[0]))
        MoveEntityTo(tens, x - kDigitWidth / 2, y);
    if (CEntity* units = FindEntity(m_clockDigits[1]))
        MoveEntityTo(units, x + kDigitWidth / 2, y);
    ShowEntity(face, 1);
}

void CMJScene::StartClock()
{
    Context().StartClockTimer();
    TableStateBlock& state = StateBlock();
    state.bClockShown = 1;
    state.bVoice = 1;
    state.bClockStarted = 1;
    // While the hand is still moving, only the flags above are set; its target, frame and
    // countdown are left to the movement.
    if (m_clockMoving != 0)
        return;
    const CMJGameDesc* desc = GetTableDesc();
    const int position = desc ? ChairToPosition(desc->GetCurrentChair()) : -1;
    // There are two hand frames to a position, so position 3 gives frame 6. Without a table
    // description, or with a chair that has no position, the hand stands at frame 0. Target and
    // frame are set alike, so no movement is left to do.
    state.nClockTarget = state.nClockFrame = position >= 0 ? 2 * position : 0;
    if (state.nClockTarget == kOwnClockTarget)
        RebindAllControls();
    // A chair holding a drawn tile has to throw and gets the throw time; otherwise the claim time
    // runs.
    if (desc != nullptr)
        state.nCountdown = desc->CurrentChairHoldsDrawnTile() ? desc->GetThrowSeconds() : desc->GetClaimSeconds();
}

void CMJScene::CreateCentrePlane()
{
    RECT panel {};
    GetScorePanelRect(panel);
    const LONG width = panel.right - panel.left, height = panel.bottom - panel.top;
    // The plane is as large as the score panel and hangs right below it: a panel from y = 300 to
    // 340 gives a centre at y = 360.
    CCanvasEntity* plane = CreatePlane(
        kLayerTable, (panel.left + panel.right) / 2, panel.bottom + height / 2, width, height, 0xFF00FF, "");
    m_centrePlane = plane ? plane->GetId() : 0;
    if (plane != nullptr)
        plane->SetZ(100);
}

void CMJScene::CreateDiceTracks()
{
    // Frames from an earlier call are freed before the tracks are built over them, otherwise they
    // would be lost.
    ReleaseDiceTracks();
    for (int i = 0; i < kDiceImages; ++i)
        BuildUniformTrack(m_diceTracks[static_cast<std::size_t>(i)], kDiceFrames, ImageId(IMG_DICE_FIRST + i),
            kDiceFrameWidth, kDiceFrameHeight, kDiceStep);
    // The dice wait outside the table on the first track until a throw gives them another.
    for (LONG& id : m_diceEntities) {
        CTrackEntity* entity = CreateTrackEntity(kLayerTable, -500, -500, &m_diceTracks[0], "");
        id = entity ? entity->GetId() : 0;
        if (entity != nullptr) {
            // A made track entity owns its track; the dice tracks are the
            // scene's (freed in ReleaseDiceTracks), so the die only uses it:
            // owning it, the first throw's new track would free it under the
            // dice still rolling it.
            entity->InitTrack(&m_diceTracks[0], 1.0, 0);
            entity->SetZ(5000);
            entity->SetSize(kDiceFrameWidth, kDiceFrameHeight);
        }
    }
    for (LONG& chain : m_diceChains)
        chain = NewEventId();
}

void CMJScene::ReleaseDiceTracks()
{
    for (TrackSegment& track : m_diceTracks) {
        if (track.keyframes != nullptr)
            GetResourceManager().FreeMemRes(track.keyframes);
        // Emptying the track clears its frame pointer, so a second release, from OnExit or a
        // rebuild, finds nothing to free twice.
        track = TrackSegment {};
    }
}

void CMJScene::SetupMouse()
{
    SetMouseHandler(kInputLeave, EV_POINTER_LEFT, 0);
    SetHoverDelay(500);
}

std::tm CMJScene::LocalTime() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // Fills the caller's own buffer instead of the C library's shared one. As usual for tm, the
    // year counts from 1900 and the month from 0.
    localtime_r(&now, &local);
    return local;
}
