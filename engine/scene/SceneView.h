// One display layer of the screen: its viewport onto the world, the display
// items of the entities on it (sorted by depth for drawing), the areas that
// changed since the last frame, the items to draw this frame, the hit test
// and, on the top layer, the focus stack.
#pragma once

#include "engine/core/DrawRecord.h"
#include "engine/scene/ViewportRecord.h"

#include <functional>
#include <map>
#include <vector>

class ResourceManager;
struct KindData;

// An entity's entry on a layer.
struct SceneItem {
    DWORD serial = 0;
    DWORD entityId = 0;
    DrawRecord record; // as last announced: what the screen shows
    DrawRecord* live = nullptr; // the entity's own record
    bool shown = false;
    bool visible = false;
    bool redraw = false;
    double brightness = 1.0;
    const KindData* content = nullptr; // what the screen draws from; null: nothing
    bool sorted = false; // in the drawing order
};

class CSceneView {
public:
    // Pixel-exact hits read images from the given manager (the process's one by default).
    explicit CSceneView(ResourceManager* resources = nullptr);
    void SetResources(ResourceManager* resources) { m_resources = resources; }
    ~CSceneView();
    CSceneView(const CSceneView&) = delete;
    CSceneView& operator=(const CSceneView&) = delete;

    void SetViewport(const ViewportRecord& viewport);
    void SetWorldRect(const RECT& rect) { m_world = rect; }
    // Takes only the centre of the record.
    void SetViewCentre(const ViewportRecord& viewport);

    POINT ViewToWorld(POINT p) const { return POINT { p.x + m_centreX - m_halfWidth, p.y + m_centreY - m_halfHeight }; }
    POINT WorldToView(POINT p) const { return POINT { p.x + m_halfWidth - m_centreX, p.y + m_halfHeight - m_centreY }; }
    // 0 when the world rectangle misses the view; else 1 with it in view
    // coordinates, clamped to the view.
    int WorldRectToView(RECT& rect) const;

    // The entity's record stays the entity's: the view writes only its view
    // position and visible marks, and the entity leaves the view (RemoveItem)
    // before the record goes.
    DWORD AddItem(DWORD entityId, DrawRecord& live, double brightness, bool shown, const KindData* content);
    // Show mode 1 shows, 0 hides, anything else keeps the shown flag.
    void UpdateItem(DWORD serial, int showMode, double brightness);
    void UpdateItemState(DWORD serial, int showMode, double brightness);
    void RemoveItem(DWORD serial);
    const SceneItem* FindItem(DWORD serial) const;
    DWORD GetItemEntity(DWORD serial) const;
    // Drawn in the next frame, and its area copied out.
    void ForceRedraw(DWORD serial);
    // A changed area given as a record in view coordinates.
    void AddDirtyArea(const DrawRecord& record) { AddPending(record); }
    std::size_t ItemCount() const { return m_items.size(); }

    bool HasPendingDirty() const { return !m_pending.empty(); }
    // Called when the first area changes since the last frame took them, so
    // that whoever runs the frames knows a frame has something to draw.
    void SetChangedHook(std::function<void()> hook) { m_changed = std::move(hook); }
    void MergeDirtyRects(std::vector<RECT>& list);

    void CollectAllItems();
    void CollectDirtyItems(const std::vector<RECT>& rects);
    std::vector<SceneItem>& DrawList() { return m_drawList; }
    void ClearDrawList() { m_drawList.clear(); }
    // Whether the predicate picks any item in the drawing order.
    template <typename Pick> bool AnySorted(Pick pick) const
    {
        for (const SceneItem* item : m_sorted) {
            if (pick(*item))
                return true;
        }
        return false;
    }
    // Marks for redraw every sorted item the predicate picks.
    template <typename Pick> void ForceRedrawWhere(Pick pick)
    {
        for (SceneItem* item : m_sorted) {
            if (pick(*item))
                ForceRedraw(item->serial);
        }
    }

    // 1 when the item exists, else 0.
    int SetHitTestable(DWORD serial, bool on);
    // (x, y) in view coordinates.
    DWORD HitTest(LONG x, LONG y) const;

    void PushFocus(DWORD serial);
    void RemoveFocus(DWORD serial);
    DWORD GetFocusEntity() const;
    DWORD GetFocusSerial() const { return m_focus; }

    LONG ViewWidth() const { return m_viewWidth; }
    LONG ViewHeight() const { return m_viewHeight; }
    POINT ViewTopLeftInWorld() const { return POINT { m_centreX - m_halfWidth, m_centreY - m_halfHeight }; }

private:
    bool IsVisible(DrawRecord& record) const;
    RECT ClipInView(const DrawRecord& record) const;
    void InsertSorted(SceneItem& item);
    void RemoveSorted(SceneItem& item);
    void RecomputeVisibility();
    SceneItem* Find(DWORD serial);
    void SetFocusThreshold(const SceneItem& item);
    void AddPending(const DrawRecord& record);

    ResourceManager* m_resources;
    std::vector<SceneItem> m_drawList;
    LONG m_halfWidth = 0;
    LONG m_halfHeight = 0;
    LONG m_centreX = 0;
    LONG m_centreY = 0;
    LONG m_viewWidth = 0;
    LONG m_viewHeight = 0;
    LONG m_viewRadius = 0;
    RECT m_world {};
    DWORD m_nextSerial = 1;
    DWORD m_focus = 0;
    DWORD m_focusThreshold = 0;
    std::map<DWORD, SceneItem> m_items;
    std::vector<SceneItem*> m_sorted;
    std::vector<DrawRecord> m_pending;
    std::function<void()> m_changed;
    std::map<DWORD, DWORD> m_hitMap;
    std::vector<DWORD> m_focusStack;
};
