// The engine's console: its words whole and case-sensitive, each with its
// effect, and the two statistics boxes it shows with the engine's counts.
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"
#include "platform/base/Random.h"
#include "tests/engine/GameBaseSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using engine_testing::GameRig;
using engine_testing::LogCatcher;

// The mover gives each frame something small to redraw, which lets the tests tell a partial redraw
// from a full one. It is made from the rig and must therefore be declared after it; the random
// source comes first so that it outlives the rig.
class GameBaseConsoleTest : public ::testing::Test {
protected:
    // The source has a fixed seed, so whatever the engine draws from it repeats from run to run.
    GameBaseConsoleTest() { rig.game.GetObjectManager().SetRandomSource(&random); }
    // The manager was lent a pointer to a member, which is taken back while both still exist.
    ~GameBaseConsoleTest() override { rig.game.GetObjectManager().SetRandomSource(nullptr); }

    // The areas the next frame redraws after a small entity has moved.
    std::vector<RECT> RedrawnAfterAMove()
    {
        // One pixel is enough to make an area dirty, and the pass then draws the frame whose
        // rectangles are returned. The mover stays where it ends up, so repeated calls shift it
        // further.
        mover->MoveBy(1, 0);
        mover->Refresh();
        rig.Pass(40);
        return rig.game.GetScreen().GetDirtyRects();
    }
    bool IsWholeView(const std::vector<RECT>& rects) const
    {
        // The rig's default view is 744 by 710. A single rectangle of exactly that size counts as
        // a full redraw; several that add up to it do not.
        return rects.size() == 1 && rects[0].left == 0 && rects[0].top == 0 && rects[0].right == 744
            && rects[0].bottom == 710;
    }

    platform::RandomSource random { 34 };
    GameRig rig;
    CEntity* mover = rig.game.CreateBlankPlane(2, 100, 100, 10, 10, 0x00FF00);
};

// The cases share one game and build on each other, so their order matters. Each switch is turned
// off again before the next is tried: the overlay surface seen after "/show invalidatearea" is due
// to that word because "/hidefps" came before it. Likewise the second box is counted on top of the
// first.
TEST_F(GameBaseConsoleTest, EachWordHasItsEffect)
{
    rig.game.ShowEntity(mover, 1);
    rig.Pass(40);
    struct Case {
        const char* word;
        // A function rather than a value, so that it is evaluated after the word has run.
        std::function<bool()> effect;
    };
    const Case cases[] = {
        { "/logon", [&] { return rig.game.IsLogOn(); } },
        { "/logoff", [&] { return !rig.game.IsLogOn(); } },
        { "/invalidate fullscreen", [&] { return IsWholeView(RedrawnAfterAMove()); } },
        { "/invalidate need", [&] { return !IsWholeView(RedrawnAfterAMove()); } },
        { "/showfps",
            [&] {
                // The choice of surface shows in the next frame drawn, so a pass is needed before
                // asking.
                RedrawnAfterAMove();
                return rig.game.GetPresentedSurface() == &rig.game.GetOverlaySurface();
            } },
        { "/hidefps",
            [&] {
                RedrawnAfterAMove();
                return rig.game.GetPresentedSurface() == &rig.game.GetBackSurface();
            } },
        { "/show invalidatearea",
            [&] {
                RedrawnAfterAMove();
                return rig.game.GetPresentedSurface() == &rig.game.GetOverlaySurface();
            } },
        { "/hide invalidatearea",
            [&] {
                RedrawnAfterAMove();
                return rig.game.GetPresentedSurface() == &rig.game.GetBackSurface();
            } },
        { "/endgame", [&] { return rig.host.quits == 1; } },
        { "/showsystem", [&] { return rig.game.boxes.size() == 1; } },
        { "/showgameset", [&] { return rig.game.boxes.size() == 2; } },
        { "/hook", [&] { return std::count(rig.calls.begin(), rig.calls.end(), "OnConsoleHook") == 1; } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rig.game.DoConsoleCommand(c.word), 1) << c.word;
        EXPECT_TRUE(c.effect()) << c.word;
    }
}

// Tries wrong case, extra spaces, a trailing newline, missing or added letters and the empty text.
// None may be trimmed or matched by its beginning, and none may leave an effect behind.
TEST_F(GameBaseConsoleTest, OnlyWholeWordsInTheirOwnCaseAreCommands)
{
    // A statistics box would add entities, so an unchanged count shows that none was made.
    const LONG entities = rig.game.GetObjectManager().EntityCount();
    for (const char* text : { "/logon ", "/LOGON", " /logon", "/Logon", "logon", "/log", "/logonx", "", "/invalidate",
             "/invalidate  need", "/showsystem\n", "/endgame ", "/ENDGAME", "/showgameset2", "/HOOK", "/hook " }) {
        EXPECT_EQ(rig.game.DoConsoleCommand(text), 0) << '"' << text << '"';
    }
    EXPECT_EQ(rig.game.DoConsoleCommand(nullptr), 0);
    EXPECT_FALSE(rig.game.IsLogOn());
    EXPECT_EQ(rig.host.quits, 0);
    EXPECT_TRUE(rig.game.boxes.empty());
    EXPECT_EQ(rig.game.GetObjectManager().EntityCount(), entities);
}

