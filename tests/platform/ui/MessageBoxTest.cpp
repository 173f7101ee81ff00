#include "platform/ui/MessageBox.h"

#include "platform/base/GbkText.h"
#include "platform/ui/Cursors.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Answers the next message box that opens with one of its standard buttons (or
// with Escape when none is named).
void AnswerNextBox(QMessageBox::StandardButton button, std::string* seenText = nullptr)
{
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
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OKCANCEL), IDCANCEL);
    AnswerNextBox(QMessageBox::NoButton);
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OK), IDOK);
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
        EXPECT_TRUE(WaitCursor::IsShown());
    }
    EXPECT_FALSE(WaitCursor::IsShown());
}
