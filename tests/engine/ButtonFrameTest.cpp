// The button frame: the skin's pieces laid out around the slots, buttons put
// in, swapped and taken out, the frame resized with its left-over controls
// kept or deleted, slot numbers out of range refused with their texts.
#include "engine/objects/ButtonFrame.h"

#include "engine/input/AdvancedButton.h"
#include "tests/engine/ControlsTestSupport.h"

#include <algorithm>

namespace {

using controls_test::ControlsRig;
using engine_testing::LogCatcher;

class ButtonFrameTest : public ::testing::Test {
protected:
    // The skin's cells come in the order left end, right end, middle piece. A frame of n slots is
    // 10 + 12 + 40n wide, and the sizes and positions checked below follow from that.
    ButtonFrameTest()
    {
        // Left end 10 wide, right end 12, middle piece 40; all 20 high.
        skin.cells = { PictureCell { rig.AddSolid("left", 10, 20, 0xFFFF0000u), 0, 0, 10, 20 },
            PictureCell { rig.AddSolid("right", 12, 20, 0xFF0000FFu), 0, 0, 12, 20 },
            PictureCell { rig.AddSolid("middle", 40, 20, 0xFF404040u), 0, 0, 40, 20 } };
    }

    BUTTONFRAME& MakeFrame(LONG slotCount, LONG style = 0)
    {
        auto& frame = rig.Make<BUTTONFRAME>();
        EXPECT_EQ(frame.Init(slotCount, &skin, style), 1);
        return frame;
    }
    // Each button is 30 x 16, smaller than the 40 x 20 middle piece, so a rim of the skin stays
    // visible around it. The colour is a COLORREF with red in the low byte: 0x00FFFF is yellow,
    // while the skin's pixels have red above green and blue.
    CAdvancedButton& MakeButton(COLORREF colour)
    {
        auto& button = rig.Make<CAdvancedButton>();
        button.Create(210001, 0, 0, 30, 16, true);
        button.SetSolidFace(colour, 1);
        return button;
    }
    // The frame links entities, not controls, so the search compares the id of the button's face.
    bool IsChildOfFrame(const BUTTONFRAME& frame, const CControlBase& button) const
    {
        const auto& links = frame.GetFrameEntity()->GetChildLinks();
        return std::any_of(links.begin(), links.end(),
            [&](const ChildLink& link) { return link.childId == button.GetFace()->GetId(); });
    }

    ControlsRig rig;
    PictureList skin;
};

TEST_F(ButtonFrameTest, PiecesAndSlotsAreLaidOutFromTheSkinWidths)
{
    BUTTONFRAME& frame = MakeFrame(3);
    // 10 + 12 + 3 * 40 = 142; the five pieces are two ends and three middles.
    EXPECT_EQ(frame.GetWidth(), 142);
    EXPECT_EQ(frame.GetHeight(), 20);
    ASSERT_EQ(frame.GetPieces().size(), 5u);
    // Offsets run from the frame's centre to each slot's centre: -71 is the left edge, plus 10 for
    // the end and 20 for half a middle piece gives -41, and each further slot adds 40.
    const LONG offsets[] = { -41, -1, 39 };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame.GetSlot(i)->offsetX, offsets[i]) << "slot " << i;

    CAdvancedButton* buttons[] = { &MakeButton(0x00FFFF), &MakeButton(0x00FF00), &MakeButton(0xFFFF00) };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame.OnButton(i, buttons[i]->GetControl()), nullptr);
    // The frame moves as one: pieces and buttons follow its entity.
    frame.GetFrameEntity()->MoveTo(160, 120);
    frame.GetFrameEntity()->Show();
    frame.GetFrameEntity()->Refresh();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->GetFace()->GetX(), 160 + offsets[i]);
        EXPECT_EQ(buttons[i]->GetFace()->GetZ(), frame.GetFrameEntity()->GetZ() + 2);
    }

    const PixelSurface& shot = rig.Grab();
    rig.Save("button-frame");
    EXPECT_EQ(shot.At(160 - 71 + 2, 112) & 0xFFFFFF, 0xFF0000u) << "left end";
    EXPECT_EQ(shot.At(160 + 71 - 2, 112) & 0xFFFFFF, 0x0000FFu) << "right end";
    // The slot reaches 20 to each side of its centre and the button 15, so 18 to the left hits
    // bare skin.
    EXPECT_EQ(shot.At(160 - 41 - 18, 112) & 0xFFFFFF, 0x404040u) << "middle piece beside the first button";
    // Buttons drawn at brightness 1.0 may come out one step darker.
    EXPECT_EQ(shot.At(160 - 41, 120) & 0xF0F0F0, 0xF0F000u) << "first button (yellow) on its slot";
    EXPECT_EQ(shot.At(160 + 39, 120) & 0xF0F0F0, 0x00F0F0u) << "third button (cyan) on its slot";
}

