// CVariantScene's objects: the Common pictures of the variant, its image
// buttons and their layout, the skin change, the wait screen and the
// replacement tile's locks.
#include "engine/input/ImageButton.h"
#include "engine/objects/ButtonFrame.h"
#include "engine/objects/EngineControl.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/Entity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "engine/sound/SoundPlayer.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "resources/SoundIds.h"
#include "rules/TileRules.h"

using namespace mjscene;

namespace {

// Builds the variant's pictures, entities and image buttons once, then places, shows and hides
// them as the table changes. CreateVariantObjects loads each picture before anything refers to it
// by name and keeps entity ids rather than pointers, so later methods look the entities up again
// and skip those that are gone. Several entities start at kFarAway, out of view, until something
// moves them in. Layout follows the screen size and the hands' rectangles, a skin change reloads
// the pictures and lays everything out again, and OnOtherEvent handles the settlement panel before
// passing other events to CMJScene.
constexpr LONG kFarAway = -100000;

} // namespace

// The picture must already be loaded under the name given in image, as BuildFace receives nothing
// but that name. The high Z puts the button in front by default; a caller that needs it lower sets
// Z again afterwards, as the settlement button does.
CImageButton* CVariantScene::CreateButton(const char* image, LONG command, const std::string& tip, LONG drawFlags)
{
    CImageButton* button = MakeEngineObject<CImageButton>();
    button->BuildFace(image, command, EventData(), 0);
    button->SetSounds(CScriptValue(resources::IDW_CLICK, 0), CScriptValue(resources::IDW_HOVER, 0), CScriptValue());
    button->SetDrawFlags(drawFlags);
    if (!tip.empty())
        button->SetTipText(tip);
    button->SetZ(100000);
    return button;
}

void CVariantScene::ShowImageButton(CImageButton& button, int show)
{
    if (show != 0)
        button.Show();
    else
        button.Hide();
}

// Runs again on each skin change, so the variant's pictures are loaded anew after those of the
// base class.
void CVariantScene::LoadTableImages(const std::string& style)
{
    CMJScene::LoadTableImages(style);
    const bool compact = Context().IsSmallScreen() != 0;
    m_jokerFaces[0] = LoadNamed(compact ? "joker_large800.bmp" : "joker_large1024.bmp", "财神正面大图", 0xFF00FF);
    // Slot 0 holds the large face, so the middle faces numbered 0 to 3 land in slots 1 to 4.
    for (int i = 0; i < 4; ++i)
        m_jokerFaces[static_cast<std::size_t>(i + 1)]
            = LoadNumbered("joker_middle", i, ".bmp", "财神正面中图", 0xFF00FF);
    LoadNamed("结算.pps", "结算", 0xFF00FF);
    LoadNamed("财神动画.pps", nullptr, 0xFF00FF);
    LoadNamed("财神动画800.pps", nullptr, 0xFF00FF);
}

