/*
 * Runs pop-ups through their whole life on a fake clock: shown, risen from the bottom of the work
 * area in steps, held, sunk and deleted by themselves. A subclass counts the hooks called on the
 * way, and the tests fire the window's timers by hand, so each tick is exact. Two things are
 * shared by all pop-ups in the process, the count of open ones, which sets the next one's place,
 * and the record of hooks already used, which the fixture resets before each test.
 */
#include "client/ui/PopupWnd.h"

#include "platform/ui/Dialog.h"
#include "resources/DialogIds.h"
#include "tests/client/ui/ClientUiTestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Kept outside the pop-up, which holds only a reference: the counts, and above all the deleted
// flag, are read after the pop-up is gone, so they must outlive it.
struct HookCounts {
    int twoThirdsLowered = 0;
    int halfRisen = 0;
    int fullyRisen = 0;
    int halfLowered = 0;
    bool deleted = false;
};

class CountingPopup : public CPopupWnd {
public:
    CountingPopup(const platform::TickClock& clock, HookCounts& counts)
        : CPopupWnd(clock)
        , m_counts(counts)
    {
    }
    ~CountingPopup() override { m_counts.deleted = true; }

protected:
    void OnTwoThirdsLowered() override { ++m_counts.twoThirdsLowered; }
    void OnHalfRisen() override { ++m_counts.halfRisen; }
    void OnFullyRisen() override { ++m_counts.fullyRisen; }
    void OnHalfLowered() override { ++m_counts.halfLowered; }

private:
    HookCounts& m_counts;
};

class PopupWndTest : public ::testing::Test {
protected:
    // The used hooks are remembered across pop-ups; without the reset a test's counts would depend
    // on which tests ran before it.
    void SetUp() override { CPopupWnd::ResetOnceHooks(); }

    // One tick of the window's timers after `ms` on the clock.
    static void Tick(CPopupWnd* popup, std::uint64_t ms, platform::FakeTickClock& clock)
    {
        clock.Advance(ms);
        // Needs a pop-up whose Show succeeded, since after a failed one Window() is null. The tick
        // may delete the pop-up, so the pointer must not be used afterwards without checking the
        // counts.
        popup->Window()->Timers().FireDue();
    }

    CountingPopup* Make(HookCounts& counts, int height = 120)
    {
        // The caller owns the pop-up until Show succeeds; from then on it deletes itself after
        // sinking.
        auto* popup = new CountingPopup(clock, counts);
        popup->SetSize(240, height);
        popup->SetColor2(0x808000);
        return popup;
    }

    // Slides until the pop-up is gone; the ticks it took.
    int RunUntilGone(CPopupWnd* popup, const HookCounts& counts, int maxTicks = 1000)
    {
        int ticks = 0;
        // Watches the flag and not the pop-up, whose pointer dangles after the last tick. The tick
        // limit keeps a pop-up that never goes from hanging the test.
        while (!counts.deleted && ticks < maxTicks) {
            Tick(popup, CPopupWnd::kSlidePeriodMs, clock);
            ++ticks;
        }
        return ticks;
    }

    platform::FakeTickClock clock { 1000 };
};

} // namespace

TEST_F(PopupWndTest, EachOpenPopUpMovesTheNextTenPixelsLeftAndTheCountFallsAsTheyGo)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int right = area.left() + area.width();
    HookCounts c1, c2, c3;
    CountingPopup* first = Make(c1);
    // 240 pixels of width and a gap of 10 to the edge; each pop-up already open adds another 10.
    EXPECT_EQ(first->Left(), right - 250);
    EXPECT_EQ(first->Left() + first->Width(), right - 10);
    ASSERT_TRUE(first->Show(resources::IDD_LOOKON_REQUEST, nullptr));
    EXPECT_EQ(CPopupWnd::OpenCount(), 1);
    CountingPopup* second = Make(c2);
    EXPECT_EQ(second->Left(), right - 260);
    ASSERT_TRUE(second->Show(resources::IDD_LOOKON_REQUEST, nullptr));
    CountingPopup* third = Make(c3);
    EXPECT_EQ(third->Left(), right - 270);
    ASSERT_TRUE(third->Show(resources::IDD_LOOKON_REQUEST, nullptr));
    EXPECT_EQ(CPopupWnd::OpenCount(), 3);

    for (CPopupWnd* popup : { static_cast<CPopupWnd*>(first), static_cast<CPopupWnd*>(second) })
        popup->StartClosing();
    RunUntilGone(first, c1);
    RunUntilGone(second, c2);
    EXPECT_EQ(CPopupWnd::OpenCount(), 1);
    HookCounts c4;
    CountingPopup* fourth = Make(c4);
    // One pop-up is left open, so this one gets the place the second had: it depends on the
    // current count, not on how many were ever made.
    EXPECT_EQ(fourth->Left(), right - 260);
    delete fourth; // never shown: still the caller's
    third->StartClosing();
    RunUntilGone(third, c3);
    EXPECT_EQ(CPopupWnd::OpenCount(), 0);
}

