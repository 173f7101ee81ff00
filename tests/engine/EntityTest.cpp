/*
 * Checks CEntity against a fake screen: its geometry queries, its dirty flag, what reaches the
 * display layer and how a parent carries its children along. The fixture's Make builds an entity,
 * attaches it to the screen and owns it, while the screen keeps one table row per display item. A
 * test changes an entity through its setters, calls Refresh where the screen matters, then reads
 * the entity or the row. Children follow at once, inside the parent's setter, as far as the flags
 * given to AddChild allow.
 */
#include "engine/scene/Entity.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A screen that keeps its layer items in a table, as the game screen does.
class TableScreen : public EntityScreen {
public:
    struct Item {
        LONG entityId = 0;
        bool visible = false;
        double brightness = 0;
        DrawRecord record;
        int hitTest = 0;
    };

    DisplayItem AddLayerItem(int, std::string_view, LONG entityId, int, const DrawRecord& record, double brightness,
        bool visible, const KindData*) override
    {
        // Counts up before use, so the first item is 1 and 0 stays free to mean that no item was
        // made, which is what a failed AttachToLayer returns.
        const DisplayItem item = ++m_next;
        m_items[item] = Item { entityId, visible, brightness, record, 0 };
        return item;
    }
    void RemoveLayerItem(int, DisplayItem item) override { m_items.erase(item); }
    void UpdateLayerItemEx(
        int, DisplayItem item, bool visible, int, double brightness, const DrawRecord& record) override
    {
        // The two counters tell the update paths apart: this one carries the whole record, the
        // other only visibility and brightness.
        ++recordUpdates;
        m_items[item].visible = visible;
        m_items[item].brightness = brightness;
        m_items[item].record = record;
    }
    void UpdateLayerItem(int, DisplayItem item, bool visible, int, double brightness) override
    {
        ++stateUpdates;
        m_items[item].visible = visible;
        m_items[item].brightness = brightness;
    }
    int SetLayerItemHitTest(int, DisplayItem item, int flag) override
    {
        m_items[item].hitTest = flag;
        return 1;
    }
    LONG GetItemEntity(int, DisplayItem item) const override
    {
        auto it = m_items.find(item);
        return it == m_items.end() ? 0 : it->second.entityId;
    }
    POINT ScreenToWorld(int, POINT p) const override { return POINT { p.x + 1000, p.y + 2000 }; }

    Item& At(DisplayItem item) { return m_items[item]; }
    bool Has(DisplayItem item) const { return m_items.count(item) != 0; }

    int recordUpdates = 0;
    int stateUpdates = 0;

private:
    DisplayItem m_next = 0;
    std::map<DisplayItem, Item> m_items;
};

class EntityTest : public ::testing::Test {
protected:
    CEntity& Make(LONG id, LONG x = 0, LONG y = 0, LONG w = 10, LONG h = 10)
    {
        auto entity = std::make_unique<CEntity>();
        entity->SetId(id);
        entity->InitGeometry("", x, y, w, h, 0.0, 1, true, 1.0);
        entity->AttachToLayer(&screen, 2);
        entities.push_back(std::move(entity));
        return *entities.back();
    }

    // Declared before the entities and so destroyed after them: an entity removes its display item
    // as it goes and needs the screen for that.
    TableScreen screen;
    std::vector<std::unique_ptr<CEntity>> entities;
};

TEST_F(EntityTest, InitialStateAndRadius)
{
    CEntity e(ENTITY_IMAGE);
    EXPECT_EQ(e.GetLayer(), -1);
    EXPECT_FALSE(e.IsOnLayer());
    e.InitGeometry("tile", 50, 60, 100, 50, 0.0, 3, false, 1.0);
    // Half the diagonal as a whole number: the root of 100 x 100 + 50 x 50 is 111.8, and half of
    // that is 55.9, giving 56. With a width of 0 the radius is 0, not half the height.
    EXPECT_EQ(e.GetDrawRecord().radius, 56);
    e.InitGeometry("", 0, 0, 0, 50, 0.0, 0, false, 1.0);
    EXPECT_EQ(e.GetDrawRecord().radius, 0);
    // A kind other than 0 without its kind data cannot go on a layer.
    EXPECT_EQ(e.AttachToLayer(&screen, 1), 0u);
    e.SetKindData(std::make_unique<KindData>());
    EXPECT_NE(e.AttachToLayer(&screen, 1), 0u);
    EXPECT_EQ(e.GetLayer(), 1);
}