TEST_F(GameBaseConsoleTest, TheSystemBoxCountsWhatTheEngineHoldsAndZeroForNoScripts)
{
    rig.game.CreateBlankPlane(2, 10, 10, 4, 4, 0);
    rig.game.CreateControl();
    // A wait of 1000 outlasts the pass of 40 below, which leaves exactly one running animation to
    // be counted.
    rig.game.ApplyWait(1000, 0, EventData {}, 0, 0);
    rig.game.PostEvent(210001, EventData {}, 0, POST_QUEUED);
    rig.game.PostEvent(210002, EventData {}, 0, POST_QUEUED);
    rig.Pass(40); // the wait runs; the two events are handled
    // Posted after the pass, so it is still queued when the box is made; this is the one message
    // expected in the text.
    rig.game.PostEvent(210003, EventData {}, 0, POST_QUEUED);
    CObjectManager& core = rig.game.GetObjectManager();
    ASSERT_EQ(rig.game.GetScriptSystem(), nullptr) << "these tests run without the script library";

    // Sets a number in colour 255 and returns to 16777215, which is white: 1 becomes
    // "<color=255>1<color=16777215;break>".
    auto value = [](int n) { return "<color=255>" + std::to_string(n) + "<color=16777215;break>"; };
    // Built before the command runs, because the box adds entities and controls of its own. The
    // text must hold the counts from before the box existed.
    const std::string expected = "<rightmargin=20;leftmargin=20> 实体：" + value(core.EntityCount()) + " 控件："
        + value(core.ControlCount()) + " 动画申请：" + value(1) + " 资源："
        + value(rig.game.GetResourceManager().GetResourceCount()) + " 调色板："
        + value(rig.game.GetResourceManager().GetPaletteCount()) + " 核心类：" + value(core.ObjectCount())
        + " 系统内存：" + value(static_cast<int>(rig.game.GetResourceManager().GetMemResTotal())) + " 消息：" + value(1)
        + " 音效：" + value(rig.game.GetResourceManager().GetSampleCount()) + " 加载脚本：" + value(0) + " 运行脚本："
        + value(0);
    EXPECT_EQ(rig.game.DoConsoleCommand("/showsystem"), 1);
    ASSERT_EQ(rig.game.boxes.size(), 1u);
    EXPECT_EQ(std::string(rig.game.boxes[0].text), expected);
    EXPECT_EQ(rig.game.boxes[0].flags, 1);
    EXPECT_EQ(rig.game.boxes[0].duration, 1000);
    EXPECT_EQ(rig.game.boxes[0].okEvent, 0);
    EXPECT_EQ(rig.game.boxes[0].eventTarget, 0);
    EXPECT_EQ(rig.game.boxes[0].width, 100);
    EXPECT_EQ(rig.game.boxes[0].height, 80);
}

// The window is one and a half times the logical view, 744 to 1116 and 710 to 1065, so all four
// sizes differ and a swapped pair would show.
TEST(GameBaseConsole, TheGameSetBoxShowsTheScreenSizesAndTheMouseSpeed)
{
    GameRig stretched(1116, 1065, SIZE { 744, 710 });
    stretched.game.SetMouseSpeed(7);
    EXPECT_EQ(stretched.game.DoConsoleCommand("/showgameset"), 1);
    ASSERT_EQ(stretched.game.boxes.size(), 1u);
    EXPECT_EQ(std::string(stretched.game.boxes[0].text),
        "屏幕逻辑宽度:/c(255)744/c(16777215)/n 屏幕逻辑高度:/c(255)710/c(16777215)/n\t"
        "屏幕设备宽度:/c(255)1116/c(16777215)/n 屏幕设备高度:/c(255)1065/c(16777215)/n "
        "鼠标移动速度:/c(255)7/c(16777215)/n");
}

// Keeps the ids of the planes and looks the entities up once both boxes exist. The depth must lie
// in a band of ten thousand values, and each box carries its button one step above itself.
TEST_F(GameBaseConsoleTest, TwoSystemBoxesEachHaveTheirOwnDepth)
{
    const LONG first = [&] {
        rig.game.DoConsoleCommand("/showsystem");
        return rig.game.boxes.back().planeId;
    }();
    rig.game.DoConsoleCommand("/showsystem");
    const LONG second = rig.game.boxes.back().planeId;
    ASSERT_NE(first, second);
    const CEntity* a = rig.game.FindEntity(first);
    const CEntity* b = rig.game.FindEntity(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (const CEntity* box : { a, b }) {
        EXPECT_GE(box->GetZ(), 10000);
        EXPECT_LE(box->GetZ(), 19999);
        EXPECT_EQ(box->GetLayer(), 4);
        // Its button lies just above it.
        ASSERT_EQ(box->GetChildLinks().size(), 1u);
        EXPECT_EQ(rig.game.FindEntity(box->GetChildLinks()[0].childId)->GetZ(), box->GetZ() + 1);
    }
    EXPECT_NE(a->GetZ(), b->GetZ());
}

} // namespace