// Order matters here: the image folder is switched first, pictures are loaded before the entities
// and buttons that use them, and the folder is switched back at the end. An id of 0 records an
// entity that could not be created.
void CVariantScene::CreateVariantObjects()
{
    SetImageDir("Common");
    const bool compact = Context().IsSmallScreen() != 0;

    m_readyIcon = LoadNamed("准备.pps", "准备图标", 0xFF00FF);
    for (int position = 0; position < kPositions; ++position) {
        // On a small screen the marks of the left and right seats (positions 0 and 2) move 25
        // towards the middle of the table.
        POINT at = GetReadyMarkPoint(position);
        if (compact && position == 0)
            at.x += 25;
        else if (compact && position == 2)
            at.x -= 25;
        CImageEntity* mark = CreateImageEntity(kLayerTable, at.x, at.y, m_readyIcon, 0, 0, 81, 34, "", 0xFF00FF);
        m_readyMarks[static_cast<std::size_t>(position)] = mark ? mark->GetId() : 0;
        if (mark != nullptr)
            mark->RaiseBy(31);
    }

    m_jokerObject = LoadNamed("JokerObject.bmp", "王霸", 0xFF00FF);
    const LONG world = GetWorldWidth();
    // Both markers start from the same picture, the second cut smaller and raised above the first.
    // ShowJokerTile later replaces the picture of marker 1 with the joker's face, so the order in
    // m_jokerMarkers must stay sign first, face second.
    CImageEntity* big = CreateImageEntity(kLayerTop, world - 105, 104, m_jokerObject, 0, 0, 102, 87, "", 0xFF00FF);
    CImageEntity* small = CreateImageEntity(kLayerTop, world - 85, 104, m_jokerObject, 0, 0, 77, 54, "", 0xFF00FF);
    if (small != nullptr)
        small->RaiseBy(10);
    // The positions above, counted from the right edge of the world, hold for the small screen;
    // otherwise both markers go to the top left corner.
    if (!compact) {
        if (big != nullptr)
            big->MoveTo(57, 47);
        if (small != nullptr)
            small->MoveTo(74, 47);
    }
    m_jokerMarkers = { big ? big->GetId() : 0, small ? small->GetId() : 0 };

    LoadNamed("确定.pps", nullptr, 0xFF00FF);
    m_buttons[VB_SETTLEMENT_OK] = CreateButton("确定", EV_SETTLEMENT_OK, "", 0);
    // Brought down from the default Z to just above the panel, which gets 100 below.
    m_buttons[VB_SETTLEMENT_OK]->SetZ(110);
    CCanvasEntity* panel = CreatePlane(kLayerTop, kFarAway, kFarAway, 400, 257, 0xFF00FF, "");
    m_settlementPanel = panel ? panel->GetId() : 0;
    if (panel != nullptr) {
        panel->SetZ(100);
        // Dragging the panel raises EV_SETTLEMENT_DRAG; OnOtherEvent then moves the panel, its
        // button and the stamp together.
        if (CEngineControl* control = CreateBoundControl(panel->GetId(), 0))
            control->SetHandler(kInputDrag, EV_SETTLEMENT_DRAG, 0);
    }

    LoadNamed("开始.pps", nullptr, 0xFF00FF);
    m_buttons[VB_START] = CreateButton("开始", EV_BTN_START, "", 0);

    LoadNamed("胡图章.pps", nullptr, 0xFF00FF);
    CImageEntity* stamp
        = CreateImageEntity(kLayerTop, kFarAway, kFarAway, ImageOf("胡图章"), 0, 0, 68, 68, "", 0xFF00FF);
    m_huStamp = stamp ? stamp->GetId() : 0;
    if (stamp != nullptr) {
        stamp->SetSize(48, 48);
        stamp->RaiseBy(10);
    }

    LoadNamed("两.pps", nullptr, 0xFF00FF);
    m_digitImage = LoadNamed("数字1.pps", nullptr, 0xFF00FF);
    m_table.Stake().Create(*this);

    LoadNamed("底框.pps", nullptr, 0xFF00FF);
    // The ids go into m_frames itself, so the loop must finish before the array is handed to the
    // discards.
    for (LONG& id : m_frames) {
        CImageEntity* frame
            = CreateImageEntity(kLayerTable, kFarAway, kFarAway, ImageOf("底框"), 0, 0, 95, 115, "", 0xFF00FF);
        id = frame ? frame->GetId() : 0;
        if (frame != nullptr)
            frame->SetZ(2999);
    }
    m_table.Discards().SetFrames(m_frames);

    // The image buttons: the toolbar's and the claims' (two 消 twins share one picture).
    static constexpr struct {
        const char* file;
        // The name registers the loaded picture and is also what CreateButton uses to find it, so
        // both uses must agree.
        const char* name;
        // A claim button and its cancel twin share one command. OnGangClicked and OnChiClicked
        // tell them apart by which of the two is shown, so both must not be visible at once.
        LONG command;
        VariantButton which;
    } kImageButtons[] = {
        { "音乐.pps", "音乐", EV_BTN_MUSIC, VB_MUSIC },
        { "换肤.pps", "换肤", EV_BTN_SKIN, VB_SKIN },
        { "托管.pps", "托管", EV_BTN_AUTOPLAY, VB_AUTOPLAY },
        { "截图.pps", "截图", EV_BTN_SCREENSHOT, VB_SCREENSHOT },
        { "过.pps", "btnGuoEx", EV_BTN_PASS, VB_PASS },
        { "胡.pps", "btnHuEx", EV_BTN_HU, VB_HU },
        { "杠.pps", "btnGangEx", EV_BTN_GANG, VB_GANG },
        { "碰.pps", "btnPengEx", EV_BTN_PENG, VB_PENG },
        { "消.pps", "btnXiaoEx", EV_BTN_GANG, VB_GANG_CANCEL },
        { "吃.pps", "btnChiEx", EV_BTN_CHI, VB_CHI },
    };
    for (const auto& entry : kImageButtons) {
        LoadNamed(entry.file, entry.name, 0xFF00FF);
        m_buttons[entry.which] = CreateButton(entry.name, entry.command, "", 0);
    }

    LoadNamed("托管中.pps", nullptr, 0xFF00FF);
    RECT centre {};
    GetTableCentreRect(centre);
    // The banner sits at the table's centre on a small screen and 200 below it otherwise.
    CImageEntity* banner = CreateImageEntity(kLayerTable, (centre.left + centre.right) / 2,
        (centre.top + centre.bottom) / 2 + (compact ? 0 : 200), ImageOf("托管中"), 0, 0, 0, 0, "", 0xFF00FF);
    m_autoPlayBanner = banner ? banner->GetId() : 0;
    if (banner != nullptr)
        banner->SetZ(5010);

    LoadNamed("waitsolo.pps", "waitsolo", 0xFF00FF);

    LoadNamed("箭头.pps", "novaluepoint", 0xFF00FF);
    CImageEntity* arrow
        = CreateImageEntity(kLayerTable, kFarAway, kFarAway, ImageOf("novaluepoint"), 0, 0, 0, 0, "", 0xFF00FF);
    m_claimedTileArrow = arrow ? arrow->GetId() : 0;
    // The melds get the id, not the entity, and LayOwnMeld later asks them to show the arrow at
    // the claimed tile.
    m_table.Melds().SetArrow(m_claimedTileArrow);
    if (arrow != nullptr) {
        arrow->SetZ(2801);
        ApplyFrameAnimation(arrow, 0, -1, 0, 0, 0, EventData(), 0);
    }

    // Reuses the picture loaded in the loop above for the gang's cancel twin, so it has to come
    // after that loop.
    m_buttons[VB_CHI_CANCEL] = CreateButton("btnXiaoEx", EV_BTN_CHI, "", 0);

    const char* dice[2] = { compact ? "dice1_small.png" : "dice1.png", compact ? "dice2_small.png" : "dice2.png" };
    const LONG cell = compact ? 27 : 40;
    // The cell describes the first face of a strip; PlaceSeatIcon works out the other faces from
    // its width.
    for (std::size_t i = 0; i < 2; ++i)
        m_dicePictures[i] = PictureCell { LoadNamed(dice[i], nullptr, 0xFF00FF), 0, 0, cell, cell };

    // Back to the skin's folder, where the table's pictures are found.
    SetImageDir(SkinName());
}

