/*
 * Carries out the scene's display calls for the classic table. Drawing, dealing and timers go to
 * the classic table through Table(), which makes it when needed. Button calls go through View(),
 * which never makes it, and they are dropped while there is no view. ThrowDice, MoveClockHand and
 * ShowWinner also call back into the scene, so the scene must outlive this display.
 */
#include "mahjong/display/ClassicTableDisplay.h"

#include "mahjong/classic/ClassicTable.h"
#include "mahjong/classic/ClassicViewHost.h"
#include "mahjong/scene/VariantScene.h"

using namespace mjscene;

namespace {

constexpr std::int32_t kCountdownAfterDeal = 20;

} // namespace

CClassicTableDisplay::CClassicTableDisplay(CVariantScene& scene)
    : m_scene(scene)
{
}

CClassicTableDisplay::~CClassicTableDisplay() = default;

// The game object's classic table, for the classic view, is the classic
// display's: it is answered here, beside that display.
CClassicTable* CVariantScene::ClassicTable()
{
    // In another display mode the cast gives null, so callers have to be ready for a null table.
    auto* classic = dynamic_cast<CClassicTableDisplay*>(&Display());
    return classic != nullptr ? &classic->Table() : nullptr;
}

CClassicTable& CClassicTableDisplay::Table()
{
    // Made once and kept until the display is destroyed, so the reference returned stays valid
    // that long.
    if (!m_table) {
        CSceneTable& table = m_scene.Table();
        m_table = std::make_unique<CClassicTable>(table, table.Wall(), table.Hands(), table.Discards(), table.Flowers(),
            table.Melds(), m_scene.StateBlock(), m_scene.Context());
    }
    return *m_table;
}

void CClassicTableDisplay::RefreshWall()
{
    Table().RefreshWall();
}

void CClassicTableDisplay::RefreshHand(int position)
{
    Table().RefreshHand(position);
}

void CClassicTableDisplay::RefreshDiscards(int position)
{
    Table().RefreshDiscards(position);
}

void CClassicTableDisplay::RefreshFlowers(int position)
{
    Table().RefreshFlowers(position);
}

void CClassicTableDisplay::RefreshThrownTile(int position)
{
    Table().RefreshThrownTile(position);
}

void CClassicTableDisplay::DrawClock()
{
    Table().DrawClock();
}

void CClassicTableDisplay::MoveClockHand(std::int32_t /*from*/, std::int32_t /*to*/)
{
    // Both clock positions are ignored, since nothing moves between them; the scene simply draws
    // the clock again.
    m_scene.DrawClock();
}

void CClassicTableDisplay::SetOwnHandFromRecord(int flag)
{
    Table().Geometry().SetOwnHandFromRecord(flag);
}

void CClassicTableDisplay::SetHandFromList(int position, const TileList& list)
{
    Table().Geometry().SetHandFromList(position, list);
}

void CClassicTableDisplay::ThrowDice()
{
    // The roll blocks, so the steps that end a deal can follow directly. Their order matters: the
    // hand is sorted before it is refreshed, and the countdown is set to 20 before the clock is
    // drawn, so that the drawing finds the new value.
    Table().ThrowDice();
    m_scene.StartDeal();
    m_scene.SortAnimated();
    m_scene.RefreshHand(kOwnPosition);
    m_scene.ResetOperationBar();
    m_scene.StartClock();
    m_scene.SetCountdown(kCountdownAfterDeal);
    m_scene.DrawClock();
    Table().RefreshScorePanel();
}

void CClassicTableDisplay::DealTiles()
{
    Table().DealTiles();
}

void CClassicTableDisplay::ZoomIndicatorAtStart()
{
    Table().ZoomIndicatorAtStart();
}

void CClassicTableDisplay::ShowJokerAnimation()
{
    Table().ShowJokerAnimation();
}

void CClassicTableDisplay::ShowWinner(int position)
{
    // The winner's thrown record is borrowed for the picture. Both flags are set before the
    // refresh so that it finds them in the record.
    TileRecord& thrown = m_scene.Thrown(position);
    thrown.bPresent = 1;
    thrown.bHu = 1;
    m_scene.RefreshThrownTile(position);
}

ClassicViewHost* CClassicTableDisplay::View() const
{
    // A view paints the table only once it has asked for it, so a table not
    // yet made has no view (and is not made for the buttons' sake).
    return m_table ? m_table->View() : nullptr;
}

void CClassicTableDisplay::SetOperationButton(int number, int enable)
{
    if (ClassicViewHost* view = View())
        view->SetOperationButton(number, enable);
}

void CClassicTableDisplay::ShowOperationBar(int show)
{
    if (ClassicViewHost* view = View())
        view->ShowOperationBar(show);
}

void CClassicTableDisplay::LayoutButtons()
{
    if (ClassicViewHost* view = View())
        view->LayoutButtonsForSize();
}

bool CClassicTableDisplay::OnTimer(UINT id)
{
    return Table().OnTimer(id);
}
