// CMJScene's buttons and plates: the icon buttons, the toolbar with its two
// bars and scene buttons, the note panel, the seat plates with their names
// and marks, the ready-mark point, the wind markers and the effect objects.
#include "client/ui/SeatLabels.h"
#include "engine/objects/Apply.h"
#include "engine/objects/ButtonFrame.h"
#include "engine/objects/EngineControl.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/Entity.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/ParticleCallbacks.h"
#include "engine/scene/ParticleEntity.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/MJScene.h"
#include "mahjong/scene/MJSceneButton.h"
#include "mahjong/scene/SceneContext.h"
#include "platform/base/Random.h"

#include <algorithm>
#include <cstring>

using namespace mjscene;

namespace {

// The entry of a control's own command, which the default click posts.
constexpr int kCommandEntry = 25;
// The plate's half sizes, 100 and 25, return as plain numbers in CreateSeatPlates and
// DrawSeatPlate, so a change here must be carried into both.
constexpr LONG kPlateWidth = 200;
constexpr LONG kPlateHeight = 50;
constexpr LONG kSeatIconSize = 30;
constexpr LONG kWindCellWidth = 59;
constexpr LONG kWindCellHeight = 61;
constexpr LONG kScreenshotFace = 0x37450E;
constexpr LONG kScreenshotText = 0x936DF3;
constexpr LONG kBlinkMs = 100;

// The auto-play mark blinks: at each step its colour, kept in words 6-8,
// becomes a random one (never the clear colour nor white). It never ends.
int RecolourStep(CEntity* target, ApplyParams& params, CObjectManager&, DWORD)
{
    // The kind is tested before the canvas is used, because the cast itself checks nothing. A step
    // that stops here leaves the colour words as they were.
    auto* mark = static_cast<CCanvasEntity*>(target);
    if (mark == nullptr || mark->GetKind() != ENTITY_PLANE)
        return 0;
    platform::RandomSource& random = platform::RandomSource::Process();
    const COLORREF next = RGB(random.Below(256), random.Below(256), random.Below(256));
    // If the mark took the clear colour, the next ReplaceColor would match the plane's empty
    // background too and colour it in. White is refused in the same way. The step is simply
    // skipped, and the mark keeps its colour until the next one.
    if (next == 0xFF00FF || next == 0xFFFFFF)
        return 0;
    // Words 6, 7 and 8 are the red, green and blue now on the plane. They are rewritten after the
    // replacement, so the next step searches for the colour that is really there; changing one
    // without the other would stop the blinking.
    const COLORREF current = RGB(params.p[6], params.p[7], params.p[8]);
    mark->ReplaceColor(current, next);
    params.p[6] = GetRValue(next);
    params.p[7] = GetGValue(next);
    params.p[8] = GetBValue(next);
    mark->Refresh();
    return 0;
}

} // namespace

// Turns a command into the cell of the strip picture that shows it. Commands without a cell here,
// such as start, ask-watch and screenshot, get an empty PictureCell, and CreateToolbar supplies
// their faces itself.
PictureCell CMJScene::GetButtonPicture(LONG command) const
{
    const LONG opWidth = TileMetric(MET_OP_BUTTON_W), opHeight = TileMetric(MET_OP_BUTTON_H);
    const LONG barWidth = TileMetric(MET_SMALL_BUTTON_W), barHeight = TileMetric(MET_SMALL_BUTTON_H);
    switch (command) {
    case EV_BTN_PENG:
    case EV_BTN_GANG:
    case EV_BTN_CHI:
    case EV_BTN_HU:
    case EV_BTN_PASS: {
        static constexpr LONG kOrder[] = { EV_BTN_PENG, EV_BTN_GANG, EV_BTN_CHI, EV_BTN_HU, EV_BTN_PASS };
        // The strip holds its cells in the order of kOrder, so the place in the array gives the x
        // offset: chi is third, index 2, and its cell starts at 2 * opWidth. The case labels and
        // the array name the same five commands, so the search finds a match; a command added to
        // one must be added to the other.
        const LONG index = static_cast<LONG>(std::find(std::begin(kOrder), std::end(kOrder), command) - kOrder);
        return PictureCell { ImageId(IMG_OPERATIONS), index * opWidth, 0, opWidth, opHeight };
    }
    case EV_BTN_MUSIC:
    case EV_BTN_SKIN:
    case EV_BTN_SORT:
    case EV_BTN_AUTOPLAY:
        // The offset counts from the music command, whose cell is number 2 in the strip, so music
        // starts at 2 * barWidth. This needs the four command ids to stay in the order of the
        // cells with no gaps between them.
        return PictureCell { ImageId(IMG_BUFF), (command - EV_BTN_MUSIC + 2) * barWidth, 0, barWidth, barHeight };
    default:
        return PictureCell {};
    }
}