// Finds a picture by the name it was loaded under, so the matching LoadNamed call has to come
// first.
std::int32_t CVariantScene::ImageOf(const char* name) const
{
    return GetPictureByName(name, 0).imageId;
}

// Shows two dice values on a seat's plate. Each icon is handled separately, so a missing entity or
// picture for one die does not stop the other.
void CVariantScene::PlaceSeatIcon(int position, std::int32_t first, std::int32_t second)
{
    const SeatPlateObjects& plate = SeatPlateOf(position);
    const std::int32_t points[2] = { first, second };
    for (std::size_t i = 0; i < 2; ++i) {
        auto* icon = static_cast<CImageEntity*>(FindEntity(plate.nIcons[i]));
        const PictureCell& picture = m_dicePictures[i];
        if (icon == nullptr || icon->GetKind() != ENTITY_IMAGE || picture.imageId == 0)
            continue;
        // Points count from 1 while the strip's columns count from 0: a 5 with cells 40 wide is
        // cut from x = 160.
        icon->SetImage(picture.imageId, (points[i] - 1) * picture.width, 0, picture.width, picture.height, 0xFF00FF);
        icon->SetSize(picture.width, picture.height);
        ShowEntity(icon, 1);
    }
}

// If either screen dimension is not positive, both are replaced by the world's default size, so
// the layout never mixes a real width with a default height. The cast is there to call the size
// getters from a const method.
SIZE CVariantScene::LayoutSize() const
{
    CVariantScene& self = const_cast<CVariantScene&>(*this);
    const LONG width = self.GetScreenWidth(), height = self.GetScreenHeight();
    return width > 0 && height > 0 ? SIZE { width, height } : SIZE { kWorldWidth, kWorldHeight };
}

