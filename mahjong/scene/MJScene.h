// CMJScene: the game object's engine layer. The table is drawn with engine
// entities on a 744 x 710 logical screen: a pool of 336 tile entities bound
// to the table's tile places, 31 tile controls for the own hand, the clock,
// the seat plates, the wind markers, the toolbar and the note panel. It
// builds that scene when the table is entered, routes the scene events its
// controls and timed actions post (ids from 210001) to their handlers,
// loads the skin's pictures and plays its music.
#pragma once

#include "client/ui/SeatLabels.h"
#include "engine/scene/TrackAdvance.h"
#include "mahjong/scene/LookOnRequest.h"
#include "mahjong/scene/MJSceneBase.h"
#include "mahjong/table/TableModel.h"

#include <array>
#include <ctime>
#include <span>
#include <string>

class BUTTONFRAME;
class CCanvasEntity;
class CImageEntity;
struct PictureList;

namespace mjscene {

// The scene events, by range.
inline constexpr LONG kTableEventFirst = 210001; // deal and replacement steps
inline constexpr LONG kTableEventLast = 210009;
inline constexpr LONG kTileEventFirst = 210010; // own-hand tile controls
inline constexpr LONG kTileEventLast = 210022;
inline constexpr LONG kButtonEventFirst = 210023; // button commands
inline constexpr LONG kButtonEventLast = 210038;
inline constexpr LONG kSceneEventFirst = 210039; // scene and animation steps
inline constexpr LONG kSceneEventLast = 210061;

inline constexpr LONG EV_START_DEAL = 210002;
inline constexpr LONG EV_HAND_DEALT = 210003;
inline constexpr LONG EV_DEAL_DONE = 210004;
inline constexpr LONG EV_FLOWERS_SHOWN = 210005;
inline constexpr LONG EV_FINISH_DEAL = 210006;
inline constexpr LONG EV_GANG_REPLACEMENT = 210007;
inline constexpr LONG EV_OWN_REPLACEMENT = 210008;
inline constexpr LONG EV_TILE_ENTER = 210013;
inline constexpr LONG EV_TILE_LEAVE = 210014;
inline constexpr LONG EV_TILE_CLICK_PENG = 210015;
inline constexpr LONG EV_TILE_CLICK_GANG = 210016;
inline constexpr LONG EV_TILE_CLICK_CHI = 210017;
inline constexpr LONG EV_TILE_CLICK_TURN = 210018;
inline constexpr LONG EV_TILE_RIGHT_DOWN = 210019;
inline constexpr LONG EV_TILE_RIGHT_DRAG = 210020;
inline constexpr LONG EV_TILE_RIGHT_UP = 210021;
inline constexpr LONG EV_BTN_START = 210023;
inline constexpr LONG EV_BTN_ASK_WATCH = 210024;
inline constexpr LONG EV_BTN_CHI = 210025;
inline constexpr LONG EV_BTN_PENG = 210026;
inline constexpr LONG EV_BTN_GANG = 210027;
inline constexpr LONG EV_BTN_HU = 210028;
inline constexpr LONG EV_BTN_PASS = 210029;
inline constexpr LONG EV_BTN_MUSIC = 210030;
inline constexpr LONG EV_BTN_SKIN = 210031;
inline constexpr LONG EV_BTN_SORT = 210032;
inline constexpr LONG EV_BTN_AUTOPLAY = 210033;
inline constexpr LONG EV_AUTOPLAY_CLICK = 210034;
inline constexpr LONG EV_AUTOPLAY_RIGHT = 210035;
inline constexpr LONG EV_BTN_HOVER = 210036;
inline constexpr LONG EV_BTN_SCREENSHOT = 210037;
inline constexpr LONG EV_CLOCK_STEP = 210040;
inline constexpr LONG EV_BAR_ARROW = 210041;
inline constexpr LONG EV_BAR_ENTER = 210050;
inline constexpr LONG EV_BAR_LEAVE = 210051;
inline constexpr LONG EV_POINTER_LEFT = 210052;
inline constexpr LONG EV_SHOW_NOTE = 210053;
inline constexpr LONG EV_HIDE_NOTE = 210054;
inline constexpr LONG EV_CATCH_LANDED = 210056;
inline constexpr LONG EV_THROW_LANDED = 210057;
inline constexpr LONG EV_SORT_ARRIVED = 210058;
inline constexpr LONG EV_REDRAW_OWN_HAND = 210059;
inline constexpr LONG EV_JOKER_EFFECT_END = 210060;
inline constexpr LONG EV_QUIT_TILE = 210062;
inline constexpr LONG EV_SETTLEMENT_OK = 210064;
inline constexpr LONG EV_SETTLEMENT_DRAG = 210065;
inline constexpr LONG EV_GANG_A_REPLACEMENT = 210067;

// Input events a tile control answers.
inline constexpr int kInputEnter = 2;
inline constexpr int kInputLeave = 3;
inline constexpr int kInputPress = 4;
inline constexpr int kInputRelease = 5;
inline constexpr int kInputRightDown = 6;
inline constexpr int kInputRightUp = 7;
inline constexpr int kInputClick = 8;
inline constexpr int kInputDrag = 10;
inline constexpr int kInputRightDrag = 11;
inline constexpr int kInputHoverHold = 12;
inline constexpr int kInputHoverMove = 13;

// The screen layers the scene uses: the table, and the buttons and panels above it.
inline constexpr int kLayerTable = 2;
inline constexpr int kLayerTop = 4;

inline constexpr int kBindings = 337; // entry 0 stands for none
inline constexpr int kTileControls = 32; // entry 0 stands for none
inline constexpr int kImageIds = 51;
inline constexpr int kTileMetrics = 33;
inline constexpr int kSeatMarks = 10;
inline constexpr int kStyles = 3;
inline constexpr int kDiceImages = 12;

// The image-id list's entries.
inline constexpr int IMG_DICE_FIRST = 0; // 0-11
inline constexpr int IMG_HU = 13;
inline constexpr int IMG_DIGITS = 14;
inline constexpr int IMG_WINDS = 15;
inline constexpr int IMG_ASK_WATCH = 16;
inline constexpr int IMG_AUTOPLAY = 17;
inline constexpr int IMG_START = 18;
inline constexpr int IMG_BUFF = 19;
inline constexpr int IMG_BAR_ARROW = 20;
inline constexpr int IMG_NOTE = 21;
inline constexpr int IMG_HAND = 22;
inline constexpr int IMG_SPARKS = 23;
inline constexpr int IMG_LARGE = 25;
inline constexpr int IMG_WALL_BACK0 = 26;
inline constexpr int IMG_WALL_BACK1 = 27;
inline constexpr int IMG_WALL_FACE0 = 28;
inline constexpr int IMG_WALL_FACE1 = 29;
inline constexpr int IMG_BACK0 = 30;
inline constexpr int IMG_BACK1 = 31;
inline constexpr int IMG_MIDDLE0 = 32; // 32-35
inline constexpr int IMG_SIDE0 = 36; // 36-38
inline constexpr int IMG_CLOTH = 39;
inline constexpr int IMG_CLOCK = 40;
inline constexpr int IMG_CLOCK_HAND = 41;
inline constexpr int IMG_JOKER_MARK = 42;
inline constexpr int IMG_OPERATIONS = 43;
inline constexpr int IMG_OPBAR_LEFT = 44; // 44-46
inline constexpr int IMG_SYSBAR_LEFT = 47; // 47-49

// The tile metrics' words.
inline constexpr int MET_LARGE_W = 0;
inline constexpr int MET_LARGE_H = 1;
inline constexpr int MET_OP_BUTTON_W = 29;
inline constexpr int MET_OP_BUTTON_H = 30;
inline constexpr int MET_SMALL_BUTTON_W = 31;
inline constexpr int MET_SMALL_BUTTON_H = 32;

// A seat plate on the table: its plane, its marks (packed, non-zero first) and their icons.
struct SeatPlateObjects {
    LONG nPlane = 0;
    std::array<std::int32_t, kSeatMarks> nMarks {};
    std::array<LONG, kSeatMarks> nIcons {};
};

// Moves every element above the threshold, in order, to the front and fills
// the rest with the threshold; answers how many were kept.
int KeepAbove(std::int32_t* values, int count, std::int32_t threshold);

// The screenshot's file name without folder: "%s_%d_%d%d_%d" of the game
// code, the user id, the year, month x 100 + day and hour x 10000 + minute x
// 100 + second, then ".jpg".
std::string ScreenshotFileName(
    const std::string& gameCode, int userId, int year, int month, int day, int hour, int minute, int second);

// A style name kept as a skin folder: a plain folder name, else "Classic".
std::string SafeStyleName(const std::string& name);

} // namespace mjscene

