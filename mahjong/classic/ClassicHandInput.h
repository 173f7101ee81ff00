// CClassicHandInput: what the classic table view's mouse means for the own
// hand. Hovering lifts the tile under the pointer (one click sound per
// change), a left click on an own tile throws it, or picks it for a chi
// or a gang the player opened, the right button drags a lifted tile to
// another place in the row, and a click on the joker indicator shows it
// enlarged for a second. A looker-on's mouse changes nothing but that
// enlargement. Coordinates are the view's client pixels; a rectangle holds
// its left and top edges only.
#pragma once

#include "mahjong/table/SceneRecords.h"
#include "platform/base/Win32Types.h"

#include <functional>
#include <span>

class CVariantScene;
class ClassicTableOps;

class CClassicHandInput {
public:
    static constexpr int kOwn = mjtable::kOwnPosition;
    static constexpr int kHandSlots = mjtable::kHandSlots;
    static constexpr int kStandingSlots = mjtable::kStandingSlots;
    static constexpr LONG kTileWidth = 42;
    static constexpr LONG kColumnHeight = 70;
    static constexpr UINT TIMER_ZOOM = 3;
    static constexpr UINT kZoomClickMs = 1000;
    // The key flags of a mouse message.
    static constexpr UINT MK_LBUTTON = 0x0001;
    static constexpr UINT MK_RBUTTON = 0x0002;
    // The cursor modes the entry points answer.
    enum Cursor : int { kArrow = 0, kHand = 1, kDrag = 2 };

    // Captures (true) or releases the mouse on the view.
    using Capture = std::function<void(bool)>;
    // Where the pointer is in the view's client pixels.
    using CursorReader = std::function<POINT()>;

    CClassicHandInput(CVariantScene& scene, ClassicTableOps& table, Capture capture = {}, CursorReader cursor = {});

    int OnHandMouseMove(UINT flags, LONG x, LONG y);
    int OnHandLeftDown(UINT flags, LONG x, LONG y);
    int OnHandRightDown(UINT flags, LONG x, LONG y);
    // The right button's release: a running drag drops at the column under
    // the pointer; the capture is released whatever happened.
    int FinishDragAt(UINT flags, LONG x, LONG y);
    // A running drag finished where the pointer stands; false when none ran.
    bool FinishDragAtCursor();

    // The own slot under the point of the view, or -1.
    int HitTestOwnHand(LONG x, LONG y);
    // The first own slot 0-17 present, standing and not locked whose tile
    // area (x, y)-(x + 42, y + 70) holds the point relative to the hand's area.
    int HitTestHandTile(LONG x, LONG y) const;
    // The first own slot 0-17 present and standing whose column x-(x + 42),
    // 0-70 holds the point relative to the hand's area, or -1.
    int HitTestHandColumn(LONG x, LONG y) const;
    // The first slot 0-13 of the position that is present and raised, or -1.
    int GetChosenSlot(int position) const;
    // The dragged tile put down before the target slot (-1: behind the row's last tile).
    void DropDraggedTile(int target);
    // Only the tiles of which the hand holds a gang candidate stay free.
    void MarkGangCandidates();

    // The chi button pressed: the claim time starts again, as it does at the server.
    void StartChiChoice();

private:
    static bool Contains(const RECT& rect, LONG x, LONG y);
    // A raised own tile lowered, redrawn and the sound played; false when none was raised.
    bool LowerRaisedTile();
    void PlaceSound();
    // The first present standing slot whose column holds the x relative to the hand's area, or -1.
    int ColumnUnder(LONG x) const;
    // The slot chosen or no longer, the hand redrawn; how many are chosen, their ids into the list.
    int ToggleChosen(int slot, std::span<std::int32_t, mjscene::kHandPlaces> chosen);
    void ChooseForChi(int slot);
    void ChooseForGang(int slot);

    CVariantScene& m_scene;
    ClassicTableOps& m_table;
    Capture m_capture;
    CursorReader m_cursor;
};