// Builds a button from two objects: an image entity that is seen and a control bound to it that
// takes the input. The caller gets the control's id, or 0 when either could not be made, and
// reaches the entity through the control.
LONG CMJScene::CreateIconButton(LONG x, LONG y, const PictureCell& picture, LONG command, LONG z)
{
    CImageEntity* entity = CreateImageEntityEx(kLayerTop, x, y, picture, "图标", 0xFF00FF);
    if (entity == nullptr)
        return 0;
    entity->SetZ(z);
    // 0.8 is the resting brightness. EV_BTN_HOVER raises it to 1.0 in OnButtonEvent, and
    // SetIconButtonEnabled lowers it to 0.3 for a disabled button.
    entity->SetBrightness(0.8);
    entity->Refresh();
    CEngineControl* control = CreateBoundControl(entity->GetId(), 0);
    if (control == nullptr)
        return 0;
    // Entering goes to the scene instead of the default behaviour, with the control's own id as
    // the target, because OnButtonEvent needs that id to find the entity it brightens. The other
    // four inputs keep the default behaviour.
    control->SetHandler(kInputEnter, EV_BTN_HOVER, control->GetId());
    for (const int n : { kInputLeave, kInputPress, kInputRelease, kInputClick })
        MapControlEvent(control, n, kDefaultBehaviourBase);
    control->SetHandler(kCommandEntry, command, 0);
    return control->GetId();
}

// Switches a button by rewriting its input handlers and its look together. The command entry set
// by CreateIconButton is left alone, so enabling needs no command again. An unknown id does
// nothing, and a control without an entity still has its handlers changed.
void CMJScene::SetIconButtonEnabled(LONG controlId, int enable)
{
    CEngineControl* control = GetObjectManager().FindControl(controlId);
    if (control == nullptr)
        return;
    CEntity* entity = control->GetEntity();
    if (enable != 0) {
        if (entity != nullptr) {
            entity->SetBrightness(0.8);
            if (entity->GetKind() == ENTITY_IMAGE)
                static_cast<CImageEntity*>(entity)->SetBackColor(255);
        }
        // These are the same handlers that CreateIconButton installs; the two places must agree,
        // or a button would behave differently after it was disabled once.
        control->SetHandler(kInputEnter, EV_BTN_HOVER, control->GetId());
        for (const int n : { kInputLeave, kInputPress, kInputRelease, kInputClick })
            MapControlEvent(control, n, kDefaultBehaviourBase);
    } else {
        if (entity != nullptr) {
            entity->SetBrightness(0.3);
            if (entity->GetKind() == ENTITY_IMAGE)
                static_cast<CImageEntity*>(entity)->SetBackColor(0xFF00FF);
        }
        // With the five handlers cleared the control neither hovers nor clicks, so the dark button
        // stays at 0.3 and posts no command.
        for (const int n : { kInputEnter, kInputLeave, kInputPress, kInputRelease, kInputClick })
            control->SetHandler(n, 0, 0);
    }
    if (entity != nullptr)
        entity->Refresh();
}

// Makes a toolbar button with a note, sized by its picture cell. The note is the text that
// CMJSceneButton posts when the pointer rests on it. The result is the control's id, or 0 if the
// button could not be created.
LONG CMJScene::CreateSceneButton(
    LONG x, LONG y, const PictureCell& picture, LONG command, const std::string& note, LONG z)
{
    CMJSceneButton* button = MakeEngineObject<CMJSceneButton>();
    if (button->Create(command, x, y, picture.width, picture.height, false) == 0)
        return 0;
    button->SetImageFace(picture, 0.0, 1.0, 1);
    button->SetZ(z);
    button->SetNote(note);
    return button->GetControlId();
}