class CMJScene : public CMJSceneBase, public CSeatPlateGame {
public:
    static constexpr std::int32_t kDisplayMode = mjdesc::kEngineDisplayMode;
    static constexpr int kRelayoutAll = 100;
    static constexpr LONG kWorldWidth = mjtable::kWorldWidth;
    static constexpr LONG kWorldHeight = mjtable::kWorldHeight;
    // The own hand of 14 tiles with its gap is wider than the world and its
    // melds lie further out: the margin the window shows around the world,
    // which the window's shape widens further on one axis.
    static constexpr LONG kTableMarginX = 40;
    static constexpr LONG kTableMarginY = 8;
    // The whole table in the window: the margin kept, tiles scaled both ways alike.
    void ShowWholeTable() { SetViewMargin(kTableMarginX, kTableMarginY, true); }
    // The style's cloth under the world, redrawn every frame. A cloth larger
    // than the world has the world's part in its middle and its art around
    // that part in the margins (the made styles draw their frame line out
    // there, round the own row and melds); a cloth of the world's size is
    // laid at (0, 0).
    void LayTableCloth();
    static constexpr UINT TIMER_ASK_WATCH = mjscene::kAskWatchTimerId;
    static constexpr UINT kAskWatchMs = mjscene::kAskWatchPauseMs;
    static constexpr UINT kFirstClockTimerId = 10000;

