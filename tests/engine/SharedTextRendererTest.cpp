/*
 * Checks that a new ResourceManager hands out a text renderer with the default colour that draws a
 * glyph once given the test font.
 */
#include "engine/resources/ResourceManager.h"
#include "tests/engine/TextTestSupport.h"

#include <gtest/gtest.h>

TEST(SharedTextRenderer, TheManagerHoldsOneReadyToDraw)
{
    ResourceManager manager;
    CMarkupTextRenderer& renderer = manager.TextRenderer();
    EXPECT_EQ(renderer.State().colour, CMarkupTextRenderer::kDefaultColour);
    text_test::ApplyDefaultFont(renderer);
    PixelSurface target(40, 30);
    renderer.Render(target, 0, 0, "确");
    EXPECT_GT(text_test::CountDrawn(target), 60);
}