// Builds the buttons first and the bars after them, because a bar is filled with controls looked
// up by the ids that the buttons left in the members. CreateEffectObjects later reads the system
// bar's height in the drawing order, so this runs before it.
void CMJScene::CreateToolbar()
{
    // The icon buttons, far outside the view until the layout places them.
    const PictureCell start { ImageId(IMG_START), 0, 0, 81, 30 };
    const PictureCell watch { ImageId(IMG_ASK_WATCH), 0, 0, 71, 25 };
    m_startButton = CreateIconButton(-100, -100, start, EV_BTN_START, 100);
    m_askWatchButton = CreateIconButton(-100, -100, watch, EV_BTN_ASK_WATCH, 100);
    static constexpr LONG kOperations[] = { EV_BTN_PENG, EV_BTN_GANG, EV_BTN_CHI, EV_BTN_HU, EV_BTN_PASS };
    for (std::size_t i = 0; i < std::size(kOperations); ++i) {
        // The array keeps the order peng, gang, chi, hu, pass, at indexes 0 to 4. The operation
        // bar below picks from it by these indexes, so the two orders must change together.
        m_operationButtons[i] = CreateIconButton(-100, -100, GetButtonPicture(kOperations[i]), kOperations[i], 100);
        const CEngineControl* control = GetObjectManager().FindControl(m_operationButtons[i]);
        // A button that failed to be created has no control to find, and the entity's kind is
        // checked before the cast to an image.
        if (control != nullptr && control->GetEntity() != nullptr && control->GetEntity()->GetKind() == ENTITY_IMAGE)
            static_cast<CImageEntity*>(control->GetEntity())
                ->SetBackColor(kOperations[i] == EV_BTN_PASS ? 0xFF00FF : 0);
    }
    for (const LONG id : { m_startButton, m_askWatchButton }) {
        const CEngineControl* control = GetObjectManager().FindControl(id);
        if (control != nullptr && control->GetEntity() != nullptr && control->GetEntity()->GetKind() == ENTITY_IMAGE)
            static_cast<CImageEntity*>(control->GetEntity())->SetBackColor(0);
    }

    // The operation bar: pass, hu, gang, peng, chi.
    m_operateBar = MakeEngineObject<BUTTONFRAME>();
    m_operateBar->Init(5, m_operateBarSkin, 0);
    static constexpr int kBarOrder[] = { 4, 3, 1, 0, 2 }; // into m_operationButtons: pass, hu, gang, peng, chi
    for (int place = 0; place < 5; ++place)
        m_operateBar->OnButton(
            place, GetObjectManager().FindControl(m_operationButtons[static_cast<std::size_t>(kBarOrder[place])]));

    // The system bar: music, skin, sort, auto-play and the screenshot.
    m_systemBar = MakeEngineObject<BUTTONFRAME>();
    m_systemBar->Init(6, m_systemBarSkin, 0);
    static constexpr LONG kBarCommands[] = { EV_BTN_MUSIC, EV_BTN_SKIN, EV_BTN_SORT, EV_BTN_AUTOPLAY };
    static const char* const kNotes[] = { "音乐", "换肤", "排序", "托管" };
    // The positions are 0 because the bar frame receives these buttons below. Indexes 0 to 3 are
    // filled here and index 4 is kept for the screenshot button.
    for (std::size_t i = 0; i < std::size(kBarCommands); ++i)
        m_systemButtons[i]
            = CreateSceneButton(0, 0, GetButtonPicture(kBarCommands[i]), kBarCommands[i], kNotes[i], 100);
    CMJSceneButton* shot = MakeEngineObject<CMJSceneButton>();
    if (shot->Create(EV_BTN_SCREENSHOT, 0, 0, 30, 30, false) != 0) {
        // The screenshot button has no cell in the strip pictures, so it gets a solid face and a
        // written caption in place of an image.
        shot->SetSolidFace(kScreenshotFace, 0);
        shot->SetTextColor(kScreenshotText, 0);
        shot->SetCaption(8, 8, "截屏", 1);
        shot->SetBackColor(0);
        shot->SetTipText("截屏");
        shot->SetNote("截屏");
        m_systemButtons[4] = shot->GetControlId();
    }
    for (int place = 0; place < 5; ++place) {
        CEngineControl* control = GetObjectManager().FindControl(m_systemButtons[static_cast<std::size_t>(place)]);
        // A missing button leaves its place empty, and the others keep their own places, since the
        // place is the loop's counter and not a count of the buttons found.
        if (control == nullptr)
            continue;
        m_systemBar->OnButton(place, control);
        // Hover-hold and hover-move come back to the button: its note shows and hides.
        control->SetHandler(kInputHoverHold, kInputHoverHold, control->GetId());
        control->SetHandler(kInputHoverMove, kInputHoverMove, control->GetId());
    }

    CEntity* barEntity = m_systemBar->GetFrameEntity();
    CImageEntity* arrow = CreateImageEntity(kLayerTop, -100, -100, ImageId(IMG_BAR_ARROW), 0, 0, 0, 0, "", 0xFF00FF);
    m_systemBarArrow = arrow ? arrow->GetId() : 0;
    if (arrow != nullptr) {
        // The arrow lies 100 above the bar in drawing order, and the note panel of
        // CreateEffectObjects 50 above it, so the arrow stays over a note. Without a bar entity
        // the count starts from 0.
        arrow->SetZ((barEntity ? barEntity->GetZ() : 0) + 100);
        arrow->Refresh();
    }
}