    explicit CMJScene(CEngineClock* clock = nullptr);
    ~CMJScene() override;

    // The mode the player's settings ask for: 1 the classic table, any other value this client's own.
    void DeclareDisplayMode(std::int32_t setting)
    {
        SetDisplayMode(setting == kClassicDisplayMode ? kClassicDisplayMode : kDisplayMode);
        OnDisplayModeDeclared();
    }

    // --- Engine hooks ---
    // The engine's defaults and the fixed 744 x 710 logical screen.
    int LoadDefaults() override;
    void InitGameData() override;
    int OnEngineEvent(LONG type, EventData& data, LONG target) override;
    void OnExit() override;
    void OnLayout() override;

    // --- Scene events by range; 1: the engine may let go of the data ---
    virtual int OnTableEvent(LONG type, EventData& data, LONG target);
    virtual int OnTileEvent(LONG type, EventData& data, LONG target);
    virtual int OnButtonEvent(LONG type, EventData& data, LONG target);
    virtual int OnSceneEvent(LONG type, EventData& data, LONG target);
    virtual int OnOtherEvent(LONG type, EventData& data, LONG target);
    // A gang's replacement tile has arrived (210007, 210008, 210067).
    virtual void OnReplacementTile(LONG type, const ReplacementDraw& draw);
    // The locks a replacement brings, before the own hand is drawn again.
    virtual void ApplyReplacementLocks(LONG type, const ReplacementDraw& draw)
    {
        (void)type;
        (void)draw;
    }

    // --- The own-hand mouse (the record and binding of the event's control) ---
    virtual void OnTileEnterLeave(bool enter, TileRecord& record, TileBinding& binding);
    virtual void OnTileRightDown(TileRecord& record, TileBinding& binding, const MouseState& mouse);
    virtual void OnTileRightDrag(TileRecord& record, TileBinding& binding, const MouseState& mouse);
    virtual void OnTileRightUp(TileRecord& record, TileBinding& binding, const MouseState& mouse);
    virtual void OnTileClickChi(TileRecord& record, TileBinding& binding);
    virtual void OnTileClickGang(TileRecord& record, TileBinding& binding);
    virtual void OnTileClickTurn(TileRecord& record, TileBinding& binding);
    // A chi or gang choice: an unlocked tile is raised or lowered; false for a locked one.
    bool ToggleChosen(TileRecord& record, TileBinding& binding);
    // The hand's drag helpers (the hands fill them).
    virtual void RestoreHandPositions() { }
    virtual int HitTestHandColumn(LONG x)
    {
        (void)x;
        return -1;
    }
    virtual void DropDraggedTile(int column) { (void)column; }
    virtual int HasMarkedTile();
    // The position that plays after this one.
    virtual int NextPosition(int position) const;
    // One step of the clock hand's movement, with its frame list (the data stays with its owner).
    virtual void PQ_Moveing(EventData& frames) { (void)frames; }
    // The pointer's system cursor (32512 arrow, 32649 hand).
    void SetCursor(int systemCursor);
    virtual int CollectChosenTiles(std::int32_t* out, int max);
    virtual void ClearOwnMarks();

