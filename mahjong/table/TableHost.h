// CTableHost: what the table's drawing (the wall, the hands, the stake)
// needs of the game object that owns it: the engine, the table description,
// who sits where, the layout, and the game object's pools of tile entities
// and tile controls with their bindings. The game object implements it; the
// table's parts keep their records themselves.
#pragma once

#include "mahjong/table/SeatPositions.h"
#include "mahjong/table/TableLayout.h"
#include "mahjong/table/TileHelpers.h"
#include "mahjong/table/TileRecord.h"
#include "platform/base/Win32Types.h"

#include <cstdint>
#include <span>

class CEngineControl;
class CGameBase;
class CMJGameDesc;

class CTableHost {
public:
    virtual ~CTableHost() = default;

    virtual CGameBase& TableGame() = 0;
    virtual const CMJGameDesc& TableDesc() const = 0;
    // The own chair and the player count.
    virtual CSeatPositions Seats() const = 0;
    virtual const CTableLayout& Layout() const = 0;
    virtual bool IsLookerOn() const = 0;
    virtual std::uint32_t RuleOptions() const = 0;
    // The deck's tiles, 136 here.
    virtual int TileCount() const { return kDeckTiles; }

    // ---- The pool of tile entities and tile controls. ----

    // Releases every binding whose record no longer matches it.
    virtual void ValidateBindings() = 0;
    // The lowest free binding 1-336, or 0 (the pool has logged it).
    virtual int FindFreeEntity() = 0;
    // Null for an index outside the pool.
    virtual TileBinding* GetBinding(int index) = 0;
    // The lowest free tile control 1-31, or 0.
    virtual int FindFreeControl() = 0;
    virtual CEngineControl* GetTileControl(int index) = 0;
    // Maps the control's mouse events to the tile events of the turn.
    virtual void BindTileControl(int binding) = 0;
    // BindTileControl again for every control in use (not for a looker-on).
    virtual void RebindAllControls() = 0;

    // ---- What the hands ask of the rest of the game object. ----

    virtual void PlayAppSound(int soundId, int flags) = 0;
    // The operation buttons on or off.
    virtual void SetAllOperationButtons(int on) = 0;
    // The candidate tiles of the pending chi.
    virtual std::span<const std::int32_t> ChiCandidates() const = 0;
    // The pointer in the table view's client coordinates.
    virtual POINT CursorInView() const = 0;
    virtual void ReleaseMouseCapture() = 0;

    TileContext Tiles() const;
};