TEST_F(ButtonFrameTest, ASlotSwapHandsBackTheOldControlWhichStaysButLeavesTheFrame)
{
    BUTTONFRAME& frame = MakeFrame(2);
    CAdvancedButton& first = MakeButton(0x0000FF);
    CAdvancedButton& second = MakeButton(0x00FF00);
    EXPECT_EQ(frame.OnButton(0, first.GetControl()), nullptr);
    // A control put into the slot it already holds comes back as the old one, so a non-null result
    // does not prove that anything was displaced.
    EXPECT_EQ(frame.OnButton(0, first.GetControl()), first.GetControl()) << "the same control again";
    EXPECT_EQ(frame.OnButton(0, second.GetControl()), first.GetControl());
    EXPECT_NE(rig.core.FindControl(first.GetControlId()), nullptr) << "still registered";
    EXPECT_FALSE(IsChildOfFrame(frame, first));
    EXPECT_TRUE(IsChildOfFrame(frame, second));
    EXPECT_EQ(frame.GetButton(0), second.GetControl());

    EXPECT_EQ(frame.OffButton(0), second.GetControl());
    EXPECT_FALSE(IsChildOfFrame(frame, second));
    EXPECT_EQ(frame.OffButton(0), nullptr) << "an empty slot";

    // A control deleted behind the frame's back empties its slot when asked for.
    frame.OnButton(1, first.GetControl());
    rig.core.DeleteControl(first.GetControlId());
    EXPECT_EQ(frame.GetButton(1), nullptr);
    EXPECT_EQ(frame.GetSlot(1)->controlId, 0);
}

TEST_F(ButtonFrameTest, SlotNumbersOutOfRangeAreRefusedWithTheirTexts)
{
    LogCatcher log;
    BUTTONFRAME& frame = MakeFrame(2);
    CAdvancedButton& button = MakeButton(0x0000FF);
    // 2 is the first number past the two slots. The log is cleared on each pass, so the texts must
    // come from this number.
    for (const int n : { 2, -1, 1000 }) {
        log.lines.clear();
        EXPECT_EQ(frame.OnButton(n, button.GetControl()), nullptr) << n;
        EXPECT_EQ(frame.OffButton(n), nullptr) << n;
        EXPECT_EQ(frame.GetButton(n), nullptr) << n;
        EXPECT_TRUE(log.Has("BUTTONFRAME::OnButton()错误,一个越界的请求")) << n;
        EXPECT_TRUE(log.Has("BUTTONFRAME::OffButton()错误,一个越界的请求")) << n;
        EXPECT_TRUE(log.Has("BUTTONFRAME::GetButton错误,一个越界的请求")) << n;
    }
    EXPECT_FALSE(IsChildOfFrame(frame, button));

    // SetHandler answers 0 in both cases here: an uninitialised frame refuses, and an initialised
    // one reports that no command was set before. The log text tells them apart.
    auto& early = rig.Make<BUTTONFRAME>();
    EXPECT_EQ(early.SetHandler(EV_MOUSEENTER, EV_MOUSEENTER, early.GetControlId()), 0);
    EXPECT_TRUE(log.Has("按键框控件设定错误，框体尚未初始化"));
    EXPECT_EQ(frame.SetHandler(EV_MOUSEENTER, EV_MOUSEENTER, frame.GetControlId()), 0) << "the previous command";
}

TEST_F(ButtonFrameTest, ResizeKeepsOrDeletesTheControlsLeftOver)
{
    for (const int mode : { BUTTONFRAME::kDeleteLeftOver, BUTTONFRAME::kKeepLeftOver }) {
        BUTTONFRAME& frame = MakeFrame(4);
        std::vector<LONG> ids;
        for (int i = 0; i < 4; ++i) {
            CAdvancedButton& button = MakeButton(0x00FF00);
            frame.OnButton(i, button.GetControl());
            ids.push_back(button.GetControlId());
        }
        // A null skin keeps the present one, so the same count with no skin is no change, answered
        // with -1 as is a negative count.
        EXPECT_EQ(frame.Resize(4, nullptr, mode), -1) << "nothing changes";
        EXPECT_EQ(frame.Resize(-1, &skin, mode), -1) << "nothing changes";
        // The result counts the controls left without a slot, here 4 - 2 = 2, whether they are
        // then deleted or kept.
        EXPECT_EQ(frame.Resize(2, nullptr, mode), 2) << mode;
        EXPECT_EQ(frame.GetWidth(), 10 + 12 + 2 * 40);
        EXPECT_EQ(frame.GetPieces().size(), 4u);
        EXPECT_EQ(frame.GetButton(0)->GetId(), ids[0]);
        EXPECT_EQ(frame.GetButton(1)->GetId(), ids[1]);
        const bool kept = mode == BUTTONFRAME::kKeepLeftOver;
        EXPECT_EQ(rig.core.FindControl(ids[2]) != nullptr, kept) << mode;
        EXPECT_EQ(rig.core.FindControl(ids[3]) != nullptr, kept) << mode;
        // The surviving buttons must move with their slots: slot 0 lies at -91 + 10 + 20 = -61 in
        // a frame of four and at -51 + 10 + 20 = -21 in one of two.
        EXPECT_EQ(frame.GetButton(0)->GetEntity()->GetX(), frame.GetFrameEntity()->GetX() + frame.GetSlot(0)->offsetX);

        // Growing leaves nothing over; the new slot is empty.
        EXPECT_EQ(frame.Resize(3, nullptr, mode), 0);
        EXPECT_EQ(frame.GetButton(2), nullptr);
    }
}

} // namespace