TEST_F(EntityTest, QueriesUseHalvesRoundedUp)
{
    CEntity& e = Make(1, 100, 50, 5, 4);
    // Half of width 5 counts as 3, so the edges are 100 - 3 = 97 and 100 + 3 = 103, which is 6
    // apart. Height 4 halves evenly to 2 and gives 48 and 52.
    EXPECT_EQ(e.GetLeft(), 97);
    EXPECT_EQ(e.GetRight(), 103);
    EXPECT_EQ(e.GetTop(), 48);
    EXPECT_EQ(e.GetBottom(), 52);
    EXPECT_EQ(e.GetTopLeft(), (POINT { 97, 48 }));
    EXPECT_EQ(e.ScreenToLayer(1, 2), (POINT { 1001, 2002 }));
}

TEST_F(EntityTest, SettersMarkDirtyOnlyOnChange)
{
    CEntity& e = Make(1);
    e.MoveBy(0, 0);
    EXPECT_FALSE(e.IsDirty());
    e.SetZ(1);
    e.SetSize(10, 10);
    e.ScaleBy(1.0, 1.0);
    e.RotateBy(0.0);
    EXPECT_FALSE(e.IsDirty());
    // Brightness is not part of the draw record: both update calls of the screen pass it
    // separately, so it needs no dirty flag.
    e.SetBrightness(0.5);
    EXPECT_FALSE(e.IsDirty());
    e.SetDrawFlags(e.GetDrawRecord().flags);
    EXPECT_TRUE(e.IsDirty()); // always

    e.Refresh();
    EXPECT_FALSE(e.IsDirty());
    e.MoveTo(5, 6);
    EXPECT_TRUE(e.IsDirty());
    e.Refresh();
    e.SetClipRect(RECT { 1, 2, 3, 4 });
    EXPECT_TRUE(e.IsDirty());
    EXPECT_EQ(e.GetDrawRecord().flags & DRAW_CLIP, DRAW_CLIP);
}

TEST_F(EntityTest, RefreshSendsTheRecordOnlyWhenDirty)
{
    CEntity& e = Make(1, 0, 0, 10, 10);
    const DisplayItem item = e.GetDisplayItem();
    e.SizeBy(90, 40); // 100 x 50
    EXPECT_EQ(e.Refresh(), 0);
    EXPECT_EQ(screen.recordUpdates, 1);
    EXPECT_EQ(screen.At(item).record.radius, 56);
    EXPECT_EQ(screen.At(item).record.width, 100);
    e.SetBrightness(0.25);
    e.Refresh();
    // The first Refresh cleared the dirty flag, so a change of brightness alone takes the short
    // path and the record count stays at 1.
    EXPECT_EQ(screen.recordUpdates, 1);
    EXPECT_EQ(screen.stateUpdates, 1);
    EXPECT_EQ(screen.At(item).brightness, 0.25);

    CEntity offScreen;
    EXPECT_EQ(offScreen.Refresh(), 0);
}