TEST_F(PopupWndTest, RisesHoldsAndSinksOnTheClockThenDeletesItself)
{
    HookCounts counts;
    CountingPopup* popup = Make(counts, 118); // not a multiple of the step
    popup->SetHoldSeconds(2);
    ASSERT_TRUE(popup->Show(resources::IDD_LOOKON_REQUEST, nullptr));
    const int bottom = popup->WorkArea().bottom;
    EXPECT_FALSE(popup->Window()->isVisible()) << "visible only from the first tick";
    Tick(popup, 20, clock);
    EXPECT_TRUE(popup->Window()->isVisible());
    EXPECT_EQ(popup->WindowRect().top, bottom - 5);
    EXPECT_EQ(popup->Window()->height(), 5);

    int ticks = 1;
    while (counts.fullyRisen == 0 && ticks < 100) {
        Tick(popup, 20, clock);
        ++ticks;
    }
    // 118 / 5 is 23.6, so the line is reached on tick 24, at 24 * 5 = 120 pixels.
    EXPECT_EQ(ticks, 24) << "118 pixels at 5 a tick";
    EXPECT_EQ(popup->WindowRect().top, bottom - 120) << "the last tick passes the line by 2";
    EXPECT_EQ(counts.halfRisen, 1);
    EXPECT_TRUE(popup->IsRising());

    // The hold: nothing moves until the hold time has passed.
    Tick(popup, 1999, clock);
    EXPECT_EQ(popup->WindowRect().top, bottom - 120);
    // The 2000th millisecond of the two-second hold; this tick turns the direction, and the
    // sinking is counted after it.
    Tick(popup, 1, clock);
    EXPECT_FALSE(popup->IsRising());
    const int sinkTicks = RunUntilGone(popup, counts);
    // The way down covers the 120 pixels really risen, again 24 ticks of 5.
    EXPECT_EQ(sinkTicks, 24);
    EXPECT_TRUE(counts.deleted);
    EXPECT_EQ(counts.halfLowered, 1);
    EXPECT_EQ(counts.twoThirdsLowered, 1);
    EXPECT_EQ(counts.fullyRisen, 1);
    EXPECT_EQ(CPopupWnd::OpenCount(), 0);
    client_test::PumpFor(20); // the window itself goes after its handler
}

TEST_F(PopupWndTest, StartClosingDuringTheRiseSinksFromThereAndTheOnceHooksStayUsed)
{
    HookCounts first;
    CountingPopup* popup = Make(first);
    ASSERT_TRUE(popup->Show(resources::IDD_LOOKON_REQUEST, nullptr));
    // 14 ticks of 5 make 70 pixels, past half of the 120 but short of the top, so only the
    // half-risen hook has run.
    for (int i = 0; i < 14; ++i)
        Tick(popup, 20, clock);
    EXPECT_EQ(first.halfRisen, 1);
    popup->StartClosing();
    EXPECT_EQ(RunUntilGone(popup, first), 14) << "down from the 70 pixels it had reached";
    EXPECT_EQ(first.fullyRisen, 0);
    EXPECT_EQ(first.halfLowered, 1);

    // The next pop-up in the process gets only the hook that runs every time.
    HookCounts second;
    CountingPopup* next = Make(second);
    ASSERT_TRUE(next->Show(resources::IDD_LOOKON_REQUEST, nullptr));
    // Has no tick limit: it ends only because the fully-risen hook runs for every pop-up, even the
    // second in the process.
    while (second.fullyRisen == 0)
        Tick(next, 20, clock);
    next->StartClosing();
    RunUntilGone(next, second);
    EXPECT_EQ(second.halfRisen, 0);
    EXPECT_EQ(second.halfLowered, 0);
    EXPECT_EQ(second.twoThirdsLowered, 0);
    EXPECT_EQ(second.fullyRisen, 1);
    client_test::PumpFor(20);
}

TEST_F(PopupWndTest, AnUnknownTemplateShowsNothingAndThePopUpStaysTheCallers)
{
    HookCounts counts;
    CountingPopup* popup = Make(counts);
    EXPECT_FALSE(popup->Show(9999, nullptr));
    EXPECT_EQ(CPopupWnd::OpenCount(), 0);
    // No window was made, so there are no timers to run the pop-up down and it has to be deleted
    // by hand.
    EXPECT_EQ(popup->Window(), nullptr);
    delete popup;
    EXPECT_TRUE(counts.deleted);
}

TEST_F(PopupWndTest, TheBackgroundIsTheGradientOfTheVisibleHeight)
{
    HookCounts counts;
    // A multiple of the 5-pixel step, so the pop-up stops at exactly 60 visible rows.
    CountingPopup* popup = Make(counts, 60);
    popup->SetColor1(RGB(255, 255, 255));
    popup->SetColor2(RGB(0, 0x80, 0x80));
    ASSERT_TRUE(popup->Show(resources::IDD_LOOKON_REQUEST, nullptr));
    while (counts.fullyRisen == 0)
        Tick(popup, 20, clock);
    const QImage shot = popup->Window()->grab().toImage();
    ASSERT_EQ(shot.height(), 60);
    EXPECT_EQ(client_test::PixelAt(shot, shot.width() - 2, 2), RGB(0, 0x80, 0x80));
    // Red grows from 0 at the top to 255 at the bottom; an even gradient gives about 246 at row 58
    // of 60, above the limit of 0xE0, which is 224.
    EXPECT_GT(GetRValue(client_test::PixelAt(shot, shot.width() - 2, 58)), 0xE0);
    popup->StartClosing();
    RunUntilGone(popup, counts);
    client_test::PumpFor(20);
}
