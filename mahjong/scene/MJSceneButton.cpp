#include "mahjong/scene/MJSceneButton.h"

#include "engine/objects/ObjectManager.h"

int CMJSceneButton::OnEvent(EngineEvent& event)
{
    CObjectManager* core = GetCore();
    if (event.type == kHoverHold) {
        // The scene reads the note while the event is handled; the text is the event's own copy.
        if (core != nullptr)
            core->PostEvent(kShowNoteEvent, EventData::MakeBlock<std::string>(m_note));
        return 1;
    }
    if (event.type == kHoverMove) {
        if (core != nullptr)
            core->PostEvent(kHideNoteEvent, EventData());
        return 1;
    }
    return CAdvancedButton::OnEvent(event);
}
