// Lengths given in the 96-dot logical unit, turned into the screen's dots.
#pragma once

class QWidget;

// value x dots-per-inch / 96, truncated toward zero.
int ScaleByDpi(int value, int dotsPerInch);
// The screen's factors, read once (96 when there is no screen) and kept for the run.
int PointsToPixelsX(int value);
int PointsToPixelsY(int value);
// Moves a window given in logical units: x and width scaled by the screen's
// horizontal factor, y and height by its vertical one, both read anew on each
// call. 1 when moved, 0 without a window.
int MoveWindowInPoints(QWidget* window, int x, int y, int width, int height, bool repaint);