void CVariantScene::PlaceButton(VariantButton which, LONG x, LONG y)
{
    if (CImageButton* button = Button(which))
        button->MoveTo(x, y);
}

// Positions are computed afresh from the current screen size and hands, so this can run again
// after any change of either. Objects that do not exist are skipped.
void CVariantScene::LayoutEngineButtons()
{
    const SIZE size = LayoutSize();
    const LONG W = size.cx, H = size.cy, L = GetWorldHeight() > 0 ? GetWorldHeight() : kWorldHeight;
    const bool compact = Context().IsSmallScreen() != 0;

    if (CEngineControl* start = GetObjectManager().FindControl(StartIconButton()))
        MoveControlTo(start, W / 2, H * 6 / 7);
    PlaceButton(VB_START, W / 2, H * 6 / 7);
    if (CEngineControl* watch = GetObjectManager().FindControl(AskWatchButton()))
        MoveControlTo(watch, 36, compact ? H - 83 : H - 13);
    const LONG barY = compact ? H - 85 : H - 15;
    static constexpr VariantButton kToolbar[] = { VB_MUSIC, VB_SKIN, VB_AUTOPLAY, VB_SCREENSHOT };
    static constexpr LONG kToolbarX[] = { 22, 65, 108, 151 };
    for (std::size_t i = 0; i < std::size(kToolbar); ++i)
        PlaceButton(kToolbar[i], kToolbarX[i], barY);

    const CMJGameDesc* desc = GetTableDesc();
    if (BUTTONFRAME* bar = OperateBar())
        bar->Resize(desc != nullptr && desc->ChiAllowed() != 0 ? 5 : 4, nullptr, BUTTONFRAME::kKeepLeftOver);

    RECT own {}, right {};
    GetHandRect(kOwnPosition, own);
    GetHandRect(2, right);
    // Carries the hand's distance from the bottom of the world over to the screen, then goes 30
    // higher. With L = 768, own.top = 680 and H = 700 the row lies at 700 - 88 - 30 = 582.
    const LONG rowY = H - (L - own.top) - 30;
    // The row hangs from its rightmost button. The second term keeps that button clear of the
    // right-hand player's tiles: with W = 1024 and a hand 40 wide, X is at most 943.
    const LONG X = std::min<LONG>(own.right - TileMetric(MET_LARGE_W) / 2 + 64, W - (right.right - right.left) - 41);
    // The others step left from X by 43, with a wider gap of 53 before pass. Cancel twins take the
    // same spot as their buttons, since they replace each other on screen.
    PlaceButton(VB_CHI, X, rowY);
    PlaceButton(VB_CHI_CANCEL, X, rowY);
    PlaceButton(VB_PENG, X - 43, rowY);
    PlaceButton(VB_GANG, X - 86, rowY);
    PlaceButton(VB_GANG_CANCEL, X - 86, rowY);
    PlaceButton(VB_HU, X - 129, rowY);
    PlaceButton(VB_PASS, X - 182, rowY);
    if (BUTTONFRAME* bar = OperateBar())
        bar->MoveTo(X - 91, rowY);
    if (BUTTONFRAME* bar = SystemBar())
        bar->MoveTo(86, barY);
}

