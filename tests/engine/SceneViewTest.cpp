// One display layer on its own: visibility, drawing order, the changed
// areas, the hit test and the focus stack, on plain draw records.
#include "engine/scene/SceneView.h"

#include "engine/scene/DirtyRects.h"
#include "engine/scene/Entity.h"
#include "tests/support/RectPrint.h"

#include <gtest/gtest.h>
#include <list>

namespace {

// Drives one CSceneView with hand-made draw records in place of entities. Record makes a record,
// Add enters it in the view under a serial, and DrawOrder and Dirty read back what the view would
// draw and which areas changed. The view keeps using the records after they are entered, so a test
// moves an item by changing its record and then telling the view.
class SceneViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 100 x 80 view over a world of the same size, centred.
        view.SetWorldRect(RECT { 0, 0, 100, 80 });
        // Both halves of the record are equal, so world and view coordinates are the same numbers
        // throughout these tests.
        view.SetViewport(ViewportRecord { 50, 40, 100, 80, 50, 40, 100, 80 });
    }
    void TearDown() override
    {
        // The records are destroyed before the view, being declared after it, so the items must
        // leave the view while their records still exist. A test that removes an item itself also
        // takes its serial off this list.
        for (DWORD serial : serials)
            view.RemoveItem(serial);
    }
    // x and y are the centre: 10 x 10 at (20, 20) covers 15 to 25 both ways. The depth defaults to
    // 1, as depth 0 is not hit without a focus.
    DrawRecord& Record(LONG x, LONG y, LONG w = 10, LONG h = 10, LONG z = 1)
    {
        DrawRecord& r = records.emplace_back();
        r.x = x;
        r.y = y;
        r.width = w;
        r.height = h;
        r.z = z;
        return r;
    }
    // Returns the view's serial, which the other calls take; draw lists, hits and focus answer
    // with the entity id instead. Hit testing is switched on separately, so an item can be drawn
    // without being hit.
    DWORD Add(DWORD entity, DrawRecord& record, double brightness = 1.0, bool hit = true)
    {
        const DWORD serial = view.AddItem(entity, record, brightness, true, &content);
        if (hit)
            view.SetHitTestable(serial, true);
        serials.push_back(serial);
        return serial;
    }
    // Empties the draw list after reading it, so that the next collection does not start with
    // these items.
    std::vector<DWORD> DrawOrder()
    {
        view.CollectAllItems();
        std::vector<DWORD> ids;
        for (const SceneItem& item : view.DrawList())
            ids.push_back(item.entityId);
        view.ClearDrawList();
        return ids;
    }
    // Reading takes the changed areas out of the view. Tests also call it just to drop the areas
    // left by their set-up.
    std::vector<RECT> Dirty()
    {
        std::vector<RECT> list;
        view.MergeDirtyRects(list);
        return list;
    }

    CSceneView view;
    // Shared by the items entered through Add; an item entered with null in its place is not
    // drawn.
    KindData content { ENTITY_IMAGE };
    std::list<DrawRecord> records; // stable addresses, as entities' records are
    std::vector<DWORD> serials;
};

TEST_F(SceneViewTest, VisibilityAtTheEdgesOfTheView)
{
    // For items not turned, the near edge decides: -6 + 5 = -1 is outside, and 85 - 5 = 80 is
    // already past a height of 80. Turned, half the view's diagonal, about 64, plus 7 gives 71:
    // centres 70 apart still overlap, 71 apart no longer do.
    struct Case {
        LONG viewX, viewY;
        double angle;
        bool visible;
    } cases[] = {
        { -5, 40, 0.0, true }, // -5 + 5 is not below 0
        { -6, 40, 0.0, false },
        { 104, 40, 0.0, true }, // 104 - 5 = 99 is inside
        { 105, 40, 0.0, false },
        { 50, -6, 0.0, false },
        { 50, 85, 0.0, false },
        // Turned: the circles of radius 64 (view) and 7 (item) must overlap.
        { 50 + 70, 40, 45.0, true },
        { 50 + 71, 40, 45.0, false },
    };
    for (const Case& c : cases) {
        DrawRecord& r = Record(c.viewX, c.viewY);
        r.angle = c.angle;
        r.radius = 7;
        // Visibility is worked out on entry, so the angle and radius must be in the record before
        // this call.
        const DWORD serial = Add(1, r);
        SCOPED_TRACE(testing::Message() << c.viewX << "," << c.viewY << " angle " << c.angle);
        EXPECT_EQ(view.FindItem(serial)->visible, c.visible);
        // The view writes its result back into the record, both the visibility and the position in
        // the view.
        EXPECT_EQ(r.HasFlagPair(), c.visible);
        EXPECT_EQ(r.viewX, c.viewX); // world = view here
    }
}

