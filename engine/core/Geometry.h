// Geometry of turned entities. Angles are degrees; the engine converts them
// with pi taken as 3.14159, everywhere, so that its hit tests agree with what
// its renderer draws.
#pragma once

#include "engine/core/DrawRecord.h"

inline constexpr double kEnginePi = 3.14159;

inline double DegreesToRadians(double degrees)
{
    return degrees * kEnginePi / 180.0;
}

// Turns a point about (cx, cy). Direction 0 takes a screen point into the
// entity's unturned frame, any other direction the reverse.
POINT RotatePoint(POINT point, LONG cx, LONG cy, double angle, int direction);

struct PointD {
    double x = 0.0;
    double y = 0.0;
};
PointD RotatePointD(LONG x, LONG y, LONG cx, LONG cy, double angle, int direction);

// 0 when the segments P1-P2 and P3-P4 do not meet, 1 when they cross (the
// crossing point goes to *at when given), 2 when an end lies on the other segment.
int SegmentIntersect(
    double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, PointD* at = nullptr);

// sqrt(((w+1)/2)^2 + ((h+1)/2)^2) + 0.5 with integer halves, 0 when w or h
// is not positive; callers truncate it to the rounded half diagonal.
double EntityRadius(LONG width, LONG height);

// The rectangle an item covers: its own for angle 0, else the square of its
// radius around the centre (a radius of 0 or less is computed and stored).
RECT EntityBounds(DrawRecord& item);
// The same around another centre (the renderer places by the view position).
RECT EntityBoundsAt(DrawRecord& item, LONG centreX, LONG centreY);

// Whether (x, y) lies strictly inside the entity's rectangle turned about its
// centre by the record's angle (the engine's hit test of turned rectangles).
bool IsPointInTurnedRect(const DrawRecord& record, LONG x, LONG y);