// Only a show value of exactly 1, for a seated player, brings the buttons up; any other value
// hides them.
void CVariantScene::ShowEngineOperationBar(int show)
{
    const bool seated = Context().IsLookOn() == 0;
    const int operations = seated && show == 1 ? 1 : 0;
    for (const VariantButton which : { VB_PASS, VB_HU, VB_GANG, VB_PENG, VB_CHI }) {
        if (CImageButton* button = Button(which))
            ShowImageButton(*button, operations);
    }
    // The cancel twins are hidden on every call, whatever show is, so the bar comes back without
    // an open selection's twin.
    for (const VariantButton which : { VB_GANG_CANCEL, VB_CHI_CANCEL }) {
        if (CImageButton* button = Button(which))
            ShowImageButton(*button, 0);
    }
    // The engine's own bars and icon buttons never show in this variant.
    if (BUTTONFRAME* bar = OperateBar())
        bar->Hide();
    if (BUTTONFRAME* bar = SystemBar())
        bar->Hide();
    for (int i = 0; i < 5; ++i) {
        if (CEngineControl* control = GetObjectManager().FindControl(OperationIconButton(i)))
            ShowControl(control, 0);
    }
    // The toolbar comes and goes with the claims: a looker-on counts as hiding them.
    for (const VariantButton which : { VB_MUSIC, VB_SKIN, VB_AUTOPLAY, VB_SCREENSHOT }) {
        if (CImageButton* button = Button(which))
            ShowImageButton(*button, operations);
    }
}

// Looks at the next two styles, wrapping round at kStyles, and takes the first that has a name
// different from the current one. If neither qualifies, nothing is reloaded and the skin stays.
void CVariantScene::ChangeSkin()
{
    const int current = SkinIndex();
    const std::string& currentName = Style(current);
    int chosen = -1;
    for (const int step : { 1, 2 }) {
        const int candidate = (current + step) % kStyles;
        const std::string& name = Style(candidate);
        if (!name.empty() && name != currentName) {
            chosen = candidate;
            break;
        }
    }
    if (chosen < 0)
        return;
    // The new pictures and index must be in place before the cloth is laid and the table laid out
    // again, as those steps work from them.
    LoadTableImages(Style(chosen));
    SetSkinIndex(chosen);
    if (BUTTONFRAME* bar = OperateBar())
        bar->Resize(-1, OperateBarSkin(), BUTTONFRAME::kKeepLeftOver);
    // The engine's bars and icon buttons stay hidden here; the image buttons keep their state.
    LayTableCloth();
    Relayout(kRelayoutAll);
    ResetView();
    CSoundPlayer& player = GetObjectManager().GetSoundPlayer();
    // Music that is open but not playing is left alone. Music that is playing is closed first, so
    // that ToggleMusic finds the player closed.
    if (player.IsMusicOpen() && player.IsMusicPlaying()) {
        player.CloseMusic();
        ToggleMusic();
    }
    GetObjectManager().PostEvent(EV_HIDE_NOTE, EventData());
}

// The ready marks are hidden in every case, even when a hand is already being played and the
// waiting picture is not wanted.
void CVariantScene::ShowWaitForTable()
{
    for (const LONG id : m_readyMarks) {
        if (CEntity* mark = FindEntity(id))
            ShowEntity(mark, 0);
    }
    const CMJGameDesc* desc = GetTableDesc();
    // A missing description counts as not playing, so the waiting picture still appears.
    if (desc != nullptr && desc->IsPlaying() != 0)
        return;
    const PictureCell picture = GetPictureByName("waitsolo", 0);
    CImageEntity* wait = CreateImageEntityEx(
        kLayerTop, GetScreenWidth() / 2, GetScreenHeight() * 3 / 4, picture, "waitsolo", 0xFF00FF);
    if (wait == nullptr)
        return;
    m_waitAnimation = wait->GetId();
    ShowEntity(wait, 1);
    wait->Refresh();
    ApplyFrameAnimation(wait, 0, -1, 0, 0, 0, EventData(), 0);
    QueueEntityDestroy(wait->GetId());
}