TEST_F(SceneViewTest, ClipRectangleInWorldCoordinatesDecidesVisibility)
{
    DrawRecord& inside = Record(20, 20);
    inside.flags = DRAW_CLIP;
    inside.clip = RECT { 0, 0, 30, 30 };
    DrawRecord& outside = Record(60, 60);
    outside.flags = DRAW_CLIP;
    outside.clip = RECT { 0, 0, 30, 30 };
    // Turned by 45 degrees, the square reaches about 14.1 from its centre along the axes. The
    // clip's corner (35, 35) is 5 + 5 = 10 away measured that way, so it lies inside the turned
    // square.
    DrawRecord& turned = Record(40, 40, 20, 20);
    turned.angle = 45.0;
    turned.flags = DRAW_CLIP;
    turned.clip = RECT { 0, 0, 35, 35 }; // its turned edge reaches into it
    EXPECT_TRUE(view.FindItem(Add(1, inside))->visible);
    EXPECT_FALSE(view.FindItem(Add(2, outside))->visible);
    EXPECT_TRUE(view.FindItem(Add(3, turned))->visible);

    // Clipped areas: the changed area stops at the clip rectangle.
    std::vector<RECT> list;
    view.MergeDirtyRects(list);
    // Areas come in the order of entry, so the first is that of the first item. It lies wholly
    // within its clip and comes out uncut.
    EXPECT_EQ(list.front(), (RECT { 15, 15, 25, 25 }));
}

TEST_F(SceneViewTest, DrawnByDepthThenEntityIdAndNeverAtBrightnessZero)
{
    Add(30, Record(10, 10, 10, 10, 3));
    Add(10, Record(20, 10, 10, 10, 3));
    Add(20, Record(30, 10, 10, 10, 1));
    Add(40, Record(40, 10, 10, 10, 2), 0.0);
    Add(5, Record(50, 10, 10, 10, 3));
    // Depth 1 comes first, then the three of depth 3 by entity id, though 30 was entered before 10
    // and 5. Entity 40 is missing because of its brightness.
    EXPECT_EQ(DrawOrder(), (std::vector<DWORD> { 20, 5, 10, 30 }));

    // An item without picture is never drawn either.
    const DWORD bare = view.AddItem(50, Record(60, 10), 1.0, true, nullptr);
    serials.push_back(bare);
    EXPECT_EQ(DrawOrder().size(), 4u);
}

TEST_F(SceneViewTest, HitTestTakesTheDeepestAndAmongEqualsTheFirstEntered)
{
    // Three items share the point (50, 40), so taking away the winner one at a time shows who
    // comes next: 7, then 8 of the same depth, then 9.
    Add(7, Record(50, 40, 20, 20, 2));
    Add(8, Record(50, 40, 20, 20, 2));
    Add(9, Record(50, 40, 4, 4, 1)); // shallower
    Add(10, Record(20, 20, 10, 10, 0)); // depth 0
    Add(11, Record(80, 20, 10, 10, 5), 0.0); // brightness 0
    EXPECT_EQ(view.HitTest(50, 40), 7u);
    EXPECT_EQ(view.HitTest(20, 20), 0u) << "depth 0 is never hit without focus";
    EXPECT_EQ(view.HitTest(80, 20), 11u) << "not drawn, still hit";
    // The rectangle is open: its edges do not hit.
    EXPECT_EQ(view.HitTest(40, 40), 0u);
    EXPECT_EQ(view.HitTest(41, 40), 7u);
    EXPECT_EQ(view.HitTest(5, 5), 0u);

    // Off the hit map, hidden or gone: not hit.
    view.SetHitTestable(serials[0], false);
    EXPECT_EQ(view.HitTest(50, 40), 8u);
    // The 0 hides the item; it stays on the hit map but no longer answers.
    view.UpdateItemState(serials[1], 0, 1.0);
    EXPECT_EQ(view.HitTest(50, 40), 9u);
}

