/*
 * Checks how CPortraitLists loads portraits and keeps a large and a small image of each under one
 * index. The tests write pictures named after the portrait id into a temporary folder, load them
 * and look at single pixels. A picture that is absent or unreadable is replaced by icon 151 from
 * the program folder, and by a grey square when that is absent too. Tests that look at a
 * replacement therefore set the program folder before loading.
 */
#include "client/records/PortraitLists.h"

#include "HallRecordFixtures.h"
#include "client/records/SeatTables.h"
#include "platform/base/Paths.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/ImageWriters.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A 32 x 32 picture: red, with the mask colour (teal) in its top-left quarter.
void WritePortrait(const std::string& path)
{
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgb(0x00, 0x80, 0x80));
    // A failed ASSERT leaves only this helper, and the macro needs a function that returns void.
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
}

} // namespace

// The program's icon 151 in its folder: blue, 32 x 32.
void WriteProgramIcon(const testing_support::TempDir& program)
{
    std::filesystem::create_directories(program.File("res/icon"));
    WriterImage icon;
    icon.width = icon.height = 32;
    // Alpha comes first in the word: opaque, no red, no green, full blue.
    icon.colours.assign(32 * 32, 0xFF0000FFu);
    icon.alpha = true;
    testing_support::WriteFile(program.File("res/icon/151.ico"), WriteIco(icon, 32));
}

TEST(PortraitLists, PicturesLoadOnceWithTheMaskTransparent)
{
    testing_support::TempDir folder;
    WritePortrait(folder.File("5_0.bmp"));
    testing_support::TempDir program;
    WriteProgramIcon(program);
    const testing_support::ScopedProgramFolder programFolder(program.Path());
    CPortraitLists lists;

    lists.LoadPortrait(5, folder.Path());
    lists.LoadPortrait(5, folder.Path());
    ASSERT_EQ(lists.Count(), 1) << "the same portrait twice adds one image to each list";
    EXPECT_EQ(lists.GetPortraitIndex(5), 0);
    const QImage& large = lists.Large(0);
    EXPECT_EQ(large.size(), QSize(32, 32));
    // (4, 4) lies in the teal quarter and (28, 28) outside it. The small image is half the size,
    // so (14, 14) there matches (28, 28) here.
    EXPECT_EQ(qAlpha(large.pixel(4, 4)), 0) << "the mask colour is transparent";
    EXPECT_EQ(large.pixel(28, 28), qRgb(255, 0, 0));
    EXPECT_EQ(lists.Small(0).size(), QSize(16, 16));
    EXPECT_EQ(lists.Small(0).pixel(14, 14), qRgb(255, 0, 0));

    lists.LoadPortrait(6, folder.Path()); // no such picture
    // A portrait without a picture still takes an index of its own, so it is not the same as one
    // never loaded, which gives -1 below.
    ASSERT_EQ(lists.GetPortraitIndex(6), 1);
    EXPECT_EQ(lists.Large(1).pixel(10, 10), qRgb(0, 0, 255)) << "the program's icon 151 stands in";
    EXPECT_EQ(lists.Small(1).pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(lists.GetPortraitIndex(7), -1);

    // The file exists this time but cannot be read as a picture, and the outcome is the same as
    // for a missing one.
    testing_support::WriteFile(folder.File("8_0.bmp"), "not a bitmap");
    lists.LoadPortrait(8, folder.Path());
    EXPECT_EQ(lists.Large(lists.GetPortraitIndex(8)).pixel(10, 10), qRgb(0, 0, 255));
}

TEST(PortraitLists, SeatPortraitsOfFilledSeatsOnly)
{
    testing_support::TempDir folder;
    CSeatTables seats;
    PlayerRecord first = records_test::Player(11, 0, "a");
    first.nPortraitId = 3;
    PlayerRecord second = records_test::Player(12, 2, "b");
    second.nPortraitId = 4;
    *seats.Seat(0) = first;
    *seats.Seat(2) = second;
    // Only the portrait id is set. The seat has no user id, and that is what keeps portrait 9 out
    // of the lists.
    seats.Seat(5)->nPortraitId = 9; // an empty seat
    CPortraitLists lists;
    lists.LoadSeatPortraits(seats, folder.Path());
    // The folder holds no pictures at all: both seated portraits are counted through their
    // replacements.
    EXPECT_EQ(lists.Count(), 2);
    EXPECT_GE(lists.GetPortraitIndex(3), 0);
    EXPECT_GE(lists.GetPortraitIndex(4), 0);
    EXPECT_EQ(lists.GetPortraitIndex(9), -1);
}

TEST(PortraitLists, WithoutTheProgramsIconAMissingPortraitIsAGreySquare)
{
    testing_support::TempDir folder;
    testing_support::TempDir program; // no res/icon
    const testing_support::ScopedProgramFolder programFolder(program.Path());
    CPortraitLists lists;
    lists.LoadPortrait(6, folder.Path());
    ASSERT_EQ(lists.Count(), 1);
    EXPECT_EQ(lists.Large(0).size(), QSize(32, 32));
    EXPECT_EQ(lists.Large(0).pixel(10, 10), qRgb(160, 160, 160));
}
