// The program's resource files by type and id: exactly the sound ranges, the
// bitmap and the icons it carries, the type without regard to case, under the
// program folder.
#include "resources/ResourceFiles.h"

#include "platform/base/Paths.h"
#include "tests/support/ScopedSetting.h"

#include <gtest/gtest.h>

namespace {

// Probes both ends of each sound range and the ids just outside: 29000 and 29020 pass while 28999
// and 29021 do not, and likewise for 29100 to 29108.
TEST(ResourceFiles, OnlyTheProgramsResourceIdsHaveFiles)
{
    struct Case {
        const char* type;
        int id;
        const char* file; // null: none
    };
    // Some rows pair a valid id with the wrong type, such as bitmap 151 or icon 162, so an id
    // cannot be accepted without its type. The type holding path parts must match nothing, because
    // types name folders in the result.
    const Case cases[] = {
        { "sound", 29000, "res/sound/29000.wav" },
        { "sound", 29020, "res/sound/29020.wav" },
        { "SOUND", 29100, "res/sound/29100.wav" },
        { "Sound", 29108, "res/sound/29108.wav" },
        { "sound", 28999, nullptr },
        { "sound", 29021, nullptr },
        { "sound", 29099, nullptr },
        { "sound", 29109, nullptr },
        { "sound", -29000, nullptr },
        { "wave", 29000, nullptr },
        { "", 29000, nullptr },
        { "sound/../..", 29000, nullptr },
        { "bitmap", 162, "res/bitmap/162.bmp" },
        { "BITMAP", 161, nullptr },
        { "bitmap", 163, nullptr },
        { "icon", 151, "res/icon/151.ico" },
        { "Icon", 152, "res/icon/152.ico" },
        { "icon", 150, nullptr },
        { "icon", 153, nullptr },
        { "icon", 162, nullptr },
        { "bitmap", 151, nullptr },
        { "sound", 162, nullptr },
    };
    for (const Case& c : cases) {
        const std::optional<std::string> name = resources::ResourceFileName(c.type, c.id);
        if (c.file)
            EXPECT_EQ(name, std::optional<std::string>(c.file)) << c.type << " " << c.id;
        else
            EXPECT_EQ(name, std::nullopt) << c.type << " " << c.id;
    }
    // The test creates no files, so the lookup below shows how the path is joined, not that a file
    // exists. An unknown id must still give no value rather than the bare folder.
    const testing_support::ScopedProgramFolder programFolder("/opt/game/");
    EXPECT_EQ(resources::FindResourceFile("sound", 29014), std::optional<std::string>("/opt/game/res/sound/29014.wav"));
    EXPECT_EQ(resources::FindResourceFile("sound", 1), std::nullopt);
}

} // namespace
