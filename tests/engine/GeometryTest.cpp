#include "engine/core/Geometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(Geometry, RotatePoint)
{
    struct Case {
        POINT p;
        LONG cx, cy;
        double angle;
        int direction;
        POINT expected;
    } cases[] = {
        { { 10, 0 }, 0, 0, 90, 1, { 0, -10 } }, { { 10, 0 }, 0, 0, 90, 0, { 0, 10 } },
        { { 10, 0 }, 0, 0, 180, 1, { -10, 0 } }, { { 7, -3 }, 2, 2, 0.0, 1, { 7, -3 } }, // angle 0: unchanged
        { { 110, 100 }, 100, 100, 45, 1, { 107, 93 } }, { { 110, 100 }, 100, 100, -45, 1, { 107, 107 } },
        { { 2, 0 }, 0, 0, 30, 1, { 2, -1 } }, // (1.73, 1.00) rounded
        { { -2, 0 }, 0, 0, 30, 1, { -2, 1 } }, // negative halves round away from zero too
    };
    for (const Case& c : cases) {
        const POINT r = RotatePoint(c.p, c.cx, c.cy, c.angle, c.direction);
        EXPECT_EQ(r, c.expected) << c.p.x << "," << c.p.y << " by " << c.angle << " dir " << c.direction;
    }
    const PointD d = RotatePointD(10, 0, 0, 0, 90, 1);
    EXPECT_EQ(d.x, 0.0);
    EXPECT_EQ(d.y, -10.0);
}

TEST(Geometry, RotatePointUsesTheEnginesPi)
{
    // 180 degrees with pi = 3.14159 is not quite a half turn: sin = 2.65e-6.
    // A point 400000 away shows the difference (exact pi would give y = 0).
    const POINT r = RotatePoint(POINT { 400000, 0 }, 0, 0, 180, 1);
    EXPECT_EQ(r.x, -400000);
    EXPECT_EQ(r.y, -1);
}

TEST(Geometry, TurningThereAndBackRoundTrips)
{
    for (double angle : { 15.0, 33.0, 90.0, 200.0 }) {
        const POINT there = RotatePoint(POINT { 130, 40 }, 100, 100, angle, 1);
        const POINT back = RotatePoint(there, 100, 100, angle, 0);
        EXPECT_LE(std::abs(back.x - 130), 1) << angle;
        EXPECT_LE(std::abs(back.y - 40), 1) << angle;
    }
}

TEST(Geometry, SegmentIntersect)
{
    struct Case {
        double s[8];
        int result;
    } cases[] = {
        { { 0, 0, 10, 10, 0, 10, 10, 0 }, 1 }, { { 0, 0, 10, 0, 5, 0, 5, 5 }, 2 }, // an end on the other segment
        { { 0, 0, 1, 1, 2, 2, 3, 3 }, 0 }, // collinear, apart
        { { 0, 0, 10, 0, 0, 1, 10, 1 }, 0 }, // parallel
        { { 0, 0, 10, 0, 20, -5, 20, 5 }, 0 }, // the line would cross, the segment does not
        { { 0, 0, 4, 0, 4, 0, 4, 4 }, 2 }, // shared end
        { { 0, 0, 10, 0, 5, 5, 5, -5 }, 1 }, { { 5, 0, 5, 5, 0, 0, 10, 0 }, 2 }, // P1 on the other segment
    };
    for (const Case& c : cases) {
        const double* s = c.s;
        EXPECT_EQ(SegmentIntersect(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), c.result)
            << s[0] << "," << s[1] << "-" << s[2] << "," << s[3] << " / " << s[4] << "," << s[5] << "-" << s[6] << ","
            << s[7];
    }
    PointD at;
    ASSERT_EQ(SegmentIntersect(0, 0, 10, 10, 0, 10, 10, 0, &at), 1);
    EXPECT_DOUBLE_EQ(at.x, 5.0);
    EXPECT_DOUBLE_EQ(at.y, 5.0);
    ASSERT_EQ(SegmentIntersect(0, 0, 10, 0, 2, -2, 2, 6, &at), 1);
    EXPECT_DOUBLE_EQ(at.x, 2.0);
    EXPECT_DOUBLE_EQ(at.y, 0.0);
}

TEST(Geometry, EntityRadiusAndBounds)
{
    EXPECT_NEAR(EntityRadius(1, 1), std::sqrt(2.0) + 0.5, 1e-12);
    EXPECT_EQ(static_cast<LONG>(EntityRadius(1, 1)), 1);
    EXPECT_EQ(EntityRadius(0, 5), 0.0);
    EXPECT_EQ(EntityRadius(5, -1), 0.0);
    EXPECT_EQ(static_cast<LONG>(EntityRadius(100, 50)), 56);
    EXPECT_EQ(static_cast<LONG>(EntityRadius(54, 77)), 47); // sqrt(27^2 + 39^2) = 47.4

    DrawRecord item;
    item.x = 10;
    item.y = 10;
    item.width = 5;
    item.height = 4;
    EXPECT_EQ(EntityBounds(item), (RECT { 7, 8, 12, 12 }));
    EXPECT_EQ(item.radius, 0); // not touched unturned

    item.angle = 30;
    EXPECT_EQ(EntityBounds(item), (RECT { 6, 6, 14, 14 })); // radius sqrt(9 + 4) + 0.5 -> 4
    EXPECT_EQ(item.radius, 4);
    item.radius = 9; // a stored radius is used as it stands
    EXPECT_EQ(EntityBoundsAt(item, 0, 0), (RECT { -9, -9, 9, 9 }));
}

TEST(Geometry, TurnedRectangleHitTest)
{
    DrawRecord r;
    r.x = 100;
    r.y = 100;
    r.width = 40;
    r.height = 10;
    EXPECT_TRUE(IsPointInTurnedRect(r, 115, 100));
    EXPECT_FALSE(IsPointInTurnedRect(r, 120, 100)); // the edge itself is outside
    EXPECT_FALSE(IsPointInTurnedRect(r, 100, 115));
    r.angle = 90;
    EXPECT_FALSE(IsPointInTurnedRect(r, 115, 100));
    EXPECT_TRUE(IsPointInTurnedRect(r, 100, 115));
}

} // namespace
