// The advanced button's look as a plain record: what the game reads out of a
// button and writes back into one through the button's events, byte for byte.
#pragma once

#include "engine/render/PixelBlend.h"
#include "engine/scene/PictureCell.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// State bits.
inline constexpr std::int32_t BUTTON_HOVERED = 1;
inline constexpr std::int32_t BUTTON_LEFT = 2;
inline constexpr std::int32_t BUTTON_PRESSED = 4; // or disabled

// Look modes.
inline constexpr std::int32_t LOOK_SOLID = 2;
inline constexpr std::int32_t LOOK_PICTURE = 3;

// The solid and border colours start at kNoColour, the render layer's value
// for no colour.
struct AdvancedButtonLook {
    char caption[256] = {}; // GBK, zero-terminated
    std::int32_t captionX = 0;
    std::int32_t captionY = 0;
    std::uint32_t backColour = 0;
    std::uint32_t solidColour = kNoColour;
    std::uint32_t borderColour = kNoColour;
    std::int32_t lookMode = 0;
    PictureCell picture;
    std::int32_t unused = 0; // keeps the doubles aligned without hidden padding
    double pictureBrightness = 0.0;
    double pictureAngle = 0.0;
    std::int32_t state = BUTTON_HOVERED | BUTTON_LEFT;
    std::int32_t hotKey = 0;
    std::int32_t clickCommand = 0;
    std::int32_t clickTarget = 0;
    std::int32_t hoverSound = 0; // sound resource ids, 0 = none
    std::int32_t pressSound = 0;
    std::int32_t leaveSound = 0;
    std::int32_t unused2 = 0;
};

static_assert(sizeof(PictureCell) == 20);
static_assert(offsetof(AdvancedButtonLook, picture) == 280 && offsetof(AdvancedButtonLook, pictureBrightness) == 304);
static_assert(sizeof(AdvancedButtonLook) == 352);

// The bytes the look and extra-buffer events carry.
using ButtonDataBlock = std::vector<std::byte>;