TEST_F(EntityTest, ChildrenFollowOnlyThroughTheirLinkFlags)
{
    CEntity& parent = Make(1, 100, 100);
    CEntity& moving = Make(2, 110, 100);
    CEntity& still = Make(3, 120, 100);
    parent.AddChild(&moving, LINK_POSITION | LINK_Z | LINK_SIZE | LINK_BRIGHTNESS | LINK_CLIP | LINK_HIT_TEST);
    parent.AddChild(&still, LINK_ROTATION);

    parent.MoveBy(5, -5);
    EXPECT_EQ(moving.GetX(), 115);
    EXPECT_EQ(moving.GetY(), 95);
    EXPECT_EQ(still.GetX(), 120);

    parent.RaiseBy(4);
    parent.SizeBy(2, 3);
    parent.ScaleBy(2.0, 0.5);
    parent.SetBrightness(0.3);
    parent.SetClipRect(RECT { 0, 0, 50, 60 });
    parent.SetHitTest(1);
    EXPECT_EQ(moving.GetZ(), 5);
    EXPECT_EQ(moving.GetWidth(), 24);
    EXPECT_EQ(moving.GetHeight(), 6); // int(13 * 0.5)
    EXPECT_EQ(moving.GetBrightness(), 0.3);
    EXPECT_EQ(moving.GetDrawRecord().clip, (RECT { 0, 0, 50, 60 }));
    EXPECT_TRUE(moving.IsHitTestable());
    EXPECT_EQ(still.GetZ(), 1);
    EXPECT_EQ(still.GetWidth(), 10);
    EXPECT_EQ(still.GetBrightness(), 1.0);
    EXPECT_FALSE(still.IsHitTestable());

    still.ScaleBy(1e300, -1e300); // a wild factor saturates
    // Sizes are held within plus or minus 0x3FFFFFFF. The half of that rounds up to 0x20000000,
    // which can still be added to the coordinate without overflow.
    EXPECT_EQ(still.GetWidth(), 0x3FFFFFFF);
    EXPECT_EQ(still.GetHeight(), -0x3FFFFFFF);
    EXPECT_EQ(still.GetRight(), 120 + 0x20000000);
    EXPECT_EQ(still.GetDrawRecord().flags & DRAW_CLIP, 0);
}

TEST_F(EntityTest, RotationTurnsChildrenAboutTheParentsCentre)
{
    CEntity& parent = Make(1, 100, 100);
    CEntity& child = Make(2, 110, 100);
    parent.AddChild(&child, LINK_ROTATION);
    parent.RotateBy(90);
    EXPECT_EQ(parent.GetAngle(), 90.0);
    EXPECT_EQ(child.GetAngle(), 90.0);
    // The child starts 10 to the right of the parent. A turn of 90 degrees takes it to 10 less in
    // y, at (100, 90).
    EXPECT_EQ(child.GetX(), 100);
    EXPECT_EQ(child.GetY(), 90);
    // An absolute angle reaches the child as the difference, here another 90 degrees, so it moves
    // on to (90, 100).
    parent.SetAngle(180);
    EXPECT_EQ(child.GetAngle(), 180.0);
    EXPECT_EQ(child.GetX(), 90);
    EXPECT_EQ(child.GetY(), 100);
}

TEST_F(EntityTest, ShowAndHideWithRememberedVisibility)
{
    CEntity& parent = Make(1);
    CEntity& follower = Make(2);
    CEntity& wasVisible = Make(3);
    CEntity& wasHidden = Make(4);
    parent.AddChild(&follower, LINK_SHOW);
    parent.AddChild(&wasVisible, LINK_HIDE_REMEMBER);
    parent.AddChild(&wasHidden, LINK_HIDE_REMEMBER);
    // Hidden before the parent is, so its link gets no LINK_HIDDEN_BY_PARENT mark and the parent's
    // Show leaves this child hidden.
    wasHidden.Hide();

    parent.Hide();
    EXPECT_FALSE(follower.IsVisible());
    EXPECT_FALSE(wasVisible.IsVisible());
    EXPECT_EQ(parent.GetChildLinks()[1].flags & LINK_HIDDEN_BY_PARENT, LINK_HIDDEN_BY_PARENT);
    EXPECT_EQ(parent.GetChildLinks()[2].flags & LINK_HIDDEN_BY_PARENT, 0);

    parent.Show();
    EXPECT_TRUE(follower.IsVisible());
    EXPECT_TRUE(wasVisible.IsVisible());
    EXPECT_FALSE(wasHidden.IsVisible());
    EXPECT_EQ(parent.GetChildLinks()[1].flags & LINK_HIDDEN_BY_PARENT, 0);
}