// Applies to the event that ExecuteGangB and ExecuteGangC use. A gang on a discard brings its tile
// with EV_GANG_A_REPLACEMENT and leaves here at once. Locks are only added here, never taken off.
void CVariantScene::ApplyReplacementLocks(LONG type, const ReplacementDraw& draw)
{
    if (type != EV_GANG_REPLACEMENT)
        return;
    const int last = LastStandingIndex(kOwnPosition);
    const int myChair = Context().GetMyChair();
    // True once any other chair has a joker run above zero; the own run does not count.
    bool otherJokerRun = false;
    for (int chair = 0; chair < 4; ++chair)
        otherJokerRun = otherJokerRun || (chair != myChair && nJokerRun[static_cast<std::size_t>(chair)] > 0);
    if (otherJokerRun) {
        // Only the replacement tile in slot 0 may then be thrown.
        for (int slot = 1; slot <= last; ++slot)
            Hand(kOwnPosition, slot).bLocked = 1;
    }
    if (nLiabilityShape[0] == 0 && nLiabilityShape[1] == 0)
        return;
    const int shape = GetTileRules().GetTileShape(draw.Tile(), GetRuleOptions());
    // Drawing a tile of a liability shape lifts that liability. With shapes { 12, 0 } and a drawn
    // shape of 12 both entries end as 0, and the loop below locks nothing.
    for (std::int32_t& liability : nLiabilityShape) {
        if (liability == shape)
            liability = 0;
    }
    for (int slot = 0; slot <= last; ++slot) {
        TileRecord& record = Hand(kOwnPosition, slot);
        const int tileShape = GetTileRules().GetTileShape(record.nTile, GetRuleOptions());
        // Zero marks an empty liability entry, so without the tileShape != 0 test a tile of shape
        // 0 would match it and be locked by mistake.
        if (record.bPresent != 0 && tileShape != 0
            && (tileShape == nLiabilityShape[0] || tileShape == nLiabilityShape[1]))
            record.bLocked = 1;
    }
}

// Returns 1 for the settlement events, including a drag that is ignored, so the base class does
// not see them.
int CVariantScene::OnOtherEvent(LONG type, EventData& data, LONG target)
{
    switch (type) {
    case EV_SETTLEMENT_OK:
        if (CImageButton* ok = Button(VB_SETTLEMENT_OK))
            ShowImageButton(*ok, 0);
        // The panel and stamp are hidden, not destroyed, so their ids stay usable for the next
        // settlement.
        for (const LONG id : { m_settlementPanel, m_huStamp }) {
            if (CEntity* entity = FindEntity(id))
                ShowEntity(entity, 0);
        }
        CloseSettlement();
        return 1;
    case EV_SETTLEMENT_DRAG: {
        const MouseState* mouse = data.Block<MouseState>();
        CEntity* panel = FindEntity(m_settlementPanel);
        // A drag has no effect while the panel is hidden or still animating, so the mouse cannot
        // pull against a running movement.
        if (mouse == nullptr || panel == nullptr || !panel->IsVisible()
            || GetObjectManager().IsEntityAnimating(panel->GetId()) != 0)
            return 1;
        // The three are separate objects, so each gets the same offset to keep its place relative
        // to the panel.
        MoveEntityBy(panel, mouse->dx, mouse->dy);
        if (CImageButton* ok = Button(VB_SETTLEMENT_OK))
            ok->MoveBy(mouse->dx, mouse->dy);
        if (CEntity* stamp = FindEntity(m_huStamp))
            MoveEntityBy(stamp, mouse->dx, mouse->dy);
        return 1;
    }
    default:
        return CMJScene::OnOtherEvent(type, data, target);
    }
}
