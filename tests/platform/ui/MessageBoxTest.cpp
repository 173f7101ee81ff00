/*
 * Opens real message boxes and checks the returned ids, captions and button texts, then checks
 * nested wait cursors. MessageBox blocks until the box closes, so a helper must be scheduled
 * before the call; it polls on a timer, finds the active modal box and answers it. Texts go in as
 * GBK and are read back from Qt as UTF-8, so expected strings are converted before comparing. The
 * program caption and the installed translations outlast a single box, which makes the order of
 * steps within those tests matter.
 */
#include "platform/ui/MessageBox.h"

#include "platform/base/GbkText.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/QtTranslations.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform::ui;

namespace {

// Answers the next message box that opens with one of its standard buttons (or
// with Escape when none is named).
struct SeenBox {
    std::string title;
    // Kept sorted, because the order of buttons in a box depends on the platform's style.
    std::vector<std::string> buttons;
};

// What the next box shows: its title and its buttons' texts; then it is closed.
void LookAtNextBox(SeenBox& seen)
{
    // The reference is used after this function has returned, so the caller's SeenBox must live
    // until the box closes. If no box is open yet, the function schedules itself again every 20
    // ms.
    QTimer::singleShot(20, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            LookAtNextBox(seen);
            return;
        }
        seen.title = box->windowTitle().toStdString();
        for (QAbstractButton* button : box->buttons())
            // Without the mnemonic: "是(&Y)" reads 是.
            seen.buttons.push_back(button->text().remove(QRegularExpression("\\(&.\\)")).remove('&').toStdString());
        std::sort(seen.buttons.begin(), seen.buttons.end());
        // Without this the MessageBox call under test would not return.
        box->reject();
    });
}

// NoButton stands for dismissing the box by reject. Any other value must name a button the box
// really has, since QMessageBox::button gives null for one it lacks.
void AnswerNextBox(QMessageBox::StandardButton button, std::string* seenText = nullptr)
{
    // Captures by value, as the parameters are gone when the timer fires; the string behind
    // seenText must still exist then.
    QTimer::singleShot(20, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            AnswerNextBox(button, seenText);
            return;
        }
        if (seenText)
            *seenText = box->text().toStdString();
        if (button == QMessageBox::NoButton)
            box->reject();
        else
            box->button(button)->click();
    });
}

} // namespace

TEST(MessageBoxTest, ReturnsThePressedButtonAndShowsTheTextInUnicode)
{
    std::string seen;
    AnswerNextBox(QMessageBox::No, &seen);
    EXPECT_EQ(
        MessageBox(nullptr, "该程序必须从游戏大厅中启动,是否启动游戏大厅？", "游戏", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(seen, platform::GbkToUtf8("该程序必须从游戏大厅中启动,是否启动游戏大厅？"));
    AnswerNextBox(QMessageBox::Yes);
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_YESNO), IDYES);
    AnswerNextBox(QMessageBox::Ok);
    EXPECT_EQ(MessageBox(nullptr, "通讯线程创建失败。", "", MB_OK | MB_ICONERROR), IDOK);
}

TEST(MessageBoxTest, EscapeGivesTheWayOutOfEachKind)
{
    AnswerNextBox(QMessageBox::NoButton);
    // The same dismissal gives IDCANCEL where there is a Cancel button and IDOK where OK is the
    // sole button.
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OKCANCEL), IDCANCEL);
    AnswerNextBox(QMessageBox::NoButton);
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OK), IDOK);
}

TEST(MessageBoxTest, ABoxWithoutACaptionTakesTheProgramsAndNeverTheToolkitsName)
{
    SeenBox unset;
    LookAtNextBox(unset);
    // Must run before SetProgramCaption below, as it looks at the state with no caption set.
    MessageBox(nullptr, "x", "", MB_OK);
    EXPECT_NE(unset.title, QApplication::applicationName().toStdString());

    SetProgramCaption("四人麻将");
    SeenBox named;
    LookAtNextBox(named);
    MessageBox(nullptr, "x", "", MB_OK);
    EXPECT_EQ(named.title, platform::GbkToUtf8("四人麻将"));
    SeenBox own;
    LookAtNextBox(own);
    MessageBox(nullptr, "x", "游戏", MB_OK);
    EXPECT_EQ(own.title, platform::GbkToUtf8("游戏")) << "a caption given stays";
    // Clears the caption again so that it does not reach later tests in the same process.
    SetProgramCaption("");
}

TEST(MessageBoxTest, TheStandardButtonsReadInChinese)
{
    ASSERT_TRUE(InstallChineseQtTranslations()) << "Qt's Chinese translations (qt6-translations-l10n) are installed";
    EXPECT_TRUE(InstallChineseQtTranslations()) << "asking twice does no harm";
    struct Case {
        UINT type;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        { MB_YESNO, { "否", "是" } },
        { MB_OKCANCEL, { "取消", "确定" } },
        { MB_OK, { "确定" } },
    };
    for (const Case& c : cases) {
        SeenBox seen;
        LookAtNextBox(seen);
        MessageBox(nullptr, "x", "y", c.type);
        std::vector<std::string> want;
        for (const std::string& text : c.buttons)
            want.push_back(platform::GbkToUtf8(text));
        // Sorted after the conversion, so both lists are ordered by their UTF-8 bytes; sorting the
        // GBK texts could give a different order.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(seen.buttons, want) << c.type;
    }
}

TEST(WaitCursorTest, NestedWaitCursorsRestoreTheCursorWhenTheLastGoes)
{
    EXPECT_FALSE(WaitCursor::IsShown());
    {
        WaitCursor outer;
        EXPECT_TRUE(WaitCursor::IsShown());
        {
            WaitCursor inner;
            EXPECT_TRUE(WaitCursor::IsShown());
        }
        // Fails if the inner object's end alone restored the cursor while the outer one is still
        // alive.
        EXPECT_TRUE(WaitCursor::IsShown());
    }
    EXPECT_FALSE(WaitCursor::IsShown());
}
