// CStakeDisplay: the base stake in silver in the table centre, right of the
// clock: up to ten digit pictures (数字1) and the 两 sign after them. A
// score stake shows nothing.
#pragma once

#include "platform/base/Win32Types.h"

#include <array>
#include <cstdint>

class CGameBase;
class CImageEntity;

class CStakeDisplay {
public:
    static constexpr int kDigits = 10;
    static constexpr LONG kDigitWidth = 14;
    static constexpr LONG kDigitHeight = 20;
    static constexpr LONG kDigitStep = 12;
    static constexpr LONG kSignWidth = 25;
    static constexpr LONG kSignHeight = 20;
    static constexpr LONG kZ = 10;

    // The entities, hidden, from the pictures registered as "数字1" and "两".
    void Create(CGameBase& game);
    // The stake in the stake rectangle when it is silver; hides everything
    // otherwise (a negative stake shows nothing either).
    void Show(CGameBase& game, bool silver, std::int32_t value, const RECT& stakeRect);
    void Hide(CGameBase& game);

    CImageEntity* Digit(int n) const { return n >= 0 && n < kDigits ? m_digits[static_cast<std::size_t>(n)] : nullptr; }
    CImageEntity* Sign() const { return m_sign; }

private:
    std::int32_t m_digitImage = 0;
    std::array<CImageEntity*, kDigits> m_digits {};
    CImageEntity* m_sign = nullptr;
};
