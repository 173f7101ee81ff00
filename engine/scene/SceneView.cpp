/*
 * Keeps one layer's items in step with what the screen last showed. An item holds the entity's
 * live record by pointer and a copy of it as last announced; a move adds both the old and the new
 * area to m_pending. MergeDirtyRects turns these areas into rectangles, and CollectDirtyItems
 * copies the items they touch into m_drawList. m_sorted points into m_items, whose map nodes stay
 * put while other items come and go. Hit tests and focus work with serials, so a removed item is
 * no longer found.
 */
#include "engine/scene/SceneView.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Geometry.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/DirtyRects.h"
#include "engine/scene/ItemPixelHit.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace {

constexpr LONG kVisibleMarks = DRAW_VISIBLE_MARK | DRAW_VISIBLE_MARK_HIGH;

// Rounds a half up: 5 gives 3, 4 gives 2. The sum is done in 64 bits, so the largest LONG does not
// overflow.
LONG HalfUp(LONG size)
{
    return static_cast<LONG>((static_cast<std::int64_t>(size) + 1) / 2);
}

// Right and bottom are outside, so 0 to 10 and 10 to 20 do not overlap.
bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const RECT& r, POINT p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// The record's own rectangle about its view position.
RECT UnturnedViewRect(const DrawRecord& r)
{
    // The spare pixel of an odd size goes left and up: width 5 at view x 10 spans 7 to 12.
    const LONG left = r.viewX - HalfUp(r.width);
    const LONG top = r.viewY - HalfUp(r.height);
    return RECT { left, top, left + r.width, top + r.height };
}

// Whether the record's turned rectangle (about its view position) meets the
// rectangle: an edge crosses one of its edges, the centre lies in it, or its
// centre lies in the unturned rectangle once turned back.
bool TurnedRectMeets(const DrawRecord& r, const RECT& rect)
{
    const POINT centre { r.viewX, r.viewY };
    if (Contains(rect, centre))
        return true;
    const RECT own = UnturnedViewRect(r);
    const POINT corners[4]
        = { { own.left, own.top }, { own.right, own.top }, { own.right, own.bottom }, { own.left, own.bottom } };
    POINT turned[4];
    for (int i = 0; i < 4; ++i)
        turned[i] = RotatePoint(corners[i], centre.x, centre.y, r.angle, 1);
    const POINT edges[4] = { { rect.left, rect.top }, { rect.right, rect.top }, { rect.right, rect.bottom },
        { rect.left, rect.bottom } };
    for (int i = 0; i < 4; ++i) {
        const POINT a = turned[i];
        const POINT b = turned[(i + 1) % 4];
        for (int j = 0; j < 4; ++j) {
            const POINT c = edges[j];
            const POINT d = edges[(j + 1) % 4];
            if (SegmentIntersect(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y) != 0)
                return true;
        }
    }
    // With no edge crossed and the record's centre outside, the rectangle lies wholly inside the
    // record or apart from it, so one point of it decides.
    const POINT rectCentre { (rect.left + 1 + rect.right) / 2, (rect.top + 1 + rect.bottom) / 2 };
    const POINT back = RotatePoint(rectCentre, centre.x, centre.y, r.angle, 0);
    return Contains(own, back);
}

bool RecordMeets(const DrawRecord& r, const RECT& rect)
{
    if (r.angle == 0.0)
        return Overlaps(UnturnedViewRect(r), rect);
    return TurnedRectMeets(r, rect);
}

} // namespace

CSceneView::CSceneView(ResourceManager* resources)
    : m_resources(resources)
{
}

CSceneView::~CSceneView()
{
    // Every entity leaves its layer before its record goes; one that is still
    // here would leave the view pointing at freed memory.
    if (!m_items.empty())
        WriteGameLog("CSceneView: %d display items outlive the view", static_cast<int>(m_items.size()));
    assert(m_items.empty());
}

void CSceneView::SetViewport(const ViewportRecord& viewport)
{
    m_halfWidth = viewport.halfWidth;
    m_halfHeight = viewport.halfHeight;
    m_viewWidth = viewport.viewWidth;
    m_viewHeight = viewport.viewHeight;
    m_centreX = viewport.centreX;
    m_centreY = viewport.centreY;
    // Half the view's diagonal, rounded to the nearest: halves of 320 and 240 give 400. IsVisible
    // uses it for turned records.
    m_viewRadius = m_halfWidth > 0 && m_halfHeight > 0 ? static_cast<LONG>(std::trunc(
                       std::sqrt(double(m_halfWidth) * m_halfWidth + double(m_halfHeight) * m_halfHeight) + 0.5))
                                                       : 0;
    RecomputeVisibility();
}

