// What an entity needs of the screen that shows it: its display item on one
// of the screen's layers. The game screen implements it.
#pragma once

#include "engine/core/DrawRecord.h"

#include <cstdint>
#include <string_view>

struct KindData;

// A display item on a layer's list; 0 = none.
using DisplayItem = std::uintptr_t;

class EntityScreen {
public:
    virtual ~EntityScreen() = default;
    virtual DisplayItem AddLayerItem(int layer, std::string_view name, LONG entityId, int reserved,
        const DrawRecord& record, double brightness, bool visible, const KindData* kindData)
        = 0;
    virtual void RemoveLayerItem(int layer, DisplayItem item) = 0;
    virtual void UpdateLayerItemEx(
        int layer, DisplayItem item, bool visible, int reserved, double brightness, const DrawRecord& record)
        = 0;
    virtual void UpdateLayerItem(int layer, DisplayItem item, bool visible, int reserved, double brightness) = 0;
    virtual int SetLayerItemHitTest(int layer, DisplayItem item, int flag) = 0;
    // The id of the entity the item shows now (0 when none).
    virtual LONG GetItemEntity(int layer, DisplayItem item) const = 0;
    virtual POINT ScreenToWorld(int layer, POINT point) const = 0;

    // What an emitter needs to redraw the area its particles cover; a screen
    // that draws no particles keeps the defaults.
    // The time of the frame last drawn.
    virtual DWORD GetFrameTime() const { return 0; }
    // 0 when the world rectangle misses the layer's view, else 1 with it in view coordinates.
    virtual int LayerIntersects(int /*layer*/, RECT& /*rect*/) const { return 0; }
    virtual void InvalidateRect(LONG /*left*/, LONG /*top*/, LONG /*right*/, LONG /*bottom*/) { }
    // The item is drawn again in the next frame.
    virtual void MarkLayerItem(int /*layer*/, DisplayItem /*item*/) { }
};
