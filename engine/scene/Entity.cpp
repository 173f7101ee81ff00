/*
 * Keeps a tree of entities in which a change to a parent is passed down to the children whose link
 * flags ask for it. Geometry calls change the record and mark it dirty, and Refresh then sends it
 * to the screen. Parents and children point at each other without owning, so both ends of a link
 * are undone together. The kind data is owned, and a display item that points at it must be
 * removed before it is freed.
 */
#include "engine/scene/Entity.h"

#include "engine/core/Geometry.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace {

constexpr std::size_t kChildGrowth = 10;

// int(v), but a wild scale factor stops at a size whose halves and sums
// still fit 32 bits instead of being undefined.
constexpr double kLargestSize = 0x3FFFFFFF;
LONG TruncateSize(double v)
{
    // NaN differs from itself and has to be caught first, since clamp would let it through to a
    // cast that is undefined for it. Otherwise the fraction is dropped: 50.5 gives 50.
    if (v != v)
        return 0;
    return static_cast<LONG>(std::clamp(v, -kLargestSize, kLargestSize));
}

} // namespace

void CEntity::FreePayload(void* payload, LONG payloadSize)
{
    if (payloadSize != 0)
        delete[] static_cast<std::byte*>(payload);
}

CEntity::CEntity(LONG kind, PayloadFreeFunction freePayload)
    : m_kind(kind)
    , m_freePayload(freePayload != nullptr ? freePayload : &CEntity::FreePayload)
{
}

CEntity::~CEntity()
{
    Teardown();
}

// Parent and children stay linked, but any kind data goes, and with it the place on a layer, so
// new data must be set before attaching again.
void CEntity::InitGeometry(std::string_view /*name*/, LONG x, LONG y, LONG width, LONG height, double angle, LONG z,
    bool visible, double brightness)
{
    m_record = DrawRecord {};
    m_record.x = x;
    m_record.y = y;
    m_record.width = width;
    m_record.height = height;
    m_record.angle = angle;
    m_record.z = z;
    m_record.radius = static_cast<LONG>(EntityRadius(width, height));
    m_visible = visible;
    m_brightness = brightness;
    FreeKindData();
}

void CEntity::SetKindData(std::unique_ptr<KindData> data)
{
    // A layer's display item points at the kind data: a block that exists
    // keeps its place and takes the new contents.
    if (m_kindData && data) {
        // The copy below takes over the new payload pointer, so the old payload has to be freed
        // first or it would be lost.
        if (m_kindData->payload != nullptr)
            m_freePayload(m_kindData->payload, m_kindData->payloadSize);
        *m_kindData = *data;
        return;
    }
    FreeKindData();
    m_kindData = std::move(data);
}

// A container may go on without kind data; other kinds are refused. The result is 0 on failure,
// and the layer and item fields then stay unchanged.
DisplayItem CEntity::AttachToLayer(EntityScreen* screen, int layer)
{
    if (screen == nullptr || (m_kind != ENTITY_CONTAINER && !m_kindData))
        return 0;
    m_screen = screen;
    const DisplayItem item
        = screen->AddLayerItem(layer, "", m_id, 0, m_record, m_brightness, m_visible, m_kindData.get());
    if (item != 0) {
        m_displayItem = item;
        m_layer = layer;
    }
    return item;
}

void CEntity::DetachFromLayer()
{
    if (m_layer == -1)
        return;
    if (m_screen != nullptr)
        m_screen->RemoveLayerItem(m_layer, m_displayItem);
    m_layer = -1;
    m_displayItem = 0;
}

void CEntity::FreeKindData()
{
    if (!m_kindData)
        return;
    // Without kind data the item would point at nothing.
    if (m_layer != -1)
        DetachFromLayer();
    if (m_kindData->payload != nullptr)
        m_freePayload(m_kindData->payload, m_kindData->payloadSize);
    m_kindData.reset();
}

// Children are not destroyed here; they just lose their parent.
void CEntity::Teardown()
{
    for (ChildLink& link : m_children) {
        if (link.child != nullptr)
            link.child->m_parent = nullptr;
    }
    m_children.clear();
    m_children.shrink_to_fit();
    m_childCapacity = 0;
    if (m_parent != nullptr)
        m_parent->RemoveChild(m_id);
    // The layer keeps pointers to the record and the kind data: it lets go
    // of them before they go.
    DetachFromLayer();
    assert(m_layer == -1 && m_displayItem == 0);
    FreeKindData();
}