TEST_F(EntityTest, GuardedLinkStopsFollowingWhenTheItemChangesHands)
{
    CEntity& parent = Make(1);
    CEntity& child = Make(2, 10, 10);
    // AddChild returns the new number of children, or 0 when it refuses. With LINK_GUARD it also
    // checks that the child's display item shows that child.
    ASSERT_EQ(parent.AddChild(&child, LINK_GUARD | LINK_POSITION), 1);
    parent.MoveBy(1, 1);
    EXPECT_EQ(child.GetX(), 11);
    screen.At(child.GetDisplayItem()).entityId = 99; // the item now shows another entity
    parent.MoveBy(1, 1);
    EXPECT_EQ(child.GetX(), 11);

    CEntity stranger;
    stranger.SetId(7);
    EXPECT_EQ(parent.AddChild(&stranger, LINK_GUARD), 0); // its item does not show it
}

TEST_F(EntityTest, ChildListGrowsByTenAndRemovesInOrder)
{
    CEntity& parent = Make(1);
    for (LONG id = 10; id < 20; ++id)
        parent.AddChild(&Make(id), LINK_POSITION);
    EXPECT_EQ(parent.GetChildCapacity(), 10);
    EXPECT_EQ(parent.AddChild(&Make(20), 0), 11);
    EXPECT_EQ(parent.GetChildCapacity(), 20);

    // Removal goes by entity id and returns how many are left, while an id that is no longer there
    // gives 0.
    EXPECT_EQ(parent.RemoveChild(12), 10);
    // The later children close up in order: index 2 held id 12 and now holds 13.
    EXPECT_EQ(parent.GetChild(2)->GetId(), 13);
    EXPECT_EQ(parent.RemoveChild(12), 0);
    EXPECT_EQ(parent.GetChild(10), nullptr);
    EXPECT_EQ(parent.GetChild(-1), nullptr);
}

TEST_F(EntityTest, ReparentingAndCycles)
{
    CEntity& a = Make(1);
    CEntity& b = Make(2);
    CEntity& c = Make(3);
    a.AddChild(&c, 0);
    b.AddChild(&c, 0); // moves from a to b
    EXPECT_EQ(a.GetChildCount(), 0);
    EXPECT_EQ(c.GetParent(), &b);
    EXPECT_EQ(c.AddChild(&b, 0), 0); // b is c's ancestor
    EXPECT_EQ(c.AddChild(&c, 0), 0);
    EXPECT_EQ(a.AddChild(nullptr, 0), 0);
}

TEST_F(EntityTest, TeardownUnlinksAndLeavesTheLayer)
{
    static int freed = 0;
    // Static so that the lambda, which captures nothing, can reach it, and reset here so that a
    // repeated run starts from 0.
    freed = 0;
    auto parent = std::make_unique<CEntity>(ENTITY_PLANE, [](void* payload, LONG size) {
        freed += size;
        CEntity::FreePayload(payload, size);
    });
    parent->SetId(1);
    auto data = std::make_unique<KindData>();
    data->payload = new std::byte[16];
    data->payloadSize = 16;
    parent->SetKindData(std::move(data));
    const DisplayItem item = parent->AttachToLayer(&screen, 0);
    ASSERT_NE(item, 0u);
    CEntity& grandParent = Make(5);
    CEntity& child = Make(6);
    grandParent.AddChild(parent.get(), 0);
    parent->AddChild(&child, LINK_DESTROY);

    // Destroying the entity frees its payload, removes its display item and cuts the links on both
    // sides. The child stays alive in spite of LINK_DESTROY; the fixture still owns it and the
    // test reads it below.
    parent.reset();
    EXPECT_EQ(freed, 16);
    EXPECT_FALSE(screen.Has(item));
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(grandParent.GetChildCount(), 0);
}

} // namespace
