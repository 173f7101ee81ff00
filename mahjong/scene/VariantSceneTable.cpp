// The game object's layout hooks handed to the table's layout: the hand
// areas, the wall and the hands built at a table reset and drawn, the deal,
// the own tiles' drag, and the stake in the centre.
#include "engine/scene/CanvasEntity.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/VariantScene.h"

using namespace mjscene;

bool CVariantScene::GetHandRect(int position, RECT& rect)
{
    if (position < 0 || position >= kPositions) {
        rect = RECT {};
        return false;
    }
    rect = m_table.Layout().GetHandRect(position);
    return true;
}

void CVariantScene::ResetTable()
{
    CMJScene::ResetTable();
    m_table.Wall().BuildWall();
    m_table.Wall().SetWallPresent(1);
    m_table.Hands().InitHands();
    m_table.Discards().InitDiscards();
    m_table.Discards().ClearThrownTiles();
    m_table.Flowers().InitFlowers();
}

LONG CVariantScene::GetTileY()
{
    return m_table.Hands().GetTileY(1);
}

int CVariantScene::HitTestHandColumn(LONG x)
{
    // Any height inside the row finds the column; the standing tiles' own will do.
    return m_table.Hands().HitTestHandColumn(x, m_table.Hands().Record(kOwnPosition, 1).y);
}

void CVariantScene::ShowStake()
{
    if (ShowsWindMarkers() != 0)
        PlaceWindMarkers();
    AddSeatMark(ChairToPosition(GetDealerChair()), 1);
    SetFont(16, 400, "宋体");
    SetTextColor(0x0000FFFF);
    if (auto* plane = dynamic_cast<CCanvasEntity*>(FindEntity(CentrePlane())))
        plane->Clear();
    const CMJGameDesc* desc = GetTableDesc();
    m_table.Stake().Show(*this, desc != nullptr && desc->IsSilverStake() != 0,
        desc != nullptr ? desc->GetBaseSilver() : 0, m_table.Layout().GetStakeRect());
}
