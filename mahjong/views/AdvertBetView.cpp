#include "mahjong/views/AdvertBetView.h"

#include "client/app/FrameMessages.h"
#include "mahjong/views/MJPaneBackground.h"

#include <memory>

CAdvertBetView::CAdvertBetView(QWidget* parent)
    : CGameFormView(kTemplateId, parent)
{
}

LRESULT CAdvertBetView::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_TABLE_ENTERED) {
        const std::unique_ptr<std::string> address(reinterpret_cast<std::string*>(wParam));
        if (address)
            m_advertUrl = *address;
    }
    return 0;
}

void CAdvertBetView::paintEvent(QPaintEvent*)
{
    FillWithPaneBackColor(*this);
}
