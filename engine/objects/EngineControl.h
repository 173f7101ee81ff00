// A control: what makes an entity answer input. The record ties together the
// entity that is hit-tested and drawn, the owner object that receives the
// control's targeted events, and the table of handler entries: input event n
// posts entry n. Records live in the object manager's control map.
#pragma once

#include "engine/objects/HandlerEntry.h"

#include <array>
#include <cstddef>
#include <memory>

class CEngineObject;
class CEntity;

// Binding flags.
inline constexpr LONG BIND_DESTROY_ENTITY = 0x10; // deleting the control destroys its entity
inline constexpr LONG BIND_OWNS_BUFFER = 0x20; // the control owns a buffer, freed with it
inline constexpr LONG BIND_DELETE_WITH_ENTITY = 0x80; // destroying the entity deletes the control
inline constexpr LONG BIND_ENGINE = BIND_DESTROY_ENTITY | BIND_DELETE_WITH_ENTITY; // the engine's own controls

inline constexpr int kHandlerCount = 30;
// Input events are mapped to the engine's default behaviours at this base.
inline constexpr LONG kDefaultBehaviourBase = 35;

class CEngineControl {
public:
    explicit CEngineControl(LONG id = 0);
    ~CEngineControl();
    CEngineControl(const CEngineControl&) = delete;
    CEngineControl& operator=(const CEngineControl&) = delete;

    static bool IsHandlerNumber(int n) { return n >= 0 && n < kHandlerCount; }

    // Entry n = {command, data, target}; answers the entry's previous command,
    // or 0 for a number outside 0-29 (nothing changes). A command on an input
    // entry makes the bound entity hit-testable; a table left without any
    // command makes it stop being hit-testable.
    LONG SetHandler(int n, LONG command, LONG target, EventData data = {});
    // SetHandler with command n + base.
    LONG SetHandlerOffset(int n, LONG base, LONG target, EventData data = {});
    // Entry n, or null when the control is disabled, has no table, n is
    // outside 0-29 or the entry has no command.
    const HandlerEntry* GetHandler(int n) const;
    int HasHandlers() const;
    int IsEntityHitTestable() const;
    // Enabled and with a click entry.
    int IsEnabled() const;
    bool GetEnabledFlag() const { return m_enabled != 0; }
    // Sets the flag and tells the owner at once (EV_ENABLE or EV_DISABLE).
    // The owner may delete this control while it is told.
    void Enable(int flag);
    // The owner's answer to {type, data, 0}; 0 without owner. The owner may
    // delete this control meanwhile: nothing of it is used after the call.
    int SendToOwner(LONG type, EventData data);
    // Clears id, parent, entity and binding flags (the entity stops being
    // hit-testable and loses its control) and frees the owned buffer; the
    // enabled flag, the table and the owner stay.
    void Reset();

    LONG GetId() const { return m_id; }
    LONG GetParentControl() const { return m_parentControl; }
    void SetParentControl(LONG parentId) { m_parentControl = parentId; }
    LONG GetBindingFlags() const { return m_bindingFlags; }
    void SetBindingFlags(LONG flags) { m_bindingFlags = flags; }
    LONG GetEntityId() const { return m_entityId; }
    CEntity* GetEntity() const { return m_entity; }
    void SetEntity(LONG entityId, CEntity* entity)
    {
        m_entityId = entityId;
        m_entity = entity;
    }
    CEngineObject* GetOwner() const { return m_owner; }
    // Makes the object this control's owner, and this control the object's
    // own control (a previous owner loses it).
    void SetOwner(CEngineObject* owner);
    // A buffer that goes with the control (binding flag BIND_OWNS_BUFFER is set).
    void SetOwnedBuffer(std::unique_ptr<std::byte[]> buffer);
    bool HasOwnedBuffer() const { return m_ownedBuffer != nullptr; }

private:
    void SetEntityHitTest(int flag) const;

    LONG m_bindingFlags = 0;
    LONG m_parentControl = 0;
    LONG m_enabled = 1;
    std::unique_ptr<std::array<HandlerEntry, kHandlerCount>> m_handlers;
    LONG m_id;
    LONG m_entityId = 0;
    CEntity* m_entity = nullptr;
    CEngineObject* m_owner = nullptr;
    std::unique_ptr<std::byte[]> m_ownedBuffer;
};