    // --- The deal (the wall and the animations fill them) ---
    virtual void StartDeal() { }
    virtual void OnHandDealt(int position);
    virtual void ScheduleFlowerSteps();
    virtual void OnFlowersShown(int position);
    virtual void FinishDeal();
    virtual void ShowStake() { }
    virtual void ShowJokerTile() { }
    virtual void ResetOperationBar() { }

    // --- Pools and bindings ---
    // The lowest free binding 1-336, or 0 with a log line.
    int FindFreeEntity();
    // The lowest tile control 1-31 bound to no entity, or 0 with a log line.
    int FindFreeControl();
    virtual void BindTileControl(int binding);
    void RebindAllControls() override;
    void UnbindTile(TileRecord& record, int binding);
    void UnbindRecord(TileRecord& record);
    void UnbindTiles();
    virtual void UnbindAllTiles();
    // Lets go of every binding whose record no longer holds what it shows. A
    // held own tile let go by the check of another family's layout (the wall,
    // the discards, the thrown tiles, the flowers) is drawn again at once:
    // no own tile is left without its picture while it is held.
    void ValidateBindings();
    virtual void Relayout(int type);
    // The binding's record (kind, position, index), or null.
    TileRecord* RecordOf(const TileBinding& binding)
    {
        return FindRecord(binding.nKind, binding.nPosition, binding.nIndex);
    }
    TileBinding& Binding(int index) { return m_bindings.at(static_cast<std::size_t>(index)); }
    const TileBinding& Binding(int index) const { return m_bindings.at(static_cast<std::size_t>(index)); }
    // Null for an index outside the pool.
    TileBinding* GetBinding(int index)
    {
        return index >= 0 && index < mjscene::kBindings ? &m_bindings[static_cast<std::size_t>(index)] : nullptr;
    }
    // The tile control's record, or null for 0 or an index outside 1-31.
    CEngineControl* TileControl(int index) const;
    CEngineControl* GetTileControl(int index) const { return TileControl(index); }
    // The binding a tile control shows (0: none).
    int ControlBinding(int index) const { return m_controlBindings.at(static_cast<std::size_t>(index)); }
    // The binding's control is bound to its entity and remembers the binding.
    int AttachTileControl(int binding, int control);
    CEntity* BindingEntity(int binding) const;
    LONG SpareTileEntity() const { return m_spareTile; }

    // --- Assets and skins ---
    virtual void LoadTableImages(const std::string& style);
    virtual void LoadAIWeights() { }
    void SetSoundDir(const std::string& name);
    void SetImageDir(const std::string& name);
    std::int32_t ImageId(int entry) const { return m_imageIds.at(static_cast<std::size_t>(entry)); }
    std::int32_t TileMetric(int word) const { return m_metrics.at(static_cast<std::size_t>(word)); }
    const std::string& SkinName() const { return m_skinName; }
    int SkinIndex() const { return m_skinIndex; }
    const std::string& Style(int index) const { return m_styles.at(static_cast<std::size_t>(index)); }
    int MusicFlag() const { return m_musicFlag; }
    PictureList* OperateBarSkin() const { return m_operateBarSkin; }

    // --- The toolbar, the buttons and the notes ---
    virtual PictureCell GetButtonPicture(LONG command) const;
    virtual void CreateToolbar();
    virtual LONG CreateIconButton(LONG x, LONG y, const PictureCell& picture, LONG command, LONG z);
    virtual void SetIconButtonEnabled(LONG control, int enable);
    virtual LONG CreateSceneButton(
        LONG x, LONG y, const PictureCell& picture, LONG command, const std::string& note, LONG z);
    virtual void ShowNote(const std::string& text);
    virtual void SetSystemBarOpen(int open) { m_systemBarOpen = open; }
    LONG StartIconButton() const { return m_startButton; }
    LONG AskWatchButton() const { return m_askWatchButton; }
    LONG OperationIconButton(int index) const { return m_operationButtons.at(static_cast<std::size_t>(index)); }
    BUTTONFRAME* OperateBar() const { return m_operateBar; }
    BUTTONFRAME* SystemBar() const { return m_systemBar; }
    LONG NotePanel() const { return m_notePanel; }
    LONG HandSprite() const { return m_handSprite; }
    LONG HandSpriteChain() const { return m_handSpriteChain; }
    // The five spark emitters that follow the hand sprite.
    LONG SparkEmitter(int index) const { return m_sparks.at(static_cast<std::size_t>(index)); }

