#include "platform/ui/DialogUnits.h"

#include "platform/ui/Fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

using platform::ui::DialogUnits;
using platform::ui::MulDiv;

TEST(MulDivTest, RoundsHalvesAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        { 207, 6, 4, 311 }, // 310.5
        { 45, 12, 8, 68 }, // 67.5
        { 10, 6, 4, 15 },
        { 1, 1, 3, 0 },
        { 2, 1, 3, 1 },
        { -207, 6, 4, -311 },
        { 207, -6, 4, -311 },
        { 5, 5, 0, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogUnitsTest, MapsTemplateRectanglesWithTheSystemFormula)
{
    // The base units of the system's 9-point dialog font at 96 dpi.
    const DialogUnits units(6, 12);
    EXPECT_EQ(units.ToPixelsX(207), 311);
    EXPECT_EQ(units.ToPixelsY(45), 68);
    // Each edge is mapped from the template's own numbers: the width is the mapped width.
    const RECT r = units.ToPixels(5, 32, 197, 9);
    EXPECT_EQ(r, (RECT { 8, 48, 8 + 296, 48 + 14 }));
}

TEST(DialogUnitsTest, TheDialogFontIsACjkFaceWithSaneBaseUnits)
{
    platform::ui::InstallFontSubstitutes();
    const QFont font = platform::ui::MakeFont("宋体", 9);
    EXPECT_EQ(font.pixelSize(), 12); // 9 pt at 96 dpi
    const QFontMetrics metrics(font);
    EXPECT_TRUE(metrics.inFontUcs4(0x6E38)) << QFontInfo(font).family().toStdString(); // 游
    const DialogUnits units = DialogUnits::FromFont(font);
    EXPECT_GE(units.BaseX(), 5);
    EXPECT_LE(units.BaseX(), 8);
    EXPECT_GE(units.BaseY(), 12);
    EXPECT_LE(units.BaseY(), 17);
}
