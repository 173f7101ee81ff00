/*
 * Ties an entity, an owner object and a table of 30 handler entries together. SetOwner changes
 * both sides of the owner link, and each side's destructor goes through it, so neither keeps a
 * pointer to a dead object. GetHandler looks entries up, while Enable reports to the owner through
 * SendToOwner. The entity is only pointed to; the table and the buffer are owned.
 */
#include "engine/objects/EngineControl.h"

#include "engine/events/EventTypes.h"
#include "engine/objects/EngineObject.h"
#include "engine/scene/Entity.h"

#include <algorithm>

CEngineControl::CEngineControl(LONG id)
    : m_id(id)
{
}

CEngineControl::~CEngineControl()
{
    // Clears the owner's pointer to this control; the owner itself is not deleted here.
    SetOwner(nullptr);
}

void CEngineControl::SetOwner(CEngineObject* owner)
{
    if (m_owner == owner)
        return;
    if (m_owner != nullptr && m_owner->m_control == this)
        m_owner->m_control = nullptr;
    m_owner = owner;
    if (owner != nullptr) {
        // The control the owner had until now loses its owner, or it would still send events to
        // it.
        if (owner->m_control != nullptr && owner->m_control != this)
            owner->m_control->m_owner = nullptr;
        owner->m_control = this;
    }
}

void CEngineControl::SetEntityHitTest(int flag) const
{
    if (m_entity != nullptr)
        m_entity->SetHitTest(flag);
}

LONG CEngineControl::SetHandler(int n, LONG command, LONG target, EventData data)
{
    if (!IsHandlerNumber(n))
        return 0;
    // The table is made on the first call, even one that only clears an entry.
    if (!m_handlers)
        m_handlers = std::make_unique<std::array<HandlerEntry, kHandlerCount>>();
    HandlerEntry& entry = (*m_handlers)[static_cast<std::size_t>(n)];
    const LONG previous = entry.command;
    entry = HandlerEntry { command, std::move(data), target };
    // Any entry but 0 makes the face hit-testable, even one being cleared:
    // a control whose entries are cleared one by one (a looker-on's tile, a
    // disabled button) still stops the pointer. Only clearing entry 0 of an
    // empty table lets the pointer through.
    if (n != 0) {
        if (m_entity != nullptr && !m_entity->IsHitTestable())
            SetEntityHitTest(1);
    } else if (!HasHandlers()) {
        SetEntityHitTest(0);
    }
    return previous;
}

LONG CEngineControl::SetHandlerOffset(int n, LONG base, LONG target, EventData data)
{
    // With n 2 and base 35, entry 2 gets command 37.
    return SetHandler(n, n + base, target, std::move(data));
}

const HandlerEntry* CEngineControl::GetHandler(int n) const
{
    // A disabled control keeps its entries but hides them here, so enabling it again brings them
    // back.
    if (m_enabled == 0 || !m_handlers || !IsHandlerNumber(n))
        return nullptr;
    const HandlerEntry& entry = (*m_handlers)[static_cast<std::size_t>(n)];
    return entry.command != 0 ? &entry : nullptr;
}

int CEngineControl::HasHandlers() const
{
    if (!m_handlers)
        return 0;
    return std::any_of(m_handlers->begin(), m_handlers->end(), [](const HandlerEntry& e) { return e.command != 0; })
        ? 1
        : 0;
}

int CEngineControl::IsEntityHitTestable() const
{
    return m_entity != nullptr && m_entity->IsHitTestable() ? 1 : 0;
}

int CEngineControl::IsEnabled() const
{
    return m_enabled != 0 && m_handlers && (*m_handlers)[EV_CLICK].command != 0 ? 1 : 0;
}

void CEngineControl::Enable(int flag)
{
    // Stored before the owner is told, so that GetEnabledFlag already answers the new state.
    m_enabled = flag;
    SendToOwner(flag != 0 ? EV_ENABLE : EV_DISABLE, EventData {});
}

int CEngineControl::SendToOwner(LONG type, EventData data)
{
    if (m_owner == nullptr)
        return 0;
    EngineEvent event { type, std::move(data), 0 };
    return m_owner->OnEvent(event);
}

void CEngineControl::Reset()
{
    m_id = 0;
    m_parentControl = 0;
    m_entityId = 0;
    m_bindingFlags = 0;
    if (m_entity != nullptr) {
        m_entity->SetHitTest(0);
        m_entity->SetBoundControl(0);
        m_entity = nullptr;
    }
    m_ownedBuffer.reset();
}

void CEngineControl::SetOwnedBuffer(std::unique_ptr<std::byte[]> buffer)
{
    // A buffer held before is freed by this move.
    m_ownedBuffer = std::move(buffer);
    m_bindingFlags |= BIND_OWNS_BUFFER;
}
