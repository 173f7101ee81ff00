// CVariantScene's table display: the engine table until the classic display
// mode is declared, then the classic table drawn into the classic view. The
// game object's layout, refresh, clock and deal hooks hand over to it.
#include "mahjong/display/ClassicTableDisplay.h"
#include "mahjong/display/EngineTableDisplay.h"
#include "mahjong/scene/VariantScene.h"

void CVariantScene::OnDisplayModeDeclared()
{
    // The display stays while its mode does: the classic view holds its table.
    const bool classic = IsClassicMode();
    if (classic == (dynamic_cast<CClassicTableDisplay*>(m_display.get()) != nullptr))
        return;
    if (classic)
        m_display = std::make_unique<CClassicTableDisplay>(*this);
    else
        m_display = std::make_unique<CEngineTableDisplay>(*this);
}

CClassicTable* CVariantScene::ClassicTable()
{
    auto* classic = dynamic_cast<CClassicTableDisplay*>(m_display.get());
    return classic != nullptr ? &classic->Table() : nullptr;
}

void CVariantScene::LayoutWall()
{
    m_display->RefreshWall();
}

void CVariantScene::RefreshHand(int position)
{
    m_display->RefreshHand(position);
}

void CVariantScene::LayoutDiscards(int position)
{
    m_display->RefreshDiscards(position);
}

void CVariantScene::LayoutFlowers(int position)
{
    m_display->RefreshFlowers(position);
}

void CVariantScene::RefreshThrownTile(int position)
{
    m_display->RefreshThrownTile(position);
}

void CVariantScene::DrawClock()
{
    m_display->DrawClock();
}

void CVariantScene::StartDeal()
{
    m_display->DealTiles();
}