// Redraws the one shared note panel with the given text beside the pointer and fades it in. It is
// reached from EV_SHOW_NOTE, and EV_HIDE_NOTE hides the same panel.
void CMJScene::ShowNote(const std::string& text)
{
    auto* note = static_cast<CCanvasEntity*>(FindEntity(m_notePanel));
    if (note == nullptr || note->GetKind() != ENTITY_PLANE)
        return;
    const PictureCell picture = GetPicture(ImageId(IMG_NOTE), 0);
    // The pointer is asked for in the coordinates of the note's own layer, because the panel is
    // moved in that layer.
    const POINT pointer = GetMousePosIn(note->GetLayer());
    // The panel is made dark before it is shown, so that the former text does not flash at the
    // former place; the fade at the end brings it up to 0.8.
    note->SetBrightness(0.0);
    ShowEntity(note, 1);
    MoveEntityTo(note, pointer.x, pointer.y - picture.height / 2);
    // The plane still holds the last note. Without clearing, a longer old text would show through
    // where the new drawing does not cover it.
    note->Clear();
    note->DrawPicture(0, 0, picture, picture.width, picture.height, 0.0, 1.0, 0xFF00FF);
    note->SetTextColor(0xFF0000);
    note->DrawText(picture.width / 4, picture.height / 4, text);
    note->Refresh();
    ApplyFade(note, 0.15, 0.8, 0, 0, 0, EventData(), 0, 0);
}

