#include "engine/input/MsgBoxButton.h"

#include "engine/events/EventTypes.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scene/CanvasEntity.h"

int CMsgBoxButton::Create(
    LONG target, LONG command, EventData data, LONG x, LONG y, LONG width, LONG height, bool shown)
{
    CCanvasEntity* face = CreateCanvasFace(x, y, width, height, kNoColour, "", true);
    if (face == nullptr)
        return 0;
    SetFaceCanvas(face);
    face->SetBackColor(GetLook().backColour);
    if (shown)
        face->Show();
    face->Refresh();
    ResetLook();
    Bind(face);
    SetClickEntry(HandlerEntry { command, std::move(data), target });
    return ShowState(0);
}

int CMsgBoxButton::OnEvent(EngineEvent& event)
{
    if (event.type != EV_CLICK)
        return CAdvancedButton::OnEvent(event);
    // Once closing, the box goes with the first click only.
    if (m_closing || GetCore() == nullptr)
        return 1;
    m_closing = true;
    // Destroying the box at once would delete this very button (its face is
    // the box's child, its control goes with the face) while it still runs:
    // the destruction is queued, by id, and everything it needs is taken now,
    // because the click's receiver may change the scene.
    CObjectManager* core = GetCore();
    const CCanvasEntity* face = GetFaceCanvas();
    LONG doomed = face != nullptr ? face->GetId() : 0;
    if (m_closeBox != 0 && face != nullptr && face->GetParent() != nullptr)
        doomed = face->GetParent()->GetId();
    PostClickEntry();
    if (doomed != 0)
        core->PostEvent(SYS_DESTROY_ENTITY, EventData::FromNumber(doomed));
    return 1;
}
