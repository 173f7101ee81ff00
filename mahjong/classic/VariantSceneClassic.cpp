// CVariantScene in the classic display mode: the table is drawn into the
// classic view by the classic table, so the game object's layout, refresh,
// clock, dice and deal hooks hand over to it; in the other mode they
// stay on the engine.
#include "mahjong/classic/ClassicTable.h"
#include "mahjong/game/VariantScene.h"

CClassicTable* CVariantScene::ClassicTable()
{
    if (!IsClassicMode())
        return nullptr;
    if (!m_classic)
        m_classic = std::make_unique<CClassicTable>(m_table, m_table.Wall(), m_table.Hands(), m_table.Discards(),
            m_table.Flowers(), m_table.Melds(), StateBlock(), Context());
    return m_classic.get();
}

void CVariantScene::LayoutWall()
{
    if (CClassicTable* classic = ClassicTable())
        classic->RefreshWall();
    else
        m_table.Wall().RefreshWall();
}

void CVariantScene::RefreshHand(int position)
{
    if (CClassicTable* classic = ClassicTable())
        classic->RefreshHand(position);
    else
        m_table.Hands().RefreshHand(position);
}

void CVariantScene::LayoutDiscards(int position)
{
    if (CClassicTable* classic = ClassicTable())
        classic->RefreshDiscards(position);
    else
        m_table.Discards().RefreshDiscards(position);
}

void CVariantScene::LayoutFlowers(int position)
{
    if (CClassicTable* classic = ClassicTable())
        classic->RefreshFlowers(position);
    else
        m_table.Flowers().RefreshFlowers(position);
}

void CVariantScene::RefreshThrownTile(int position)
{
    if (CClassicTable* classic = ClassicTable())
        classic->RefreshThrownTile(position);
    else
        m_table.Discards().RefreshThrownTile(position);
}

void CVariantScene::DrawClock()
{
    if (CClassicTable* classic = ClassicTable())
        classic->DrawClock();
    else
        CMJScene::DrawClock();
}

void CVariantScene::StartDeal()
{
    if (CClassicTable* classic = ClassicTable())
        classic->DealTiles();
    else
        m_table.Wall().DealTiles(m_table.Hands());
}
