// The main object's operations on the engine's own controls: button frames
// and message-box buttons made and registered, a frame's image buttons
// reset, an image control's back colour.
#include "engine/events/EventTypes.h"
#include "engine/input/MsgBoxButton.h"
#include "engine/objects/ButtonFrame.h"
#include "engine/objects/GameBase.h"
#include "engine/scene/ImageEntity.h"

namespace {

// The back colour a reset image button is drawn with.
constexpr DWORD kResetBackColour = 0;

} // namespace

BUTTONFRAME* CGameBase::CreateButtonFrame(LONG slotCount, const PictureList* skin)
{
    BUTTONFRAME* frame = m_objectManager.RegisterWithControl(std::make_unique<BUTTONFRAME>());
    frame->Init(slotCount, skin, 0);
    return frame;
}

CMsgBoxButton* CGameBase::CreateMsgBoxButton(
    LONG event, LONG target, LONG x, LONG y, LONG width, LONG height, int visible)
{
    CMsgBoxButton* button = m_objectManager.RegisterWithControl(std::make_unique<CMsgBoxButton>());
    if (button->Create(target, event, EventData {}, x, y, width, height, visible != 0) == 0
        || button->GetFace() == nullptr) {
        // A button without a face is nothing anybody could click.
        button->Unregister();
        return nullptr;
    }
    return button;
}

void CGameBase::ResetButtonGroup(BUTTONFRAME* frame)
{
    if (frame != nullptr)
        m_objectManager.PostEvent(SYS_RESET_BUTTON_GROUP, EventData::FromReference(frame));
}

int CGameBase::OnResetButtonGroup(EventData& data)
{
    // The data only names the frame, which may have gone since it was posted.
    BUTTONFRAME* frame = data.Reference<BUTTONFRAME>();
    for (int i = 0; frame != nullptr && m_objectManager.IsRegistered(frame) && i < frame->GetSlotCount(); ++i) {
        CEngineControl* control = frame->GetButton(i);
        CEntity* entity = control != nullptr ? control->GetEntity() : nullptr;
        if (entity == nullptr || entity->GetKind() != ENTITY_IMAGE)
            continue;
        static_cast<CImageEntity*>(entity)->SetBackColor(kResetBackColour);
        entity->Refresh();
        const LONG id = control->GetId();
        // Its owner hears of it at once and may change the scene meanwhile.
        control->Enable(1);
        control = m_objectManager.FindControl(id);
        if (control == nullptr)
            continue;
        if (const HandlerEntry* leave = control->GetHandler(EV_MOUSELEAVE))
            m_objectManager.PostHandlerEvent(*leave, POST_AT_ONCE);
    }
    return 0;
}

void CGameBase::BT_SetBackColor(CEngineControl* control, DWORD colour)
{
    if (control == nullptr) {
        WriteLog("BT_SetBackColor::error，控件不存在");
        return;
    }
    CEntity* entity = control->GetEntity();
    if (entity == nullptr) {
        WriteLog("BT_SetBackColor::error，控件未与实体绑定");
        return;
    }
    if (entity->GetKind() != ENTITY_IMAGE) {
        WriteLog("BT_SetBackColor::error,Object is not a BIT_SINGLE");
        return;
    }
    static_cast<CImageEntity*>(entity)->SetBackColor(colour);
    entity->Refresh();
}