    // --- Scene construction ---
    virtual void CreateTilePool();
    virtual void CreateControlPool();
    virtual void CreateClockEntities();
    virtual void CreateCentrePlane();
    virtual void CreateSeatPlates();
    virtual void CreateWindMarkers();
    virtual void CreateDiceTracks();
    virtual void SetupMouse();
    virtual void CreateEffectObjects();
    virtual void LayoutButtons() { }

    // --- Seat plates and markers ---
    bool GetHandRect(int position, RECT& rect) override { return CMJSceneBase::GetHandRect(position, rect); }
    void DrawSeatPlate(int position) override;
    int GetDealerChair() override { return CMJSceneBase::GetDealerChair(); }
    virtual void AddSeatMark(int position, std::int32_t kind);
    virtual int RefreshSeatMarks(int position);
    // The first two icons of a plate show the deal's two dice (the variant's dice pictures).
    virtual void PlaceSeatIcon(int position, std::int32_t first, std::int32_t second)
    {
        (void)position;
        (void)first;
        (void)second;
    }
    virtual POINT GetReadyMarkPoint(int position);
    virtual int ShowsWindMarkers() const { return 1; }
    virtual void PlaceWindMarkers();
    const mjscene::SeatPlateObjects& SeatPlateOf(int position) const
    {
        return m_plates.at(static_cast<std::size_t>(position));
    }
    LONG CentrePlane() const { return m_centrePlane; }
    LONG ClockFace() const { return m_clockFace; }
    // The countdown's tens (0) and units (1) digit.
    LONG ClockDigit(int index) const { return m_clockDigits.at(static_cast<std::size_t>(index)); }
    LONG ClockChain() const { return m_clockChain; }
    // The four dice, their roll tracks (values 1-6 of the first set, then of the second) and the two chains.
    LONG DiceEntity(int index) const { return m_diceEntities.at(static_cast<std::size_t>(index)); }
    TrackSegment& DiceTrack(int index) { return m_diceTracks.at(static_cast<std::size_t>(index)); }
    LONG DiceChain(int index) const { return m_diceChains.at(static_cast<std::size_t>(index)); }

    // --- Per-hand reset, the clock ---
    void ResetRound() override;
    void DrawClock() override { DrawEngineClock(); }
    // The engine clock's entities: its face, hand and digits.
    void DrawEngineClock();
    void StartClock() override;
    void ResetTable() override;

    // --- The toolbar's actions ---
    virtual void AskToWatch();
    virtual void SaveScreenshot();
    virtual void ToggleMusic();
    // The hand sprite sweeps over the own hand, which is sorted when it arrives.
    virtual void SortAnimated();
    // What the table the game object is drawn on does its own way (its display says).
    virtual bool SortsOwnRowAtOnce() const { return false; }
    virtual bool LaysOutInViewPixels() const { return false; }
    // The own standing row sorted at once, the current tile apart.
    void SortOwnRow();
    // Whether the own row may be reordered: no claim is being chosen and no
    // tile is marked.
    bool OwnRowIsFree();
    // A caught tile has landed in the drawn-tile slot: the flying tile goes,
    // the hand shows it, and a joker shows itself off.
    void LandCaughtTile();
    // A thrown tile has landed: the flying tile goes, the thrown tile shows
    // and speaks, the marks are cleared and the hand shows what is left.
    void LandThrownTile();
    virtual void ChangeSkin() { }
    virtual void ToggleAutoPlay() { }
    virtual void ShowWaitForTable() { }
    virtual void AutoPlayStep() { }
    // The screenshot's local time (the system clock unless a test says).
    virtual std::tm LocalTime() const;