// A guarded link counts only while the item remembered by AddChild, looked up on this entity's own
// layer, still belongs to that child.
bool CEntity::Follows(const ChildLink& link, LONG flag) const
{
    if ((link.flags & flag) == 0 || link.child == nullptr)
        return false;
    if (link.flags & LINK_GUARD)
        return m_screen != nullptr && m_screen->GetItemEntity(m_layer, link.childItem) == link.childId;
    return true;
}

template <typename Action> void CEntity::ForEachFollower(LONG flag, Action action)
{
    // A follower may change the link list of its own children only, never this one.
    for (ChildLink& link : m_children) {
        if (Follows(link, flag))
            action(link);
    }
}

void CEntity::MoveBy(LONG dx, LONG dy)
{
    if (dx != 0 || dy != 0) {
        m_record.x += dx;
        m_record.y += dy;
        m_dirty = true;
    }
    ForEachFollower(LINK_POSITION, [&](ChildLink& link) { link.child->MoveBy(dx, dy); });
}

// Working by difference keeps followers at their offset: moving a parent from (10, 10) to (50, 10)
// takes a child at (30, 15) to (70, 15).
void CEntity::MoveTo(LONG x, LONG y)
{
    MoveBy(x - m_record.x, y - m_record.y);
}

void CEntity::RotateBy(double degrees)
{
    if (degrees != 0.0) {
        m_record.angle += degrees;
        m_dirty = true;
    }
    ForEachFollower(LINK_ROTATION, [&](ChildLink& link) { link.child->RotateAround(m_record.x, m_record.y, degrees); });
}

void CEntity::SetAngle(double degrees)
{
    // Followers turn by the difference, unwrapped: 350 to 10 gives -340. The angle itself is
    // assigned, not added to, so it ends up exactly as given.
    const double turn = degrees - m_record.angle;
    if (turn != 0.0) {
        m_record.angle = degrees;
        m_dirty = true;
    }
    ForEachFollower(LINK_ROTATION, [&](ChildLink& link) { link.child->RotateAround(m_record.x, m_record.y, turn); });
}

void CEntity::RotateAround(LONG cx, LONG cy, double degrees)
{
    if (degrees == 0.0)
        return;
    const POINT moved = RotatePoint(POINT { m_record.x, m_record.y }, cx, cy, degrees, 1);
    // Moving comes first, so that RotateBy swings the followers around the new centre.
    MoveTo(moved.x, moved.y);
    RotateBy(degrees);
}

void CEntity::RaiseBy(LONG dz)
{
    if (dz != 0) {
        m_record.z += dz;
        m_dirty = true;
    }
    ForEachFollower(LINK_Z, [&](ChildLink& link) { link.child->RaiseBy(dz); });
}

void CEntity::SetZ(LONG z)
{
    RaiseBy(z - m_record.z);
}

// Followers get the same number of pixels, not the same proportion: with dw = 10, widths 100 and
// 20 become 110 and 30.
void CEntity::SizeBy(LONG dw, LONG dh)
{
    if (dw != 0 || dh != 0) {
        m_record.width += dw;
        m_record.height += dh;
        m_dirty = true;
    }
    ForEachFollower(LINK_SIZE, [&](ChildLink& link) { link.child->SizeBy(dw, dh); });
}

void CEntity::SetSize(LONG width, LONG height)
{
    SizeBy(width - m_record.width, height - m_record.height);
}

void CEntity::ScaleBy(double sx, double sy)
{
    // Each call truncates, so steps need not undo each other: 5 scaled by 0.5 gives 2, and then by
    // 2 gives 4.
    m_record.width = TruncateSize(m_record.width * sx);
    m_record.height = TruncateSize(m_record.height * sy);
    if (sx != 1.0 || sy != 1.0)
        m_dirty = true;
    ForEachFollower(LINK_SIZE, [&](ChildLink& link) { link.child->ScaleBy(sx, sy); });
}

void CEntity::SetClipRect(const RECT& clip)
{
    m_record.clip = clip;
    m_record.flags |= DRAW_CLIP;
    m_dirty = true;
    ForEachFollower(LINK_CLIP, [&](ChildLink& link) { link.child->SetClipRect(clip); });
}

// Replaces all flags, DRAW_CLIP included, so a clip meant to last has to be set afterwards;
// children are not told.
void CEntity::SetDrawFlags(LONG flags)
{
    m_record.flags = flags;
    m_dirty = true;
}

