// The common record of everything the engine draws: identity, display item
// on a screen layer, geometry, appearance, the bound control, and the
// children that follow this entity through the flags of their links.
#pragma once

#include "engine/core/DrawRecord.h"
#include "engine/scene/EntityScreen.h"

#include <memory>
#include <string_view>
#include <vector>

// Entity kinds.
inline constexpr LONG ENTITY_CONTAINER = 0;
inline constexpr LONG ENTITY_IMAGE = 1;
inline constexpr LONG ENTITY_TRACK = 16;
inline constexpr LONG ENTITY_FILL = 256;
inline constexpr LONG ENTITY_REGION = 512;
inline constexpr LONG ENTITY_LINK = 1024;
inline constexpr LONG ENTITY_PLANE = 4096;
inline constexpr LONG ENTITY_PARTICLE = 0x10000;

// Link flags: what a child follows of its parent.
inline constexpr LONG LINK_DESTROY = 0x1;
inline constexpr LONG LINK_ROTATION = 0x2;
inline constexpr LONG LINK_SHOW = 0x4;
inline constexpr LONG LINK_BRIGHTNESS = 0x8;
inline constexpr LONG LINK_HIT_TEST = 0x10;
inline constexpr LONG LINK_REFRESH = 0x20;
inline constexpr LONG LINK_SIZE = 0x40;
inline constexpr LONG LINK_GUARD = 0x100;
inline constexpr LONG LINK_HIDE_REMEMBER = 0x1000;
inline constexpr LONG LINK_HIDDEN_BY_PARENT = 0x2000;
inline constexpr LONG LINK_CLIP = 0x4000;
inline constexpr LONG LINK_Z = 0x8000;
inline constexpr LONG LINK_POSITION = 0x10000;

// Frees a kind's payload: (payload, payload size).
using PayloadFreeFunction = void (*)(void* payload, LONG payloadSize);

// The kind's data, owned by the entity.
struct KindData {
    LONG kind = 0;
    LONG sourceId = 0;
    LONG payloadSize = 0;
    LONG width = 0;
    LONG height = 0;
    void* payload = nullptr;
    LONG extra = 0;
};

class CEntity;

struct ChildLink {
    LONG childId = 0;
    DisplayItem childItem = 0;
    LONG flags = 0;
    CEntity* child = nullptr;
};

class CEntity {
public:
    // The default payload release: a block of payload size bytes from
    // new std::byte[], freed when the size is not 0.
    static void FreePayload(void* payload, LONG payloadSize);

    explicit CEntity(LONG kind = ENTITY_CONTAINER, PayloadFreeFunction freePayload = &CEntity::FreePayload);
    virtual ~CEntity();
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    // Registration, by the object manager and the kinds.
    void SetId(LONG id) { m_id = id; }
    void InitGeometry(std::string_view name, LONG x, LONG y, LONG width, LONG height, double angle, LONG z,
        bool visible, double brightness);
    // Takes ownership of the kind's data (the payload goes with it).
    void SetKindData(std::unique_ptr<KindData> data);
    DisplayItem AttachToLayer(EntityScreen* screen, int layer);
    void DetachFromLayer();
    bool IsOnLayer() const { return m_layer != -1; }
    // Unlinks parent and children, frees the kind data and leaves the layer.
    void Teardown();

    // Geometry.
    void MoveBy(LONG dx, LONG dy);
    void MoveTo(LONG x, LONG y);
    void RotateBy(double degrees);
    void SetAngle(double degrees);
    void RotateAround(LONG cx, LONG cy, double degrees);
    void RaiseBy(LONG dz);
    void SetZ(LONG z);
    void SizeBy(LONG dw, LONG dh);
    void SetSize(LONG width, LONG height);
    void ScaleBy(double sx, double sy);
    void SetClipRect(const RECT& clip);
    void SetDrawFlags(LONG flags);

    // Appearance.
    void Show();
    void Hide();
    void SetBrightness(double brightness);
    double GetBrightness() const { return m_brightness; }
    int SetHitTest(int flag);
    // Pushes the record to the screen; answers the child count (0 without a display item).
    LONG Refresh();

    // Queries.
    LONG GetId() const { return m_id; }
    LONG GetKind() const { return m_kind; }
    LONG GetX() const { return m_record.x; }
    LONG GetY() const { return m_record.y; }
    LONG GetZ() const { return m_record.z; }
    LONG GetWidth() const { return m_record.width; }
    LONG GetHeight() const { return m_record.height; }
    double GetAngle() const { return m_record.angle; }
    LONG GetLeft() const { return m_record.x - (m_record.width + 1) / 2; }
    LONG GetRight() const { return m_record.x + (m_record.width + 1) / 2; }
    LONG GetTop() const { return m_record.y - (m_record.height + 1) / 2; }
    LONG GetBottom() const { return m_record.y + (m_record.height + 1) / 2; }
    POINT GetTopLeft() const { return POINT { GetLeft(), GetTop() }; }
    DrawRecord GetDrawRecord() const { return m_record; }
    bool HasFlagPair() const { return m_record.HasFlagPair(); }
    bool IsVisible() const { return m_visible; }
    bool IsDirty() const { return m_dirty; }
    bool IsHitTestable() const { return m_hitTestable; }
    int GetLayer() const { return m_layer; }
    DisplayItem GetDisplayItem() const { return m_displayItem; }
    LONG GetBoundControl() const { return m_boundControl; }
    void SetBoundControl(LONG controlId) { m_boundControl = controlId; }
    EntityScreen* GetScreen() const { return m_screen; }
    CEntity* GetParent() const { return m_parent; }
    KindData* GetKindData() const { return m_kindData.get(); }
    bool HasKindData() const { return m_kindData != nullptr; }
    POINT ScreenToLayer(LONG x, LONG y) const;

    // Children.
    CEntity* GetChild(LONG n) const;
    LONG GetChildCount() const { return static_cast<LONG>(m_children.size()); }
    LONG GetChildCapacity() const { return static_cast<LONG>(m_childCapacity); }
    const std::vector<ChildLink>& GetChildLinks() const { return m_children; }
    LONG AddChild(CEntity* child, LONG linkFlags);
    LONG RemoveChild(LONG childId);

private:
    // Whether a link lets the child follow: it names the flag and, with the
    // guard, the child still owns the item the link names.
    bool Follows(const ChildLink& link, LONG flag) const;
    template <typename Action> void ForEachFollower(LONG flag, Action action);
    void FreeKindData();

    LONG m_id = 0;
    DisplayItem m_displayItem = 0;
    int m_layer = -1;
    LONG m_boundControl = 0;
    std::unique_ptr<KindData> m_kindData;
    CEntity* m_parent = nullptr;
    std::vector<ChildLink> m_children;
    std::size_t m_childCapacity = 0;
    EntityScreen* m_screen = nullptr;
    LONG m_kind;
    DrawRecord m_record;
    bool m_visible = false;
    double m_brightness = 1.0;
    bool m_dirty = false;
    bool m_hitTestable = false;
    PayloadFreeFunction m_freePayload;
};