// Creates a plate plane for each position with its mark icons hung on it as children. The planes
// start at 0,0, and the icons are placed relative to that; DrawSeatPlate later moves the plane to
// its seat and the links carry the icons along.
void CMJScene::CreateSeatPlates()
{
    const bool compact = Context().IsSmallScreen() != 0;
    for (int position = 0; position < kPositions; ++position) {
        SeatPlateObjects& plate = m_plates[static_cast<std::size_t>(position)];
        // The record is emptied first, so that a plane or an icon that cannot be made leaves id 0
        // and no ids or marks of earlier objects.
        plate = SeatPlateObjects {};
        CCanvasEntity* plane = CreatePlane(kLayerTable, 0, 0, kPlateWidth, kPlateHeight, 0xFF00FF, "");
        if (plane == nullptr)
            continue;
        plane->SetZ(2000);
        plate.nPlane = plane->GetId();
        // The offsets below count from the plate's corner, and its middle is at +100, +25. The
        // first icon thus lies 90 from the middle (103 on a small screen) and the others 130: for
        // position 0, 25 + 65 = 90 upwards and 25 + 105 = 130.
        const POINT corner = plane->GetTopLeft();
        POINT first {}, rest {};
        switch (position) {
        case 0:
            first = { corner.x + 100, corner.y + (compact ? -78 : -65) };
            rest = { corner.x + 100, corner.y - 105 };
            break;
        case 2:
            first = { corner.x + 100, corner.y + (compact ? 128 : 115) };
            rest = { corner.x + 100, corner.y + 155 };
            break;
        default:
            first = { corner.x + (compact ? -3 : 10), corner.y + 25 };
            rest = { corner.x - 30, corner.y + 25 };
            break;
        }
        for (int i = 0; i < kSeatMarks; ++i) {
            // Icons after the first share one point.
            const POINT at = i == 0 ? first : rest;
            CImageEntity* icon = CreateImageEntity(
                kLayerTable, at.x, at.y, ImageId(IMG_BUFF), 0, 0, kSeatIconSize, kSeatIconSize, "", 0xFF00FF);
            if (icon == nullptr)
                continue;
            icon->SetZ(2001);
            plate.nIcons[static_cast<std::size_t>(i)] = icon->GetId();
            // The links pass on position, drawing order and refresh but not the angle. That is why
            // the icon points above are already chosen for the turned plates of positions 0 and 2.
            AddChildEntity(plane, icon, LINK_POSITION | LINK_Z | LINK_REFRESH);
        }
        if (position == 0)
            plane->SetAngle(270.0);
        else if (position == 2)
            plane->SetAngle(90.0);
    }
    m_seatIconImage = ImageId(IMG_BUFF);
}

namespace {

// The name as plain text: one character at a time, so that nothing in it is
// read as mark-up; single-byte characters take half the size, others the size.
void DrawPlainName(CCanvasEntity& plane, int x, int y, const char* name, int size)
{
    // The name must end in a zero byte; DrawSeatPlate makes sure of that before calling.
    const std::size_t length = std::strlen(name);
    for (std::size_t i = 0; i < length;) {
        // A byte from 0x81 up opens a two-byte character, provided another byte follows. A lone
        // one at the end counts as a single byte, so the view passed on does not reach past the
        // name.
        const bool wide = static_cast<unsigned char>(name[i]) >= 0x81 && i + 1 < length;
        const std::size_t n = wide ? 2 : 1;
        // Control characters are not drawn, yet the position still moves on, which keeps the width
        // equal to what DrawSeatPlate reckoned from the byte count.
        if (static_cast<unsigned char>(name[i]) >= 0x20)
            plane.DrawText(x, y, std::string_view(name + i, n));
        x += wide ? size : size / 2;
        i += n;
    }
}

} // namespace

// Draws a plate anew from the seat's record, puts it beside the hand, refreshes its marks and
// shows it. Without labels the plate is blank but is still placed.
void CMJScene::DrawSeatPlate(int position)
{
    if (position < 0 || position >= kPositions)
        return;
    SeatPlateObjects& plate = m_plates[static_cast<std::size_t>(position)];
    auto* plane = static_cast<CCanvasEntity*>(FindEntity(plate.nPlane));
    if (plane == nullptr || plane->GetKind() != ENTITY_PLANE)
        return;
    plane->Clear();
    const CSeatLabels* labels = Context().GetSeatLabels();
    if (labels != nullptr) {
        const SeatPlate& record = labels->Plate(position);
        // One byte longer than the field and filled with zeros, so a name that uses the whole
        // field still ends properly.
        char name[sizeof record.szName + 1] = {};
        std::memcpy(name, record.szName, sizeof record.szName);
        // The plate writes with the scene's shared text size.
        const int size = GetFontSize();
        plane->SetFont(size, 400, "宋体");
        plane->SetTextColor(record.bHighlight != 0 ? 0x00FFFF : 0xFFFFFF);
        const int length = static_cast<int>(std::strlen(name));
        // A byte takes half the size, so the text is size * length / 2 wide and starts half of
        // that left of the middle. With size 16 and three wide characters, 6 bytes, it is 48 wide
        // and starts at x = 76, y = 17.
        DrawPlainName(*plane, 100 - size * length / 4, 25 - size / 2, name, size);
    }
    RECT hand {};
    // When the hand has no rectangle the plate stays where it was.
    if (GetHandRect(position, hand)) {
        const bool compact = Context().IsSmallScreen() != 0;
        const LONG midX = (hand.left + hand.right) / 2, midY = (hand.top + hand.bottom) / 2;
        POINT centre {};
        switch (position) {
        case 0:
            // On a small screen the plate lies 5 beyond the side where GetReadyMarkPoint puts its
            // mark; otherwise it lies 25 beyond the opposite side. For a hand from x 40 to 100 at
            // position 0 that gives 105 or 15.
            centre = compact ? POINT { hand.right + 5, midY } : POINT { hand.left - 25, midY };
            break;
        case 1:
            centre = compact ? POINT { midX, hand.bottom + 5 } : POINT { midX, hand.top - 25 };
            break;
        case 2:
            centre = compact ? POINT { hand.left - 5, midY } : POINT { hand.right + 25, midY };
            break;
        default:
            centre = compact ? POINT { midX, hand.top - 5 } : POINT { midX, hand.bottom + 25 };
            break;
        }
        MoveEntityTo(plane, centre.x, centre.y);
    }
    RefreshSeatMarks(position);
    ShowEntity(plane, 1);
}