// A child that Hide marked through LINK_HIDE_REMEMBER comes back here; one that was already hidden
// by then has no mark and stays hidden.
void CEntity::Show()
{
    m_visible = true;
    for (ChildLink& link : m_children) {
        if (Follows(link, LINK_SHOW)) {
            link.child->Show();
        } else if (link.child != nullptr && !(link.flags & LINK_SHOW) && (link.flags & LINK_HIDDEN_BY_PARENT)) {
            // The mark is used up, so a later Show does not bring back a child hidden on its own
            // meanwhile.
            link.flags &= ~LINK_HIDDEN_BY_PARENT;
            link.child->Show();
        }
    }
}

void CEntity::Hide()
{
    m_visible = false;
    for (ChildLink& link : m_children) {
        if (Follows(link, LINK_SHOW)) {
            link.child->Hide();
        } else if (!(link.flags & LINK_SHOW) && Follows(link, LINK_HIDE_REMEMBER) && link.child->IsVisible()) {
            link.flags |= LINK_HIDDEN_BY_PARENT;
            link.child->Hide();
        }
    }
}

// The record need not be marked dirty for this: both update calls in Refresh pass brightness and
// visibility.
void CEntity::SetBrightness(double brightness)
{
    m_brightness = brightness;
    ForEachFollower(LINK_BRIGHTNESS, [&](ChildLink& link) { link.child->SetBrightness(brightness); });
}

// Reaches the screen at once, not at Refresh; the result is for this entity's item alone.
int CEntity::SetHitTest(int flag)
{
    m_hitTestable = flag != 0;
    int result = 0;
    if (m_screen != nullptr)
        result = m_screen->SetLayerItemHitTest(m_layer, m_displayItem, flag);
    ForEachFollower(LINK_HIT_TEST, [&](ChildLink& link) { link.child->SetHitTest(flag); });
    return result;
}

// Off a layer it returns 0 at once: followers are not reached and the dirty mark stays. Otherwise
// the result counts all children, refreshed or not.
LONG CEntity::Refresh()
{
    if (m_displayItem == 0 || m_screen == nullptr)
        return 0;
    if (m_dirty) {
        // Size changes leave the radius alone, so it is brought up to date before the record is
        // sent.
        m_record.radius = static_cast<LONG>(EntityRadius(m_record.width, m_record.height));
        m_screen->UpdateLayerItemEx(m_layer, m_displayItem, m_visible, 0, m_brightness, m_record);
    } else {
        m_screen->UpdateLayerItem(m_layer, m_displayItem, m_visible, 0, m_brightness);
    }
    m_dirty = false;
    ForEachFollower(LINK_REFRESH, [&](ChildLink& link) { link.child->Refresh(); });
    return GetChildCount();
}

POINT CEntity::ScreenToLayer(LONG x, LONG y) const
{
    if (m_screen == nullptr)
        return POINT { x, y };
    return m_screen->ScreenToWorld(m_layer, POINT { x, y });
}

CEntity* CEntity::GetChild(LONG n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= m_children.size())
        return nullptr;
    return m_children[static_cast<std::size_t>(n)].child;
}

// Returns the new child count, or 0 when refused, in which case the child keeps its old parent.
// Adding a child again moves it to the end with the new flags.
LONG CEntity::AddChild(CEntity* child, LONG linkFlags)
{
    if (child == nullptr)
        return 0;
    // An ancestor as child would make every following operation loop for ever.
    for (const CEntity* e = this; e != nullptr; e = e->m_parent) {
        if (e == child)
            return 0;
    }
    // The link stores the child's present display item, so a guarded child must already be on this
    // entity's layer.
    if (linkFlags & LINK_GUARD) {
        if (m_screen == nullptr || m_screen->GetItemEntity(m_layer, child->m_displayItem) != child->m_id)
            return 0;
    }
    if (child->m_parent != nullptr)
        child->m_parent->RemoveChild(child->m_id);
    child->m_parent = this;
    if (m_children.size() >= m_childCapacity) {
        m_childCapacity += kChildGrowth;
        m_children.reserve(m_childCapacity);
    }
    m_children.push_back(ChildLink { child->m_id, child->m_displayItem, linkFlags, child });
    return GetChildCount();
}

// The child lives on without a parent. A result of 0 means either that no such child was found or
// that the last one was removed.
LONG CEntity::RemoveChild(LONG childId)
{
    auto it = std::find_if(
        m_children.begin(), m_children.end(), [childId](const ChildLink& link) { return link.childId == childId; });
    if (it == m_children.end())
        return 0;
    if (it->child != nullptr)
        it->child->m_parent = nullptr;
    m_children.erase(it);
    return GetChildCount();
}
