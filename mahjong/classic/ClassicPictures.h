// CClassicPictures: the pictures the classic table is painted with, fetched
// from the skin library by name. A picture with tile faces holds one cell per
// tile picture side by side (cell x = picture index x cell width), the dice
// one cell per frame. Every copy is colour-keyed (pure blue clear, pure green
// for the clock's pictures) and clipped to its cell and to the target; a
// picture the skin lacks draws nothing and is logged once, by name, when the
// pictures are fetched.
#pragma once

#include "client/ui/SkinLibrary.h"
#include "platform/base/Win32Types.h"

#include <array>
#include <functional>
#include <string>

namespace platform::ui {
class DrawContext;
}

enum class ClassicPicture : int {
    kClock,
    kClockHand,
    kClockDigit,
    kSmallBack0,
    kSmall0,
    kSmallBack1,
    kSmall1,
    kBack0,
    kBack1,
    kSide0,
    kSide1,
    kSide2,
    kMiddle0,
    kMiddle1,
    kMiddle2,
    kMiddle3,
    kLarge1,
    kLarge2,
    kJoker,
    kHu,
    kDice1, // DICE1 ... DICE12 follow in order
    kCount = kDice1 + 12,
};

class CClassicPictures {
public:
    using Fetch = std::function<SkinBitmap(const char* name)>;
    using Log = std::function<void(const std::string& line)>;

    static constexpr COLORREF kKey = RGB(0, 0, 255);
    static constexpr COLORREF kClockKey = RGB(0, 255, 0);
    static constexpr int kDiceFrames = 9;

    // The skin's name of a picture ("CLOCK", "MJ_LARGE1", "DICE7", ...).
    static std::string NameOf(ClassicPicture picture);
    // One cell's width and height.
    static SIZE CellOf(ClassicPicture picture);
    // DICE n (1-12).
    static ClassicPicture Dice(int n)
    {
        return static_cast<ClassicPicture>(static_cast<int>(ClassicPicture::kDice1) + n - 1);
    }

    // Fetches every picture anew (the skin library's by default); each one
    // missing is logged.
    void Load(const Fetch& fetch, const Log& log);
    bool Has(ClassicPicture picture) const;
    // Cell `cell` of the picture with its corner at (x, y).
    void Blit(platform::ui::DrawContext& dc, ClassicPicture picture, int cell, LONG x, LONG y) const;

private:
    std::array<SkinBitmap, static_cast<std::size_t>(ClassicPicture::kCount)> m_pictures {};
};
