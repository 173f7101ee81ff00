// The one place that chooses the table: the player's display mode stands
// for one table kind, and the kind makes the game object's table display
// and the frame's table pane and says how the application treats that
// table. Mode 1 is the classic table; any other mode this client's own,
// drawn by the 2-D engine.
#pragma once

#include <cstdint>
#include <memory>

class CGameTableView;
class CMJTablePane;
class QWidget;
class CSeatLabels;
class CTableDisplay;
class TableDisplayMaker;
class CVariantScene;

namespace mjdisplay {

class TableKind {
public:
    virtual ~TableKind() = default;

    // The game object's table display.
    virtual std::unique_ptr<CTableDisplay> MakeDisplay(CVariantScene& scene) const = 0;
    // The frame's table pane, a child of the parent.
    virtual CMJTablePane* MakePane(QWidget* parent) const = 0;
    // The seat plates paint themselves onto the table view (else the game draws them).
    virtual bool PaintsSeatPlatesOnView() const = 0;
    // A game runs while the table view's game timer does, as the framework
    // counts it; else while the game object says it plays.
    virtual bool RunsGameOnViewTimer() const = 0;
    // The table rebuilt from the records after a resynchronisation.
    virtual void RebuildTable(CVariantScene& game, CSeatLabels* labels, CGameTableView* view) const = 0;
};

const TableKind& TableKindFor(std::int32_t displayMode);

// The maker that hands a game object the display of its mode's table kind.
const TableDisplayMaker& TableDisplays();

} // namespace mjdisplay
