// CVariantScene's table display: the engine table until the classic display
// mode is declared, then the classic table drawn into the classic view; the
// displays are made by the maker the game object was handed. The game
// object's layout, refresh, clock, deal and button hooks hand over to it.
#include "mahjong/scene/TableDisplay.h"
#include "mahjong/scene/VariantScene.h"

void CVariantScene::OnDisplayModeDeclared()
{
    // The display stays while its mode does: the classic view holds its table.
    if (GetDisplayMode() == m_displayMadeFor)
        return;
    m_display = m_displays.MakeDisplay(GetDisplayMode(), *this);
    m_displayMadeFor = GetDisplayMode();
}

bool CVariantScene::SortsOwnRowAtOnce() const
{
    return m_display->SortsOwnRowAtOnce();
}

bool CVariantScene::LaysOutInViewPixels() const
{
    return m_display->LaysOutInViewPixels();
}

void CVariantScene::SetOperationButton(int number, int enable)
{
    m_display->SetOperationButton(number, enable);
}

void CVariantScene::ShowOperationBar(int show)
{
    m_display->ShowOperationBar(show);
}

void CVariantScene::LayoutButtons()
{
    m_display->LayoutButtons();
}

void CVariantScene::LayoutWall()
{
    m_display->RefreshWall();
}

void CVariantScene::RefreshHand(int position)
{
    if (position != kOwnPosition || m_drawingOwnHand) {
        m_display->RefreshHand(position);
        return;
    }
    m_drawingOwnHand = true;
    m_display->RefreshHand(position);
    m_drawingOwnHand = false;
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
