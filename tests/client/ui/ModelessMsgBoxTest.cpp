/*
 * Drives the modeless message box through its ways of ending: the countdown running out and either
 * button. Each test opens a box over a recording main window with a hand-moved clock, pumps events
 * until the box is visible, ends it, then waits for the box to delete itself and for WM_CLOSE to
 * be counted at the main window. Links the box opens are collected in the fixture instead of
 * reaching a browser.
 */
#include "client/ui/ModelessMsgBox.h"

#include "platform/messages/WindowMessages.h"
#include "platform/ui/Fonts.h"
#include "tests/client/ui/ClientUiTestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

using client_test::PumpUntil;
using client_test::RecordingWindow;
using platform::ui::IDCANCEL;
using platform::ui::IDOK;

namespace {

class ModelessMsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ui::InstallFontSubstitutes(); }

    ModelessBoxSettings Settings()
    {
        ModelessBoxSettings settings;
        settings.message = "本桌游戏已经结束。";
        settings.type = 0;
        settings.mainWindow = frame.Handle();
        // Records the address and reports success; the lambda holds the fixture, so a box must be
        // gone before its test ends.
        settings.openAddress = [this](const std::string& address) {
            opened.push_back(address);
            return true;
        };
        return settings;
    }

    platform::FakeTickClock clock { 0 };
    RecordingWindow frame;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(ModelessMsgBoxTest, TheCountdownEndsTheBoxAndClosesTheMainWindow)
{
    ModelessBoxSettings settings = Settings();
    settings.countdown = 0; // 0 or less keeps ten seconds
    // The box deletes itself, so it is held by a QPointer, which turns null at that moment and
    // never dangles.
    QPointer<CModelessMsgBox> box = CModelessMsgBox::Open(settings, nullptr, clock);
    ASSERT_TRUE(PumpUntil([&] { return box && box->isVisible(); }));
    EXPECT_EQ(box->Countdown(), 10);
    for (int second = 0; second < 9; ++second) {
        clock.Advance(1000);
        // Each second is waited for before the clock moves again, so every value is seen: 9 after
        // the first step, 1 after the ninth.
        ASSERT_TRUE(PumpUntil([&] { return box->Countdown() == 9 - second; }));
    }
    // Nine seconds have passed and the count stands at 1, so the main window must not have been
    // told to close yet.
    EXPECT_EQ(frame.Count(WM_CLOSE), 0);
    clock.Advance(1000);
    ASSERT_TRUE(PumpUntil([&] { return box.isNull(); })) << "the box deletes itself";
    ASSERT_TRUE(PumpUntil([&] { return frame.Count(WM_CLOSE) == 1; }));
    EXPECT_TRUE(opened.empty());
}

TEST_F(ModelessMsgBoxTest, TheFirstButtonOpensTheSignedLinkThenClosesTheClient)
{
    ModelessBoxSettings settings = Settings();
    settings.linkAddress = "http://example.test/rules";
    settings.signLink = true;
    // Captured by reference below, so it has to outlive the box.
    std::vector<std::pair<std::string, bool>> signedRequests;
    settings.buildSignedUrl = [&](const std::string& address, bool sign) {
        signedRequests.emplace_back(address, sign);
        return address + "?sign=1";
    };
    QPointer<CModelessMsgBox> box = CModelessMsgBox::Open(settings, nullptr, clock);
    ASSERT_TRUE(PumpUntil([&] { return box && box->isVisible(); }));
    box->PressButton(IDOK);
    ASSERT_TRUE(PumpUntil([&] { return box.isNull() && frame.Count(WM_CLOSE) == 1; }));
    ASSERT_EQ(signedRequests.size(), 1u);
    EXPECT_EQ(signedRequests[0], std::make_pair(std::string("http://example.test/rules"), true));
    // What is opened is the address the signing callback returned, not the one in the settings.
    EXPECT_EQ(opened, std::vector<std::string> { "http://example.test/rules?sign=1" });
}

TEST_F(ModelessMsgBoxTest, WithoutALinkOrByTheSecondButtonNothingIsOpened)
{
    {
        QPointer<CModelessMsgBox> box = CModelessMsgBox::Open(Settings(), nullptr, clock);
        ASSERT_TRUE(PumpUntil([&] { return box && box->isVisible(); }));
        box->PressButton(IDOK);
        ASSERT_TRUE(PumpUntil([&] { return box.isNull() && frame.Count(WM_CLOSE) == 1; }));
    }
    {
        ModelessBoxSettings settings = Settings();
        // A link is set here, so the empty list at the end shows that IDCANCEL skips it.
        settings.linkAddress = "http://example.test/";
        settings.type = 33;
        QPointer<CModelessMsgBox> box = CModelessMsgBox::Open(settings, nullptr, clock);
        ASSERT_TRUE(PumpUntil([&] { return box && box->isVisible(); }));
        box->PressButton(IDCANCEL);
        // The recording window is shared by both blocks and its count adds up, hence 2.
        ASSERT_TRUE(PumpUntil([&] { return box.isNull() && frame.Count(WM_CLOSE) == 2; }));
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(ModelessMsgBoxTest, SeveralBoxesEachCloseTheMainWindowWhenTheyGo)
{
    QPointer<CModelessMsgBox> first = CModelessMsgBox::Open(Settings(), nullptr, clock);
    QPointer<CModelessMsgBox> second = CModelessMsgBox::Open(Settings(), nullptr, clock);
    ASSERT_TRUE(PumpUntil([&] { return first && first->isVisible() && second && second->isVisible(); }));
    first->PressButton(IDOK);
    ASSERT_TRUE(PumpUntil([&] { return first.isNull() && frame.Count(WM_CLOSE) == 1; }));
    EXPECT_FALSE(second.isNull());
    second->PressButton(IDOK);
    ASSERT_TRUE(PumpUntil([&] { return second.isNull() && frame.Count(WM_CLOSE) == 2; }));
}
