/*
 * Checks that drawing in a memory context stays off the target until that context is destroyed,
 * and then lands only inside its rectangle.
 */
#include "client/ui/MemoryDC.h"

#include "tests/client/ui/ClientUiTestSupport.h"

#include <gtest/gtest.h>

using client_test::PixelAt;

TEST(MemoryDC, DrawsOffScreenInTheTargetsCoordinatesAndCopiesItsRectangleWhenItGoes)
{
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        platform::ui::DrawContext dc(target);
        {
            CMemoryDC memory(dc, RECT { 5, 5, 15, 15 });
            memory->FillSolidRect(RECT { 0, 0, 20, 20 }, RGB(200, 0, 0));
            memory->FillSolidRect(RECT { 10, 10, 11, 11 }, RGB(0, 0, 200));
            dc.Painter().end(); // look at the target while the memory context still lives
            EXPECT_EQ(PixelAt(target, 6, 6), RGB(255, 255, 255)) << "nothing reaches the target before the end";
            // The painter has to be active again before the memory context goes, because the copy
            // is made through this context.
            dc.Painter().begin(&target);
        }
    }
    EXPECT_EQ(PixelAt(target, 5, 5), RGB(200, 0, 0));
    // Right and bottom are exclusive: 14 is the last pixel copied, 15 the first left white.
    EXPECT_EQ(PixelAt(target, 14, 14), RGB(200, 0, 0));
    EXPECT_EQ(PixelAt(target, 10, 10), RGB(0, 0, 200)); // at the target's coordinates
    EXPECT_EQ(PixelAt(target, 4, 4), RGB(255, 255, 255)); // outside the rectangle nothing changes
    EXPECT_EQ(PixelAt(target, 15, 15), RGB(255, 255, 255));
}