    // --- The playing flag ---
    std::int32_t PlayingFlag() const { return m_playing; }
    void SetPlayingFlag(std::int32_t value) { m_playing = value; }
    std::uint32_t AutoPlayState() const { return nAutoPlayState; }
    void SetAutoPlayState(std::uint32_t state) { nAutoPlayState = state; }
    std::int32_t ClockMoving() const { return m_clockMoving; }
    void SetClockMoving(std::int32_t flag) { m_clockMoving = flag; }

protected:
    // An engine object (button, bar) registered with its own control, created.
    template <typename T> T* MakeEngineObject();
    // Registered preloaded under the name, relative to the image folder.
    std::int32_t LoadNamed(const char* file, const char* name, COLORREF key);
    // Picture `number` of a numbered set: the file stem + number + extension, the name prefix + number.
    std::int32_t LoadNumbered(
        const char* stem, int number, const char* extension, const char* namePrefix, COLORREF key);
    void SetImageId(int entry, std::int32_t id) { m_imageIds.at(static_cast<std::size_t>(entry)) = id; }
    // A picture the image-id list keeps: its entry, file, name and colour key.
    struct NamedImage {
        int entry;
        const char* file;
        const char* name;
        COLORREF key;
    };
    // Each registered in order and kept at its entry.
    void LoadImageList(std::span<const NamedImage> images);
    void SetTileMetrics(bool compact);
    // Each bar's skin emptied and filled with its left, right and middle pieces.
    void FillBarSkins();
    void SetSkinIndex(int index) { m_skinIndex = index; }
    void SetStyle(int index, std::string name) { m_styles.at(static_cast<std::size_t>(index)) = std::move(name); }
    void SetMusicFlag(int flag) { m_musicFlag = flag; }
    bool IsSystemBarOpen() const { return m_systemBarOpen != 0; }
    void MakeBarSkins();

private:
    // Each binding 1-336 in use, with its record (null when it has none).
    template <typename Visit> void ForEachBoundTile(Visit visit);

    // The binding's tile control let go of its entity and of the binding.
    void ReleaseTileControl(TileBinding& tile);
    // The tile event's control, binding and record; false when one is missing.
    bool FindTileEventTarget(const EventData& data, TileRecord*& record, int& binding, const MouseState*& mouse);
    void ReleaseDiceTracks();

    std::array<LONG, 4> m_clockDigits {};
    LONG m_clockFace = 0;
    LONG m_clockHand = 0;
    LONG m_clockChain = 0;
    std::array<TrackSegment, mjscene::kDiceImages> m_diceTracks {};
    std::array<LONG, 4> m_diceEntities {};
    std::array<LONG, 2> m_diceChains {};
    LONG m_notePanel = 0;
    LONG m_centrePlane = 0;
    std::array<mjscene::SeatPlateObjects, mjscene::kPositions> m_plates {};
    LONG m_autoPlayMark = 0;
    LONG m_autoPlayApply = 0;
    std::int32_t m_seatIconImage = 0;
    std::array<std::int32_t, mjscene::kImageIds> m_imageIds {};
    PictureList* m_operateBarSkin = nullptr;
    PictureList* m_systemBarSkin = nullptr;
    std::array<LONG, mjscene::kTileControls> m_tileControls {};
    std::array<int, mjscene::kTileControls> m_controlBindings {};
    std::array<LONG, 5> m_operationButtons {};
    LONG m_askWatchButton = 0;
    LONG m_startButton = 0;
    std::array<LONG, 5> m_systemButtons {};
    BUTTONFRAME* m_operateBar = nullptr;
    BUTTONFRAME* m_systemBar = nullptr;
    int m_systemBarOpen = 0;
    LONG m_systemBarArrow = 0;
    std::array<LONG, 4> m_windMarkers {};
    LONG m_handSprite = 0;
    LONG m_handSpriteChain = 0;
    std::array<LONG, 5> m_sparks {};
    std::int32_t m_playing = 0;
    std::array<TileBinding, mjscene::kBindings> m_bindings {};
    LONG m_spareTile = 0;
    LONG m_spareTileChain = 0;
    std::string m_skinName;
    int m_skinIndex = 0;
    int m_musicFlag = 0;
    std::array<std::int32_t, mjscene::kTileMetrics> m_metrics {};
    std::array<std::string, mjscene::kStyles> m_styles;
    std::int32_t m_clockMoving = 0;
    std::uint32_t nAutoPlayState = 0;

protected:
    // The declared mode's table display chosen; this layer has only the engine's.
    virtual void OnDisplayModeDeclared() { }
    // Set while the own hand is redrawn: its own check of the bindings leaves
    // the own tiles it lets go to that redraw.
    bool m_drawingOwnHand = false;

    std::int32_t nAutoPlayInterval = 0;
    std::int32_t nAutoPlayTick = 0;
};

template <typename T> T* CMJScene::MakeEngineObject()
{
    T* object = GetObjectManager().RegisterObject(std::make_unique<T>());
    object->SetCore(&GetObjectManager());
    GetObjectManager().CreateControl()->SetOwner(object);
    object->OnCreate();
    return object;
}