void CSceneView::SetViewCentre(const ViewportRecord& viewport)
{
    m_centreX = viewport.centreX;
    m_centreY = viewport.centreY;
    RecomputeVisibility();
}

int CSceneView::WorldRectToView(RECT& rect) const
{
    const POINT topLeft = ViewTopLeftInWorld();
    const RECT view { topLeft.x, topLeft.y, topLeft.x + m_viewWidth, topLeft.y + m_viewHeight };
    if (!Overlaps(rect, view))
        return 0;
    // With the view's left at 100 and 640 wide, 90 to 130 becomes 0 to 30. A miss above leaves the
    // caller's rectangle as it was.
    rect = RECT { std::max<LONG>(rect.left - topLeft.x, 0), std::max<LONG>(rect.top - topLeft.y, 0),
        std::min<LONG>(rect.right - topLeft.x, m_viewWidth), std::min<LONG>(rect.bottom - topLeft.y, m_viewHeight) };
    return 1;
}

RECT CSceneView::ClipInView(const DrawRecord& record) const
{
    // Clip rectangles are world coordinates.
    const POINT topLeft = ViewTopLeftInWorld();
    return RECT { record.clip.left - topLeft.x, record.clip.top - topLeft.y, record.clip.right - topLeft.x,
        record.clip.bottom - topLeft.y };
}

bool CSceneView::IsVisible(DrawRecord& record) const
{
    // Written even for a record out of view, so callers run this before they copy the live record:
    // x 150 with the centre at 100 and half width 320 gives 370.
    record.viewX = m_halfWidth + (record.x - m_centreX);
    record.viewY = m_halfHeight + (record.y - m_centreY);
    bool visible;
    if (record.angle == 0.0) {
        const LONG hw = HalfUp(record.width);
        const LONG hh = HalfUp(record.height);
        visible = !(record.viewX + hw < 0 || record.viewX - hw >= m_viewWidth || record.viewY + hh < 0
            || record.viewY - hh >= m_viewHeight);
    } else {
        const double dx = double(record.x) - m_centreX;
        const double dy = double(record.y) - m_centreY;
        // Two circles that meet count as visible, whatever the angle; comparing squares spares the
        // root. An item just off a corner of the view can pass too.
        const double reach = double(m_viewRadius) + record.radius;
        visible = reach * reach > dx * dx + dy * dy;
    }
    if (visible && (record.flags & DRAW_CLIP)) {
        const RECT clip = ClipInView(record);
        if (record.angle == 0.0) {
            const LONG left = record.viewX - HalfUp(record.width);
            const LONG top = record.viewY - HalfUp(record.height);
            visible = Overlaps(RECT { left, top, left + record.width + 1, top + record.height + 1 }, clip);
        } else {
            visible = TurnedRectMeets(record, clip);
        }
    }
    if (visible)
        record.flags |= kVisibleMarks;
    else
        record.flags &= ~kVisibleMarks;
    return visible;
}

void CSceneView::InsertSorted(SceneItem& item)
{
    // Written as a negation so that a NaN brightness is turned away as well. Visible and shown are
    // for the caller to check.
    if (item.content == nullptr || !(item.brightness > 0.0))
        return;
    const LONG z = item.live->z;
    // Lower z comes first, and the entity id settles a tie: at z 5, entity 9 goes before entity
    // 12.
    auto at = std::find_if(m_sorted.begin(), m_sorted.end(), [&](const SceneItem* other) {
        const LONG otherZ = other->live->z;
        return otherZ > z || (otherZ == z && other->entityId > item.entityId);
    });
    m_sorted.insert(at, &item);
    item.sorted = true;
}

void CSceneView::RemoveSorted(SceneItem& item)
{
    if (!item.sorted)
        return;
    // Looked up by address, not by z, as the live z may have changed since. The sorted flag
    // promises that it is found; erasing end() would be undefined.
    m_sorted.erase(std::find(m_sorted.begin(), m_sorted.end(), &item));
    item.sorted = false;
}

SceneItem* CSceneView::Find(DWORD serial)
{
    const auto it = m_items.find(serial);
    return it == m_items.end() ? nullptr : &it->second;
}

const SceneItem* CSceneView::FindItem(DWORD serial) const
{
    const auto it = m_items.find(serial);
    return it == m_items.end() ? nullptr : &it->second;
}

DWORD CSceneView::GetItemEntity(DWORD serial) const
{
    const SceneItem* item = FindItem(serial);
    return item != nullptr ? item->entityId : 0;
}