TEST_F(SceneViewTest, TurnedItemIsHitInsideItsTurnedRectangle)
{
    DrawRecord& r = Record(50, 40, 40, 4, 1);
    r.angle = 90.0; // now 4 wide and 40 high
    Add(3, r);
    // Turned, the item covers x 48 to 52 and y 20 to 60. (50, 58) lies only in the turned shape
    // and (68, 40) only in the unturned one, so ignoring the angle fails both checks.
    EXPECT_EQ(view.HitTest(50, 58), 3u);
    EXPECT_EQ(view.HitTest(68, 40), 0u);
}

TEST_F(SceneViewTest, FocusStackLimitsHitsAndHidingTheFocusRestoresThePrevious)
{
    const DWORD low = Add(1, Record(30, 40, 20, 20, 3));
    const DWORD high = Add(2, Record(70, 40, 20, 20, 6));
    Add(3, Record(50, 40, 100, 80, 4)); // under both

    // Focus sets a threshold one below the item's depth, and only deeper items are hit: depth 3
    // gives 2, depth 6 gives 5. The full-size item of depth 4 passes the first and fails the
    // second.
    view.PushFocus(low);
    EXPECT_EQ(view.GetFocusEntity(), 1u);
    EXPECT_EQ(view.HitTest(30, 40), 3u) << "depth 4 is above the threshold 2";
    view.PushFocus(high);
    EXPECT_EQ(view.GetFocusEntity(), 2u);
    EXPECT_EQ(view.HitTest(30, 40), 0u) << "only depth 6 and deeper";
    EXPECT_EQ(view.HitTest(70, 40), 2u);

    // Hiding the focused item pops it: the previous one has the focus again.
    view.UpdateItem(high, 0, 1.0);
    EXPECT_EQ(view.GetFocusEntity(), 1u);
    EXPECT_EQ(view.HitTest(30, 40), 3u);

    // Removed, it is passed over; 0 clears everything.
    view.PushFocus(high);
    view.RemoveItem(low);
    // The item has already left the view, so TearDown must not remove it again.
    std::erase(serials, low);
    // The item below it on the stack is gone by now, so no focus is left to return to.
    view.RemoveFocus(high);
    EXPECT_EQ(view.GetFocusEntity(), 0u);
    // The last serial is that of the full-size item, entity 3.
    view.PushFocus(serials.back());
    view.PushFocus(0);
    EXPECT_EQ(view.GetFocusEntity(), 0u);
    EXPECT_EQ(view.HitTest(50, 40), 3u);
}

TEST_F(SceneViewTest, ChangedAreasFollowAddMoveHideAndRemove)
{
    DrawRecord& r = Record(20, 20);
    const DWORD serial = Add(1, r);
    EXPECT_EQ(Dirty(), (std::vector<RECT> { { 15, 15, 25, 25 } }));
    EXPECT_FALSE(view.HasPendingDirty());

    // A move marks where it was and where it is.
    r.x = 60;
    r.y = 50;
    // UpdateItem reads the record again, so the view learns of the new position here and marks
    // both places.
    view.UpdateItem(serial, 1, 1.0);
    EXPECT_EQ(Dirty(), (std::vector<RECT> { { 15, 15, 25, 25 }, { 55, 45, 65, 55 } }));

    // The entity moves on without telling the view: removing it clears the
    // area it was drawn at, not the one it would have.
    r.x = 90;
    // UpdateItemState changes only the state and does not take over x = 90; the view goes on with
    // the area it knows.
    view.UpdateItemState(serial, 0, 1.0);
    EXPECT_EQ(Dirty(), (std::vector<RECT> { { 55, 45, 65, 55 } }));
    view.UpdateItemState(serial, 1, 1.0);
    // Drops the area marked by showing the item again, so that the next check sees only what the
    // removal marks.
    Dirty();
    view.RemoveItem(serial);
    serials.clear();
    EXPECT_EQ(Dirty(), (std::vector<RECT> { { 55, 45, 65, 55 } }));
}