void CMJScene::AddSeatMark(int position, std::int32_t kind)
{
    if (position < 0 || position >= kPositions)
        return;
    // A new mark takes the last place, replacing whatever stood there, and the refresh then runs
    // KeepAbove over the array before reading it.
    m_plates[static_cast<std::size_t>(position)].nMarks.back() = kind;
    RefreshSeatMarks(position);
}

// Returns 0 for a bad position, 2 when the seat has no mark and 1 when it has one, even if no icon
// could be placed for want of dice.
int CMJScene::RefreshSeatMarks(int position)
{
    if (position < 0 || position >= kPositions)
        return 0;
    SeatPlateObjects& plate = m_plates[static_cast<std::size_t>(position)];
    KeepAbove(plate.nMarks.data(), kSeatMarks, 0);
    // The icons are hidden before anything is decided, so a mark that is gone does not leave its
    // picture behind.
    for (const LONG id : plate.nIcons) {
        if (CEntity* icon = FindEntity(id))
            ShowEntity(icon, 0);
    }
    if (plate.nMarks[0] == 0)
        return 2;
    const CMJGameDesc* desc = GetTableDesc();
    // The words start at 0, so a missing table description reads as no dice and fails the test
    // below.
    std::int32_t dice[CMJGameDesc::kDiceWords] = {};
    if (desc != nullptr)
        desc->GetDice(dice);
    if (dice[0] > 0 && dice[1] > 0)
        PlaceSeatIcon(position, dice[0], dice[1]);
    return 1;
}

// Gives the point 35 beyond the middle of one side of the hand. For position 0 with a hand from
// 200 to 260 across and 100 to 500 down it is 295, 300.
POINT CMJScene::GetReadyMarkPoint(int position)
{
    RECT hand {};
    GetHandRect(position, hand);
    const LONG midX = (hand.left + hand.right) / 2, midY = (hand.top + hand.bottom) / 2;
    switch (position) {
    case 0:
        return POINT { hand.right + 35, midY };
    case 1:
        return POINT { midX, hand.bottom + 35 };
    case 2:
        return POINT { hand.left - 35, midY };
    default:
        return POINT { midX, hand.top - 35 };
    }
}

void CMJScene::CreateWindMarkers()
{
    for (int i = 0; i < 4; ++i) {
        CImageEntity* marker = CreateImageEntity(kLayerTable, -100, -100, ImageId(IMG_WINDS), i * kWindCellWidth, 0,
            kWindCellWidth, kWindCellHeight, "", 0xFF00FF);
        // A marker that could not be made is kept as id 0, so the remaining ones keep their index
        // and their wind.
        m_windMarkers[static_cast<std::size_t>(i)] = marker ? marker->GetId() : 0;
        if (marker != nullptr) {
            marker->SetZ(30);
            marker->SetBrightness(0.7);
        }
    }
}

