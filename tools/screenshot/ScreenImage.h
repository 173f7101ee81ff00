// What the screenshot program does with images: grab the primary screen
// and tell a picture of something from a blank screen.
#pragma once

#include <QImage>
#include <optional>

namespace screenshot {

// The whole primary screen at its device pixels; nullopt when there is no
// screen or the grab came back empty. Needs a QGuiApplication.
std::optional<QImage> GrabPrimaryScreen();

// True when every pixel has the same colour (alpha included); an empty
// image counts as flat, since it shows nothing either.
bool IsOneFlatColour(const QImage& image);

} // namespace screenshot
