/*
 * Pins the string hashes to fixed numbers, then checks the resource type ids and the image
 * extension lookup against RSHash. The lookup tests build their input with RSHash itself, so they
 * would not notice a changed hash alone. The literal values in the other tests are what catches
 * that.
 */
#include "engine/core/EngineHash.h"

#include "engine/core/ResourceTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineHash, KnownValues)
{
    // Each step is hash * 31 + byte: 97, then 97 * 31 + 98 = 3105, then 3105 * 31 + 99 = 96354.
    EXPECT_EQ(Hash31("abc"), 96354u);
    EXPECT_EQ(Hash31(""), 0u);
    EXPECT_EQ(JSHash(""), 1315423911);
    EXPECT_EQ(RSHash(""), 0);
    EXPECT_EQ(RSHash("a"), 'a');
}

TEST(EngineHash, HighBytesCountAsSignedChars)
{
    // "\xB0" is -80 as a signed char: RSHash gives (0 * 63689 - 80) & 0x7FFFFFFF.
    EXPECT_EQ(RSHash("\xB0"), static_cast<std::int32_t>(static_cast<std::uint32_t>(-80) & 0x7FFFFFFFu));
    EXPECT_EQ(JSHash("\xB0"),
        static_cast<std::int32_t>(
            (1315423911u ^ ((1315423911u << 5) + (1315423911u >> 2) + static_cast<std::uint32_t>(-80))) & 0x7FFFFFFFu));
    // Hash31 takes the same byte as 176.
    EXPECT_EQ(Hash31("\xB0"), 176u);
}

TEST(ResourceTypes, IdsAreTheHashesOfTheTypeNames)
{
    EXPECT_EQ(RESTYPE_IMAGE, 1397249876);
    EXPECT_EQ(RESTYPE_SPRITE, 1612805297);
    struct Case {
        std::int32_t id;
        const char* name;
    } cases[] = {
        { RESTYPE_IMAGE, ".imge" },
        { RESTYPE_SCRIPT, ".script" },
        { RESTYPE_SOUND, ".sound" },
        { RESTYPE_PALETTE, ".quad" },
        { RESTYPE_UNKNOWN, ".unkown" },
        { RESTYPE_SPRITE, ".pps" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, RSHash(c.name)) << c.name;
}

TEST(ResourceTypes, ImageTypeToExtension)
{
    for (const char* ext : { ".pps", ".bmp", ".png", ".gif", ".ico", ".tga", ".tif", ".mng", ".pcx", ".wbmp", ".wmf" })
        EXPECT_EQ(ImageTypeToExtension(RSHash(ext)), ext);
    // The dot is part of the hashed text, so "jpg" and ".jpg" are different keys, and only the one
    // without the dot is known.
    EXPECT_EQ(ImageTypeToExtension(RSHash("jpg")), "jpg");
    EXPECT_EQ(ImageTypeToExtension(RSHash(".jpg")), "");
    EXPECT_EQ(ImageTypeToExtension(RSHash(".xyz")), "");
    EXPECT_EQ(ExtensionFromHash(RSHash(".png")), ".png");
}

} // namespace
