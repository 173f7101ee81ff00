// The face picker over a face folder on disk: which files become faces,
// the grid's size, the remarks as tooltips and what a click reports.
#include "client/panes/FacePicker.h"

#include "client/app/FrameMessages.h"
#include "client/ui/SkinButton.h"
#include "platform/base/Profile.h"
#include "platform/ui/UiText.h"
#include "tests/client/ui/ClientUiTestSupport.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using client_test::RecordingWindow;
using testing_support::Gbk;

namespace {

// Each test has its own folder. The files must be written first, then SetFaceDir and Create are
// called, and only then are the count, buttons and size read.
class FacePickerTest : public testing::Test {
protected:
    // The format is fixed to BMP whatever the name says, so "5.txt" holds a real bitmap and can
    // fail only by its name. A failed ASSERT leaves this helper, not the calling test.
    void WriteFace(const std::string& name, QColor colour = QColor(40, 120, 200))
    {
        QImage face(19, 19, QImage::Format_RGB32);
        face.fill(colour);
        ASSERT_TRUE(face.save(QString::fromStdString(folder.File(name)), "BMP"));
    }
    void WriteFaces(int count)
    {
        for (int i = 1; i <= count; ++i)
            WriteFace(std::to_string(i) + ".bmp");
    }

    testing_support::TempDir folder;
};

// The height is the face count divided by ten, rounded up, times 24: 11 faces make two rows and
// 48, 21 make three and 72, none make 0. The width stays 240 even for an empty grid.
TEST_F(FacePickerTest, TheGridHasTenFacesToARowOf24Pixels)
{
    const struct {
        int faces;
        int height;
    } cases[] = { { 11, 48 }, { 10, 24 }, { 0, 0 }, { 1, 24 }, { 21, 72 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faces);
        // A fresh folder for each case; in a shared one the eleven files of the first case would
        // still be counted in the second.
        testing_support::TempDir own;
        for (int i = 1; i <= c.faces; ++i) {
            QImage face(19, 19, QImage::Format_RGB32);
            face.fill(Qt::red);
            face.save(QString::fromStdString(own.File(std::to_string(i) + ".bmp")), "BMP");
        }
        CFacePicker picker;
        picker.SetFaceDir(own.Path());
        picker.Create();
        // -1 is no possible size, so a result of 0 for the empty folder must have been written by
        // GetSize.
        int width = -1;
        int height = -1;
        picker.GetSize(width, height);
        EXPECT_EQ(width, 240);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(picker.FaceCount(), c.faces);
        // A button's place follows from its index: 10 gives column 0 of row 1, so (0, 24), and 9
        // gives column 9 of row 0, so (216, 0).
        if (c.faces == 11) {
            ASSERT_NE(picker.FaceButton(10), nullptr);
            EXPECT_EQ(picker.FaceButton(10)->geometry(), QRect(0, 24, 24, 24)) << "the eleventh starts row two";
            EXPECT_EQ(picker.FaceButton(9)->geometry(), QRect(216, 0, 24, 24));
        }
    }
}

// Two of the seven files pass. "0" and "abc" give no number above zero, "2" is read-only, "4" has
// no bitmap inside and "5" has the wrong extension, while "3smile" counts through its leading
// digit.
TEST_F(FacePickerTest, OnlyWritableBitmapsNumberedAboveZeroAreFaces)
{
    WriteFace("1.bmp");
    WriteFace("0.bmp");
    WriteFace("abc.bmp");
    WriteFace("2.bmp");
    std::filesystem::permissions(folder.File("2.bmp"), std::filesystem::perms::owner_read);
    WriteFace("3smile.bmp");
    testing_support::WriteFile(folder.File("4.bmp"), "not a bitmap");
    WriteFace("5.txt");
    WritePrivateProfileString("Remark", "1", "微笑", (folder.Path() + "face.ini").c_str());

    CFacePicker picker;
    picker.SetFaceDir(folder.Path());
    picker.Create();
    ASSERT_EQ(picker.FaceCount(), 2);
    // controlId carries the number from the file name, not the index: the second button has 3.
    EXPECT_EQ(picker.FaceButton(0)->property("controlId").toInt(), 1);
    EXPECT_EQ(picker.FaceButton(1)->property("controlId").toInt(), 3);
    EXPECT_EQ(Gbk(platform::ui::FromQString(picker.FaceButton(0)->toolTip())), Gbk("微笑"));
    EXPECT_TRUE(picker.FaceButton(1)->toolTip().isEmpty()) << "no remark: an empty tip";
    // White is the mask colour and the normal background is white.
    COLORREF back = 0;
    // back starts as black, so white can only come from this call.
    picker.FaceButton(0)->GetColor(CSkinButton::kBackNormal, back);
    EXPECT_EQ(back, RGB(255, 255, 255));
}

TEST_F(FacePickerTest, AClickHidesThePickerBeforeTheOwnerHearsAndNumbersAbove256AreNotReported)
{
    WriteFace("7.bmp");
    WriteFace("300.bmp");
    RecordingWindow owner;
    CFacePicker picker;
    picker.SetFaceDir(folder.Path());
    picker.SetOwner(owner.Handle());
    picker.Create();
    ASSERT_EQ(picker.FaceCount(), 2);
    // Starting from true, the flag ends false only if the owner was really told and found the
    // picker already hidden.
    bool visibleWhenTold = true;
    owner.onMessage = [&](const RecordingWindow::Message&) { visibleWhenTold = picker.isVisible(); };

    picker.show();
    CSkinButton* face300 = picker.FaceButton(0); // "300.bmp" sorts first
    ASSERT_EQ(face300->property("controlId").toInt(), 300);
    face300->click();
    EXPECT_EQ(owner.Count(WM_FACE_CHOSEN), 0);

    picker.show();
    // The count is read right after the click without pumping, so the owner has to be told within
    // the click itself.
    picker.FaceButton(1)->click();
    ASSERT_EQ(owner.Count(WM_FACE_CHOSEN), 1);
    EXPECT_EQ(owner.messages.back().wParam, 7u);
    EXPECT_FALSE(visibleWhenTold);
}

TEST_F(FacePickerTest, TheFacesStopAt256)
{
    WriteFaces(260);
    CFacePicker picker;
    picker.SetFaceDir(folder.Path());
    picker.Create();
    EXPECT_EQ(picker.FaceCount(), 256);
    int width = 0;
    int height = 0;
    picker.GetSize(width, height);
    // 256 faces fill 25 rows and put 6 into a 26th, which makes 624 pixels.
    EXPECT_EQ(height, 26 * 24);
}

} // namespace