DWORD CSceneView::AddItem(DWORD entityId, DrawRecord& live, double brightness, bool shown, const KindData* content)
{
    // Counts from 1, as 0 stands for no focus in PushFocus.
    const DWORD serial = m_nextSerial++;
    SceneItem& item = m_items[serial];
    item.serial = serial;
    item.entityId = entityId;
    item.live = &live;
    // Before the copy below, which has to carry the view position and marks this writes.
    item.visible = IsVisible(live);
    item.record = live;
    item.brightness = brightness;
    item.shown = shown;
    item.content = content;
    if (item.visible && item.shown) {
        InsertSorted(item);
        AddPending(live);
    }
    return serial;
}

void CSceneView::SetFocusThreshold(const SceneItem& item)
{
    // HitTest wants a depth above the threshold, so z 10 gives 9: items at the focus item's depth
    // or higher can be hit, those below it cannot.
    m_focusThreshold = static_cast<DWORD>(item.live->z) - 1;
}

void CSceneView::UpdateItem(DWORD serial, int showMode, double brightness)
{
    SceneItem* item = Find(serial);
    if (item == nullptr)
        return;
    const bool visible = IsVisible(*item->live);
    const bool shown = showMode == 1 ? true : showMode == 0 ? false : item->shown;
    // The old area comes from the stored record, which is overwritten further down, so the old
    // place gets redrawn too.
    if (item->visible && item->shown)
        AddPending(item->record);
    if (visible && shown)
        AddPending(*item->live);
    RemoveSorted(*item);
    item->shown = shown;
    item->visible = visible;
    item->record = *item->live;
    item->brightness = brightness;
    if (visible && shown)
        InsertSorted(*item);
    if (serial == m_focus) {
        SetFocusThreshold(*item);
        // Hiding gives up the focus; leaving the view does not.
        if (showMode == 0)
            RemoveFocus(serial);
    }
}

void CSceneView::UpdateItemState(DWORD serial, int showMode, double brightness)
{
    SceneItem* item = Find(serial);
    if (item == nullptr)
        return;
    const bool shown = showMode == 1 ? true : showMode == 0 ? false : item->shown;
    // No move is announced here: the stored record is kept, so one area serves for showing, hiding
    // and a new brightness.
    if (item->visible && (item->shown || shown))
        AddPending(item->record);
    RemoveSorted(*item);
    item->shown = shown;
    item->brightness = brightness;
    if (item->visible && shown)
        InsertSorted(*item);
    if (serial == m_focus) {
        SetFocusThreshold(*item);
        if (showMode == 0)
            RemoveFocus(serial);
    }
}

void CSceneView::RemoveItem(DWORD serial)
{
    SceneItem* item = Find(serial);
    if (item == nullptr)
        return;
    // The area it was last drawn at, whatever its entity did since.
    if (item->visible && item->shown)
        AddPending(item->record);
    // m_sorted points into m_items and m_drawList holds copies with pointers to the entity's data,
    // so both drop the item before its map entry goes.
    RemoveSorted(*item);
    std::erase_if(m_drawList, [serial](const SceneItem& drawn) { return drawn.serial == serial; });
    m_items.erase(serial);
    m_hitMap.erase(serial);
    RemoveFocus(serial);
}

void CSceneView::AddPending(const DrawRecord& record)
{
    const bool first = m_pending.empty();
    m_pending.push_back(record);
    // Called after the push, so the hook already sees HasPendingDirty() true; later areas stay
    // silent until MergeDirtyRects empties the list.
    if (first && m_changed)
        m_changed();
}

void CSceneView::ForceRedraw(DWORD serial)
{
    SceneItem* item = Find(serial);
    if (item == nullptr)
        return;
    item->redraw = true;
    // Drawn again, it must be copied out again too.
    if (item->visible && item->shown)
        AddPending(item->record);
}

void CSceneView::RecomputeVisibility()
{
    // The flags go together with the list; a stale one would make RemoveSorted erase an item that
    // is not there.
    for (SceneItem* item : m_sorted)
        item->sorted = false;
    m_sorted.clear();
    // Areas changed before still wait to be drawn: they are kept.
    for (auto& [serial, item] : m_items) {
        item.visible = IsVisible(*item.live);
        if (!item.visible)
            continue;
        item.record = *item.live;
        if (item.shown) {
            InsertSorted(item);
            AddPending(*item.live);
        }
    }
}

void CSceneView::MergeDirtyRects(std::vector<RECT>& list)
{
    for (DrawRecord& r : m_pending) {
        RECT rect;
        if (r.angle == 0.0) {
            rect = UnturnedViewRect(r);
        } else {
            // A record may come without a radius, and the square below needs one to cover the
            // picture at whatever angle.
            if (r.radius < 1)
                r.radius = static_cast<LONG>(EntityRadius(r.width, r.height));
            rect = RECT { r.viewX - r.radius, r.viewY - r.radius, r.viewX + r.radius, r.viewY + r.radius };
        }
        if (r.flags & DRAW_CLIP) {
            const RECT clip = ClipInView(r);
            rect = RECT { std::max(rect.left, clip.left), std::max(rect.top, clip.top),
                std::min(rect.right, clip.right), std::min(rect.bottom, clip.bottom) };
            if (rect.right <= rect.left || rect.bottom <= rect.top)
                continue;
        }
        MergeDirtyRect(list, rect);
    }
    m_pending.clear();
}