// The first marker goes to the dealer and the following ones to the next lower positions, wrapping
// round: a dealer at 2 gives 2, 1, 0, 3. If the dealer's chair has no position, the markers stay
// as they are.
void CMJScene::PlaceWindMarkers()
{
    int position = ChairToPosition(GetDealerChair());
    if (position < 0)
        return;
    for (const LONG id : m_windMarkers) {
        if (CEntity* marker = FindEntity(id)) {
            const POINT at = GetReadyMarkPoint(position);
            MoveEntityTo(marker, at.x, at.y);
            ShowEntity(marker, 1);
        }
        // This step stands outside the test, so that a missing marker still uses up its position
        // and the later winds are not shifted.
        position = (position + kPositions - 1) % kPositions;
    }
}

void CMJScene::CreateEffectObjects()
{
    RECT centre {};
    GetTableCentreRect(centre);
    const PictureCell autoPlay = GetPicture(ImageId(IMG_AUTOPLAY), 0);
    // A picture that reports no size still gives a plane of 1 by 1. RecolourStep requires its
    // target to be a plane, which is why the mark is not an image entity.
    CCanvasEntity* mark = CreatePlane(kLayerTable, (centre.left + centre.right) / 2, (centre.top + centre.bottom) / 2,
        autoPlay.width > 0 ? autoPlay.width : 1, autoPlay.height > 0 ? autoPlay.height : 1, 0xFF00FF, "");
    m_autoPlayMark = mark ? mark->GetId() : 0;
    if (mark != nullptr) {
        mark->SetZ(5010);
        mark->DrawPicture(0, 0, autoPlay, autoPlay.width, autoPlay.height, 0.0, 1.0, 0xFF00FF);
        ApplyParams params;
        GetObjectManager().InitApplyParams(params, kBlinkMs, 0, EventData(), 0);
        m_autoPlayApply = CreateApply(mark->GetId(), params, &RecolourStep, 0, 0, 0, APPLY_LEVEL_GAME);
        GetObjectManager().MarkApplyLookOnly(m_autoPlayApply);
    }
    const PictureCell note = GetPicture(ImageId(IMG_NOTE), 0);
    const CEntity* bar = m_systemBar ? m_systemBar->GetFrameEntity() : nullptr;
    CCanvasEntity* panel = CreatePlane(
        kLayerTop, -100, -100, note.width > 0 ? note.width : 1, note.height > 0 ? note.height : 1, 0xFF00FF, "");
    m_notePanel = panel ? panel->GetId() : 0;
    if (panel != nullptr)
        panel->SetZ((bar ? bar->GetZ() : 0) + 50);
    CImageEntity* hand = CreateImageEntity(kLayerTable, -100, -100, ImageId(IMG_HAND), 0, 0, 0, 0, "", 0xFF00FF);
    m_handSprite = hand ? hand->GetId() : 0;
    if (hand != nullptr)
        hand->SetZ(3000);
    // One channel id serves the hand's sweep and its fade, which lets SortAnimated see whether
    // either is still running.
    m_handSpriteChain = NewEventId();
    // Sparks fly from the hand as it sweeps: the fifth picture of the strip.
    const ParticleParameter sparks { TileMetric(MET_LARGE_W), TileMetric(MET_LARGE_H), 30, 4, 0 };
    for (LONG& id : m_sparks) {
        CParticleEntity* emitter = CreateParticleEntity(
            kLayerTable, -100, -100, ImageId(IMG_SPARKS), 80, 0, 20, 20, 0, &SparkSpawn, &SparkUpdate, "");
        id = emitter ? emitter->GetId() : 0;
        if (emitter == nullptr)
            continue;
        // Emission starts at 0; SortAnimated sets the real amount before it starts the particles.
        emitter->SetEmission(0, 10, sparks);
        emitter->SetZ(2990);
        // Hung on the hand, the emitters follow its sweep without moves of their own.
        if (hand != nullptr)
            AddChildEntity(hand, emitter, LINK_POSITION | LINK_Z | LINK_REFRESH);
    }
}
