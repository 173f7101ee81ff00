/*
 * Turns points about a centre and tests segments and rectangles for contact. Rotate does the
 * trigonometry in a frame whose y axis points up; RotatePoint rounds the result and flips it back
 * to screen coordinates, and the hit test builds on that. The bounds functions need no
 * trigonometry: a turned item gets a square of its radius, which is stored in the item when first
 * needed.
 */
#include "engine/core/Geometry.h"

#include <cmath>

namespace {

// Half away from zero, as the engine's point rotation rounds.
LONG RoundHalfAway(double v)
{
    return static_cast<LONG>(std::round(v));
}

void Rotate(LONG x, LONG y, LONG cx, LONG cy, double angle, int direction, double& u, double& v)
{
    const double radians = DegreesToRadians(angle);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double dx = static_cast<double>(x) - cx;
    const double dy = static_cast<double>(cy) - y; // screen y grows downward
    // A nonzero direction turns counterclockwise on screen: (10, 0) about (0, 0) by 90 degrees
    // gives u near 0 and v near 10, so RotatePoint answers (0, -10). Direction 0 gives (0, 10).
    if (direction != 0) {
        u = c * dx - s * dy;
        v = c * dy + s * dx;
    } else {
        u = c * dx + s * dy;
        v = c * dy - s * dx;
    }
}

int Sign(double value)
{
    if (std::fabs(value) < 1e-7)
        return 0;
    return value < 0 ? -1 : 1;
}

// A point on the other segment's line touches it unless both ends lie clearly on one side of it.
bool Touches(double px, double py, double ax, double ay, double bx, double by)
{
    // Negative when the ends lie on opposite sides of p: for p (5, 0) between (0, 0) and (10, 0)
    // it is -25, for p (12, 0) it is 24.
    const double dot = (ax - px) * (bx - px) + (ay - py) * (by - py);
    return std::fabs(dot) < 1e-7 || dot < 0;
}

} // namespace

POINT RotatePoint(POINT point, LONG cx, LONG cy, double angle, int direction)
{
    if (angle == 0.0)
        return point;
    double u = 0;
    double v = 0;
    Rotate(point.x, point.y, cx, cy, angle, direction, u, v);
    return POINT { cx + RoundHalfAway(u), cy - RoundHalfAway(v) };
}

PointD RotatePointD(LONG x, LONG y, LONG cx, LONG cy, double angle, int direction)
{
    // Goes through whole pixels, so the doubles returned hold integers.
    const POINT p = RotatePoint(POINT { x, y }, cx, cy, angle, direction);
    return PointD { static_cast<double>(p.x), static_cast<double>(p.y) };
}

int SegmentIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, PointD* at)
{
    // The sign of each cross product tells on which side of one segment's line an end of the other
    // lies: D1 and D2 place P3 and P4 against P1-P2, D3 and D4 place P1 and P2 against P3-P4.
    const double D1 = (y3 - y1) * (x2 - x1) - (y2 - y1) * (x3 - x1);
    const double D2 = (y4 - y1) * (x2 - x1) - (y2 - y1) * (x4 - x1);
    const double D3 = (y1 - y3) * (x4 - x3) - (y4 - y3) * (x1 - x3);
    const double D4 = (x4 - x3) * (y2 - y3) - (y4 - y3) * (x2 - x3);
    const int d1 = Sign(D1);
    const int d2 = Sign(D2);
    const int d3 = Sign(D3);
    const int d4 = Sign(D4);
    if (d1 * d2 == -1 && d3 * d4 == -1) {
        if (at != nullptr) {
            // D1 and D2 have opposite signs here, so the divisor is not 0. (0, 0)-(4, 4) with (0,
            // 4)-(4, 0) gives D1 16 and D2 -16, hence the point (2, 2).
            at->x = (x3 * D2 - D1 * x4) / (D2 - D1);
            at->y = (y3 * D2 - D1 * y4) / (D2 - D1);
        }
        return 1;
    }
    if (d1 == 0 && Touches(x3, y3, x1, y1, x2, y2))
        return 2;
    if (d2 == 0 && Touches(x4, y4, x1, y1, x2, y2))
        return 2;
    if (d3 == 0 && Touches(x1, y1, x3, y3, x4, y4))
        return 2;
    if (d4 == 0 && Touches(x2, y2, x3, y3, x4, y4))
        return 2;
    return 0;
}

double EntityRadius(LONG width, LONG height)
{
    if (width <= 0 || height <= 0)
        return 0.0;
    // 6 by 8 gives the halves 3 and 4 and the result 5.5, which callers cut to 5.
    const double hw = static_cast<double>((static_cast<long long>(width) + 1) / 2);
    const double hh = static_cast<double>((static_cast<long long>(height) + 1) / 2);
    return std::sqrt(hw * hw + hh * hh) + 0.5;
}

RECT EntityBounds(DrawRecord& item)
{
    return EntityBoundsAt(item, item.x, item.y);
}

RECT EntityBoundsAt(DrawRecord& item, LONG centreX, LONG centreY)
{
    if (item.angle == 0.0) {
        // With an odd width the extra pixel goes left of the centre: width 5 runs from centreX - 3
        // to centreX + 2.
        const LONG left = centreX - (item.width + 1) / 2;
        const LONG top = centreY - (item.height + 1) / 2;
        return RECT { left, top, left + item.width, top + item.height };
    }
    // A positive radius is reused as it is, so a changed size takes effect only once the radius is
    // reset to 0 or less.
    if (item.radius <= 0)
        item.radius = static_cast<LONG>(EntityRadius(item.width, item.height));
    const LONG r = item.radius;
    return RECT { centreX - r, centreY - r, centreX + r, centreY + r };
}

bool IsPointInTurnedRect(const DrawRecord& record, LONG x, LONG y)
{
    const POINT p = RotatePoint(POINT { x, y }, record.x, record.y, record.angle, 0);
    const LONG hw = (record.width + 1) / 2;
    const LONG hh = (record.height + 1) / 2;
    // Strict on both sides: width 5 gives hw 3 and offsets -2 to 2, width 4 gives hw 2 and offsets
    // -1 to 1.
    return record.x - hw < p.x && p.x < record.x + hw && record.y - hh < p.y && p.y < record.y + hh;
}
