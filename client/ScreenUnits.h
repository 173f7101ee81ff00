// Lengths given in the 96-dot logical unit, turned into the screen's dots.
#pragma once

// value x dots-per-inch / 96, truncated toward zero.
int ScaleByDpi(int value, int dotsPerInch);
// The screen's factors, read once (96 when there is no screen) and kept for the run.
int PointsToPixelsX(int value);
int PointsToPixelsY(int value);