void CSceneView::CollectAllItems()
{
    m_drawList.clear();
    for (SceneItem* item : m_sorted) {
        item->redraw = false;
        m_drawList.push_back(*item);
    }
}

void CSceneView::CollectDirtyItems(const std::vector<RECT>& rects)
{
    m_drawList.clear();
    for (SceneItem* item : m_sorted) {
        // A forced item is taken whatever the rectangles say; the others need one that their
        // stored record meets. Walking m_sorted keeps the depth order.
        bool take = item->redraw;
        item->redraw = false;
        for (std::size_t i = 0; !take && i < rects.size(); ++i)
            take = RecordMeets(item->record, rects[i]);
        if (take)
            m_drawList.push_back(*item);
    }
}

int CSceneView::SetHitTestable(DWORD serial, bool on)
{
    const SceneItem* item = FindItem(serial);
    if (item == nullptr)
        return 0;
    if (on) {
        m_hitMap[serial] = item->entityId;
        return 1;
    }
    m_hitMap.erase(serial);
    if (serial == m_focus) {
        m_focus = 0;
        m_focusThreshold = 0;
    }
    return 1;
}

DWORD CSceneView::HitTest(LONG x, LONG y) const
{
    const POINT world = ViewToWorld(POINT { x, y });
    ResourceManager& resources = m_resources != nullptr ? *m_resources : GetResourceManager();
    // Starting at the threshold shuts out what lies below the focus item; without a focus, a depth
    // above 0 is needed.
    DWORD best = m_focusThreshold;
    DWORD result = 0;
    for (const auto& [serial, entityId] : m_hitMap) {
        const SceneItem* item = FindItem(serial);
        if (item == nullptr || !item->shown || !item->visible)
            continue;
        const DrawRecord& r = item->record;
        // Turning the point back lets the upright test below serve turned items too.
        const POINT p = r.angle == 0.0 ? world : RotatePoint(world, r.x, r.y, r.angle, 0);
        const LONG hw = HalfUp(r.width);
        const LONG hh = HalfUp(r.height);
        if (!(r.x - hw < p.x && p.x < r.x + hw && r.y - hh < p.y && p.y < r.y + hh))
            continue;
        const DWORD depth = static_cast<DWORD>(r.z);
        // On equal depth the first found stays, which is the lower serial, as the map runs in
        // serial order.
        if (depth <= best)
            continue;
        // Left to the end, so an image is read just for an item that would win. With r.x 10 and
        // half width 2, world x 9 is column 1 of the picture.
        if ((r.flags & DRAW_HIT_OPAQUE)
            && !IsItemPixelOpaque(item->content, r, p.x + hw - r.x, p.y + hh - r.y, resources))
            continue;
        best = depth;
        result = entityId;
    }
    return result;
}

void CSceneView::PushFocus(DWORD serial)
{
    if (serial == 0) {
        m_focusStack.clear();
        m_focus = 0;
        m_focusThreshold = 0;
        return;
    }
    if (serial == m_focus)
        return;
    const SceneItem* item = FindItem(serial);
    if (item == nullptr)
        return;
    // Removed first, so that a serial stands in the stack once and moves to its top.
    std::erase(m_focusStack, serial);
    m_focusStack.push_back(serial);
    m_focus = serial;
    SetFocusThreshold(*item);
}

void CSceneView::RemoveFocus(DWORD serial)
{
    // Read before the erase, which would hide it. Losing an older holder leaves the focus where it
    // is.
    const bool newest = !m_focusStack.empty() && m_focusStack.back() == serial;
    std::erase(m_focusStack, serial);
    if (!newest && serial != m_focus)
        return;
    // The previous holder takes the focus back; one that has gone is passed over.
    while (!m_focusStack.empty()) {
        if (const SceneItem* previous = FindItem(m_focusStack.back())) {
            m_focus = previous->serial;
            SetFocusThreshold(*previous);
            return;
        }
        m_focusStack.pop_back();
    }
    m_focus = 0;
    m_focusThreshold = 0;
}

DWORD CSceneView::GetFocusEntity() const
{
    // The focus is kept as a serial and turned into the entity id here; serial 0 means that
    // nothing holds it.
    return m_focus != 0 ? GetItemEntity(m_focus) : 0;
}
