/*
 * Shows a silver stake as digit pictures followed by a sign. Create makes the entities once and
 * leaves them hidden; Show then hides everything, recuts the digits it needs and places them from
 * left to right. Entities that could not be created stay null and are passed over.
 */
#include "mahjong/table/StakeDisplay.h"

#include "engine/objects/GameBase.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageEntity.h"

namespace {

constexpr int kLayer = 2;

} // namespace

void CStakeDisplay::Create(CGameBase& game)
{
    ResourceManager& resources = game.GetResourceManager();
    m_digitImage = resources.FindImageId("数字1");
    for (CImageEntity*& digit : m_digits) {
        digit = game.CreateImageEntity(
            kLayer, 0, 0, m_digitImage, 0, 0, kDigitWidth, kDigitHeight, "数字", kNoBackColour);
        if (digit != nullptr)
            digit->SetZ(kZ);
    }
    m_sign = game.CreateImageEntity(
        kLayer, 0, 0, resources.FindImageId("两"), 0, 0, kSignWidth, kSignHeight, "两", kNoBackColour);
    if (m_sign != nullptr)
        m_sign->SetZ(kZ);
    Hide(game);
}

void CStakeDisplay::Hide(CGameBase& game)
{
    for (CImageEntity* digit : m_digits)
        if (digit != nullptr)
            game.ShowEntity(digit, 0);
    if (m_sign != nullptr)
        game.ShowEntity(m_sign, 0);
}

void CStakeDisplay::Show(CGameBase& game, bool silver, std::int32_t value, const RECT& stakeRect)
{
    // Hiding first clears digits left from a longer earlier number, since the code below touches
    // only those the new value needs.
    Hide(game);
    if (!silver || value < 0 || m_sign == nullptr)
        return;
    // Least significant first into digits 0, 1, ...
    int count = 0;
    std::int32_t rest = value;
    // The body runs at least once, so a stake of 0 shows one digit. 305 fills digits 0, 1 and 2
    // with 5, 0 and 3. The largest 32-bit value has ten digits and just fits.
    do {
        CImageEntity* digit = m_digits[static_cast<std::size_t>(count)];
        // The digits lie side by side in one picture, so a 5 is cut at x = 5 x 14 = 70.
        if (digit != nullptr)
            digit->SetImage(m_digitImage, (rest % 10) * kDigitWidth, 0, kDigitWidth, kDigitHeight, kNoBackColour);
        rest /= 10;
        ++count;
    } while (rest > 0 && count < kDigits);
    LONG x = stakeRect.left + 10;
    const LONG y = (stakeRect.top + stakeRect.bottom) / 2;
    // Runs from the highest digit down, because the leading one is stored last. For 305 the digits
    // stand at left + 10, + 22 and + 34, and the sign at left + 54.
    for (int n = count - 1; n >= 0; --n) {
        CImageEntity* digit = m_digits[static_cast<std::size_t>(n)];
        if (digit != nullptr) {
            game.MoveEntityTo(digit, x, y);
            game.ShowEntity(digit, 1);
        }
        // Advances for a missing digit too, so the others keep their places.
        x += kDigitStep;
    }
    game.MoveEntityTo(m_sign, x + 8, y + 2);
    game.ShowEntity(m_sign, 1);
}