TEST_F(SceneViewTest, DirtyItemsAreThoseMeetingTheRectanglesOrMarked)
{
    Add(1, Record(10, 10));
    Add(2, Record(50, 40));
    DrawRecord& turned = Record(85, 40, 20, 2);
    // Turned, it covers x 84 to 86 and y 30 to 50; unturned it would be x 75 to 95 and y 39 to 41.
    // The two rectangles tried on it below each meet just one of these shapes.
    turned.angle = 90.0; // 2 wide, 20 high about (85, 40)
    Add(3, turned);
    const DWORD far = Add(4, Record(90, 70));
    Dirty();

    // Passes the rectangles in directly instead of taking the view's pending ones, and clears the
    // list so that one collection does not leak into the next.
    const auto collect = [&](const std::vector<RECT>& rects) {
        view.CollectDirtyItems(rects);
        std::vector<DWORD> ids;
        for (const SceneItem& item : view.DrawList())
            ids.push_back(item.entityId);
        view.ClearDrawList();
        return ids;
    };
    EXPECT_EQ(collect({ { 0, 0, 12, 12 }, { 48, 38, 49, 39 } }), (std::vector<DWORD> { 1, 2 }));
    EXPECT_EQ(collect({ { 84, 30, 86, 32 } }), (std::vector<DWORD> { 3 }));
    EXPECT_EQ(collect({ { 90, 38, 95, 42 } }), (std::vector<DWORD> {})) << "in the unturned rectangle only";
    view.ForceRedraw(far);
    EXPECT_TRUE(view.HasPendingDirty()) << "a forced redraw is copied out too";
    // No rectangle is given, so the item comes from its mark alone, and collecting it uses the
    // mark up.
    EXPECT_EQ(collect({}), (std::vector<DWORD> { 4 }));
    EXPECT_EQ(collect({}), (std::vector<DWORD> {})) << "once";
}

TEST(DirtyRectMerge, ContainmentAndSharedEdgesMergeOthersAppend)
{
    // The list is searched from the front and the first entry that contains, is contained or
    // shares both edges decides. A union may cover ground that did not change: 0 to 10 and 30 to
    // 40 become 0 to 40. In the last case the first entry lies inside the second, and both stay.
    struct Case {
        const char* what;
        std::vector<RECT> list;
        RECT added;
        std::vector<RECT> after;
    } cases[] = {
        { "into an empty list", {}, { 1, 2, 3, 4 }, { { 1, 2, 3, 4 } } },
        { "inside a listed one: dropped", { { 0, 0, 10, 10 } }, { 2, 2, 5, 5 }, { { 0, 0, 10, 10 } } },
        { "holding a listed one: replaces it", { { 2, 2, 5, 5 }, { 50, 50, 60, 60 } }, { 0, 0, 10, 10 },
            { { 0, 0, 10, 10 }, { 50, 50, 60, 60 } } },
        { "same left and right, apart: the union", { { 0, 0, 10, 10 } }, { 0, 30, 10, 40 }, { { 0, 0, 10, 40 } } },
        { "same top and bottom: the union", { { 0, 0, 10, 10 } }, { 20, 0, 25, 10 }, { { 0, 0, 25, 10 } } },
        { "overlapping otherwise: appended", { { 0, 0, 10, 10 } }, { 5, 5, 15, 15 },
            { { 0, 0, 10, 10 }, { 5, 5, 15, 15 } } },
        { "the first match ends it", { { 0, 0, 10, 10 }, { 0, 0, 20, 20 } }, { 1, 1, 2, 2 },
            { { 0, 0, 10, 10 }, { 0, 0, 20, 20 } } },
    };
    for (Case& c : cases) {
        // Merges into the case's own list, which is why the loop takes the cases by non-const
        // reference.
        MergeDirtyRect(c.list, c.added);
        EXPECT_EQ(c.list, c.after) << c.what;
    }
}

} // namespace
