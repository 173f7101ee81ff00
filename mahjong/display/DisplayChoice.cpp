/*
 * Turns a display mode number into a kind object that supplies the matching display, pane and way
 * of rebuilding the table. TableKindFor is where the mode is compared, and the maker from
 * TableDisplays goes through it too, so pane and display agree as long as both are asked for with
 * the same mode. The kinds hold no data, so one constant object of each can serve every game.
 */
#include "mahjong/display/DisplayChoice.h"

#include "client/ui/GameTableView.h"
#include "client/ui/SeatLabels.h"
#include "foundation/DailyLog.h"
#include "mahjong/classic/MJGameTableView.h"
#include "mahjong/desc/DisplayModes.h"
#include "mahjong/display/ClassicTableDisplay.h"
#include "mahjong/display/EngineTableDisplay.h"
#include "mahjong/scene/TableDisplay.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/views/MJGameTableView2.h"

namespace mjdisplay {
namespace {

class EngineTableKind final : public TableKind {
public:
    std::unique_ptr<CTableDisplay> MakeDisplay(CVariantScene& scene) const override
    {
        return std::make_unique<CEngineTableDisplay>(scene);
    }
    CMJTablePane* MakePane(QWidget* parent) const override { return new CMJGameTableView2(parent); }
    bool PaintsSeatPlatesOnView() const override { return false; }
    bool RunsGameOnViewTimer() const override { return false; }
    void RebuildTable(CVariantScene& game, CSeatLabels* /*labels*/, CGameTableView* /*view*/) const override
    {
        // The table is emptied before the restore fills it, and the layout comes last because it
        // has to work on the restored tiles.
        game.ResetTable();
        game.RestoreTable();
        game.Relayout(CVariantScene::kRelayoutAfterRestore);
    }
};

class ClassicTableKind final : public TableKind {
public:
    std::unique_ptr<CTableDisplay> MakeDisplay(CVariantScene& scene) const override
    {
        return std::make_unique<CClassicTableDisplay>(scene);
    }
    CMJTablePane* MakePane(QWidget* parent) const override
    {
        WriteLog("CMJGameFrameWnd::OnCreateClient: the classic table view");
        return new CMJGameTableView(parent);
    }
    bool PaintsSeatPlatesOnView() const override { return true; }
    bool RunsGameOnViewTimer() const override { return true; }
    // The classic table's seat plates are drawn onto the view by the plates,
    // not by the game, and the view paints the rebuilt records itself: the
    // plates first, then the whole view; there is no engine layout to redo.
    void RebuildTable(CVariantScene& game, CSeatLabels* labels, CGameTableView* view) const override
    {
        if (labels != nullptr)
            labels->RefreshAll();
        game.RestoreTable();
        // Without a view the records are still restored; only the painting is left out.
        if (view != nullptr)
            view->Redraw();
    }
};

class KindDisplayMaker final : public TableDisplayMaker {
public:
    std::unique_ptr<CTableDisplay> MakeDisplay(std::int32_t displayMode, CVariantScene& scene) const override
    {
        return TableKindFor(displayMode).MakeDisplay(scene);
    }
};

} // namespace

const TableKind& TableKindFor(std::int32_t displayMode)
{
    // Local statics are made on the first call and live until the program ends, so callers may
    // keep the reference.
    static const ClassicTableKind classic;
    static const EngineTableKind engine;
    // Any mode other than the classic one gets the engine table, so an unknown number still yields
    // a usable kind.
    if (displayMode == mjdesc::kClassicDisplayMode)
        return classic;
    return engine;
}

const TableDisplayMaker& TableDisplays()
{
    static const KindDisplayMaker maker;
    return maker;
}

} // namespace mjdisplay
