// The result panel drawn on the game object's plane on the real engine with
// the made skins: the picture, the texts where the layout puts them and in
// their colours, the place on the screen, and the close for the next hand.
#include "engine/input/MouseState.h"
#include "mahjong/notices/GameOverFlag.h"
#include "mahjong/settlement/SettlementLayout.h"
#include "tests/mahjong/result/EndedHand.h"
#include "tests/mahjong/game/support/SceneTestSupport.h"
#include "tests/mahjong/result/SceneRig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace result_testing;
using scene_testing::Contrast;
using mjscene::VB_SETTLEMENT_OK;
using mjscene::VB_START;

// The panel's size in pixels, which is also the row stride of each pixel buffer read here: the
// pixel at (18, 130) is entry 130 * 400 + 18 = 52018. A panel of another width would be read askew
// by every comparison below.
constexpr LONG kPanelWidth = 400;
constexpr LONG kPanelHeight = 257;
// The height of the box checked for one text line. The player rows stand 19 apart, so their boxes,
// 130 to 144 and 149 to 163, do not overlap.
constexpr int kTextHeight = 14;

// The panel's picture alone, as the panel starts before its texts.
std::vector<DWORD> PictureAlone(result_testing::SceneRig& rig)
{
    // The plane stands far outside the screen, so this second copy of the picture does not get
    // into a drawn frame.
    CCanvasEntity* plane = rig.scene.CreatePlane(4, -5000, -5000, kPanelWidth, kPanelHeight, 0xFF00FF, "");
    // An ASSERT_ macro returns without a value and cannot stand in a function that returns a
    // vector, so the check is followed by a return of its own.
    EXPECT_NE(plane, nullptr);
    if (plane == nullptr)
        return {};
    plane->Clear();
    const PictureCell picture = rig.scene.GetPictureByName("结算", 0);
    EXPECT_NE(picture.imageId, 0) << "the skin's 结算 picture is registered";
    plane->DrawPicture(0, 0, picture, picture.width, picture.height, 0.0, 1.0, 0xFF00FF);
    const DWORD* pixels = plane->GetPixels();
    // The pixels are copied out, 400 * 257 = 102800 of them, so the result no longer depends on
    // the plane.
    return std::vector<DWORD>(pixels, pixels + kPanelWidth * kPanelHeight);
}

// The pixels where the drawn panel differs from its bare picture, in panel coordinates. Count
// takes a box whose right and bottom edges are outside it, so two boxes side by side do not count
// a pixel twice.
struct Changes {
    std::vector<POINT> points;
    int Count(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (const POINT& p : points)
            n += p.x >= left && p.x < right && p.y >= top && p.y < bottom ? 1 : 0;
        return n;
    }
};

// Both buffers must hold the whole panel. Whole pixels are compared, so a change in the top byte
// alone counts too.
Changes Compare(const std::vector<DWORD>& before, const DWORD* after)
{
    Changes changes;
    for (LONG y = 0; y < kPanelHeight; ++y)
        for (LONG x = 0; x < kPanelWidth; ++x)
            if (before[static_cast<std::size_t>(y * kPanelWidth + x)] != after[y * kPanelWidth + x])
                changes.points.push_back(POINT { x, y });
    return changes;
}

// How far the box's blue moved from the picture's: the glyphs are smoothed
// into the light picture, so white text raises the blue and the orange
// highlight (no blue) lowers it.
int BlueShift(const std::vector<DWORD>& before, const DWORD* after, int left, int top, int right, int bottom)
{
    // The sum runs over the box clipped to the panel, and pixels without a glyph add nothing. The
    // bytes become int before the subtraction because a DWORD difference would wrap: blue going
    // from 200 to 255 adds 55, from 200 to 0 takes away 200.
    int shift = 0;
    for (int y = std::max(top, 0); y < std::min<int>(bottom, kPanelHeight); ++y)
        for (int x = std::max(left, 0); x < std::min<int>(right, kPanelWidth); ++x) {
            const auto i = static_cast<std::size_t>(y * kPanelWidth + x);
            shift += static_cast<int>(after[i] & 0xFF) - static_cast<int>(before[i] & 0xFF);
        }
    return shift;
}

// A text's colour (a COLORREF) as a pixel.
DWORD PixelOf(std::uint32_t colour)
{
    // A COLORREF keeps red in its lowest byte and a pixel keeps blue there, so the two trade
    // places and green stays: 0x0080FF becomes 0xFF8000. The top byte comes out 0, so compare only
    // against pixels masked to 24 bits.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// GoogleTest builds a new fixture for each test, so names, window flags and panel positions
// changed through the rig do not reach the next one.
class SettlementPanel : public testing::Test {
protected:
    // The game-over flag lives outside the rig and would outlast the test that sets it. TearDown
    // also runs after a failed ASSERT, so the flag is cleared then as well.
    void TearDown() override { mjnotice::ClearGameOverForTest(); }
    result_testing::SceneRig rig;
};

TEST_F(SettlementPanel, HiddenUntilAHandEndsThenDrawnCentredWithItsButtonBelow)
{
    CCanvasEntity* panel = rig.Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(rig.ButtonShown(VB_SETTLEMENT_OK));

    EndedHand hand;
    hand.Win(1, 2, 0x1000000, { { 1, 1 }, { 6, -1 } });
    const rules::GameResultRecord record = hand.Result();
    const std::vector<DWORD> before = PictureAlone(rig);
    rig.scene.ShowSettlement(record);

    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(panel->GetX(), CMJScene::kWorldWidth / 2);
    EXPECT_EQ(panel->GetY(), CMJScene::kWorldHeight / 2);
    ASSERT_TRUE(rig.ButtonShown(VB_SETTLEMENT_OK));
    const CEntity* ok = rig.scene.Button(VB_SETTLEMENT_OK)->GetFace();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetX(), CMJScene::kWorldWidth / 2);
    EXPECT_EQ(ok->GetY(), CMJScene::kWorldHeight / 2 + 105);

    // Every text changed the picture inside its own box and nowhere else.
    const DWORD* pixels = panel->GetPixels();
    const Changes changes = Compare(before, pixels);
    // The expected places come from the layout function itself, so this test checks that the
    // drawing follows the layout, not that the layout's numbers are right.
    const auto texts = mjplay::LayoutSettlement(record, rig.context.names, rig.context.myChair);
    int inside = 0;
    for (const mjplay::SettlementText& text : texts) {
        // A text takes 6 pixels a byte, so a two-byte Chinese character is 12 wide; one spare
        // column is added. Four bytes at x = 18 give a box from 18 to 43.
        const int right = text.x + 6 * static_cast<int>(text.text.size()) + 1;
        const int n = changes.Count(text.x, text.y, right, text.y + kTextHeight);
        EXPECT_GT(n, 0) << "drawn at (" << text.x << ", " << text.y << ")";
        // The counts of the boxes are summed to be held against the total below. A pixel outside
        // them makes the sum too small, and one shared by two overlapping boxes makes it too
        // large.
        inside += n;
        const int shift = BlueShift(before, pixels, text.x, text.y, right, text.y + kTextHeight);
        if (text.colour == mjplay::kSettlementWhite)
            EXPECT_GT(shift, 0) << "white at (" << text.x << ", " << text.y << ")";
        else
            EXPECT_LT(shift, 0) << "orange at (" << text.x << ", " << text.y << ")";
    }
    EXPECT_EQ(inside, static_cast<int>(changes.points.size())) << "no pixel changed outside the texts";
    // The own row (chair 0) is orange, the others white.
    EXPECT_LT(BlueShift(before, pixels, 18, 130, 60, 144), 0);
    EXPECT_GT(BlueShift(before, pixels, 18, 149, 60, 163), 0);
}

TEST_F(SettlementPanel, EveryTextReadsOnAnOpaquePanelInBothStyles)
{
    EndedHand hand;
    hand.Win(1, 2, 0x1000000, { { 1, 1 }, { 6, -1 } });
    const rules::GameResultRecord record = hand.Result();
    const auto texts = mjplay::LayoutSettlement(record, rig.context.names, rig.context.myChair);
    // Without a lower bound an empty layout would let the loops below pass with nothing checked.
    ASSERT_GE(texts.size(), 8u);
    for (const char* style : { "Classic", "Jade" }) {
        SCOPED_TRACE(style);
        // The style is loaded before the bare picture is taken, since both the picture and the
        // panel must come from the same skin to be compared.
        rig.scene.LoadTableImages(style);
        const std::vector<DWORD> before = PictureAlone(rig);
        ASSERT_FALSE(before.empty());
        // Opaque inside its keyed corners: the table never shows through.
        int seeThrough = 0;
        for (LONG y = 0; y < kPanelHeight; ++y)
            for (LONG x = 0; x < kPanelWidth; ++x) {
                // Only a 2 by 2 square at each corner is let off, 16 pixels in all. Both halves of
                // the condition are needed: (0, 100) lies on the edge but is no corner and must be
                // opaque.
                const bool corner = (x < 2 || x >= kPanelWidth - 2) && (y < 2 || y >= kPanelHeight - 2);
                const DWORD alpha = before[static_cast<std::size_t>(y * kPanelWidth + x)] >> 24;
                seeThrough += !corner && alpha != 0xFF ? 1 : 0;
            }
        EXPECT_EQ(seeThrough, 0);

        // On the second pass the panel is still open from the first, so this call has to redraw it
        // in the new style.
        rig.scene.ShowSettlement(record);
        const DWORD* drawn = rig.Panel()->GetPixels();
        for (const mjplay::SettlementText& text : texts) {
            SCOPED_TRACE(testing::Message() << "at (" << text.x << ", " << text.y << ")");
            // Clipped to the panel, because an x of 400 or more would index into the next row.
            const int right = std::min<int>(text.x + 6 * static_cast<int>(text.text.size()) + 1, kPanelWidth);
            const int bottom = std::min<int>(text.y + kTextHeight, kPanelHeight);
            // The worst ground under the text, and the glyphs' strongest pixel
            // against it as the panel was grabbed.
            double worstGround = 21.0;
            DWORD ground = 0;
            for (int y = text.y; y < bottom; ++y)
                for (int x = text.x; x < right; ++x) {
                    const DWORD under = before[static_cast<std::size_t>(y * kPanelWidth + x)] & 0xFFFFFF;
                    const double c = Contrast(under, PixelOf(text.colour));
                    if (c < worstGround) {
                        worstGround = c;
                        // The ground that gave the lowest ratio is kept, so the glyphs are then
                        // measured against the hardest place to read them.
                        ground = under;
                    }
                }
            double glyph = 1.0;
            for (int y = text.y; y < bottom; ++y)
                for (int x = text.x; x < right; ++x)
                    glyph = std::max(glyph, Contrast(drawn[y * kPanelWidth + x] & 0xFFFFFF, ground));
            // The first check takes the text's nominal colour, the second the pixels really drawn:
            // smoothing can leave thin strokes paler than their colour, so passing one does not
            // prove the other.
            EXPECT_GE(worstGround, 4.5) << "the text's colour on the panel";
            EXPECT_GE(glyph, 4.5) << "the drawn glyphs on the panel";
        }
    }
}

TEST_F(SettlementPanel, TheDrawnFrameShowsThePanelCentredWithItsButtonBelow)
{
    EndedHand hand;
    hand.Win(2, -1, 0x2000000, { { 1, 1 } });
    rig.scene.ShowSettlement(hand.Result());
    rig.Run(200);
    const PixelSurface* frame = rig.Frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Width(), CMJScene::kWorldWidth);
    ASSERT_EQ(frame->Height(), CMJScene::kWorldHeight);
    const DWORD* panel = rig.Panel()->GetPixels();
    // An entity's position is its centre, so the corner is found by going back half the size: 200
    // to the left, and (257 + 1) / 2 = 129 up.
    const int left = CMJScene::kWorldWidth / 2 - kPanelWidth / 2;
    // An odd height puts the centre's half pixel above it.
    const int top = CMJScene::kWorldHeight / 2 - (kPanelHeight + 1) / 2;
    // The panel lies over the table nearly opaque: every channel of the frame
    // within a small step of the panel's own pixel, wherever its button is not.
    const CEntity* ok = rig.scene.Button(VB_SETTLEMENT_OK)->GetFace();
    ASSERT_NE(ok, nullptr);
    const RECT button { ok->GetX() - ok->GetWidth() / 2, ok->GetY() - ok->GetHeight() / 2,
        ok->GetX() + ok->GetWidth() / 2, ok->GetY() + ok->GetHeight() / 2 };
    int far = 0;
    int compared = 0;
    // Every third pixel each way gives 86 rows of 134, or 11524 samples. The lower bound of 10000
    // below leaves room for those skipped at the button and corners, and fails if too little was
    // compared.
    for (int y = 0; y < kPanelHeight; y += 3)
        for (int x = 0; x < kPanelWidth; x += 3) {
            const int fx = left + x, fy = top + y;
            if (fx >= button.left - 1 && fx <= button.right && fy >= button.top - 1 && fy <= button.bottom)
                continue;
            const DWORD want = panel[y * kPanelWidth + x];
            if ((want >> 24) < 0x80)
                continue; // the picture's keyed corners show the table
            const DWORD got = frame->At(fx, fy);
            ++compared;
            // The three colour bytes are checked one after another, without the top byte. The
            // break keeps a pixel that is off in several channels from being counted more than
            // once.
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 24) {
                    ++far;
                    break;
                }
        }
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(far, 0) << "of " << compared;
    // The button's face is drawn over the panel, inside it.
    EXPECT_GE(button.top, top);
    EXPECT_LE(button.bottom, top + kPanelHeight);
    int differs = 0;
    for (int y = button.top; y < button.bottom; ++y)
        for (int x = button.left; x < button.right; ++x)
            differs += (frame->At(x, y) & 0xFFFFFF) != (panel[(y - top) * kPanelWidth + (x - left)] & 0xFFFFFF) ? 1 : 0;
    // The bound is a quarter of the face's area, so it follows the size of the button's picture.
    EXPECT_GT(differs, (button.right - button.left) * (button.bottom - button.top) / 4);
}

TEST_F(SettlementPanel, TheHandEndShowsTheRecordTheTableDescriptionKept)
{
    EndedHand hand;
    hand.Draw();
    const rules::GameResultRecord record = hand.Result();
    // The record travels as its raw bytes. The same buffer goes to the table description and then,
    // as a notice body, to the scene, so both get the same record.
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    ASSERT_EQ(rig.context.desc.KeepResultRecord(bytes), 1);
    const std::vector<DWORD> before = PictureAlone(rig);
    rig.scene.ShowSettlement(CMJSceneBase::NoticeBody(bytes));
    ASSERT_TRUE(rig.Panel()->IsVisible());
    // 流局 where the summary goes.
    EXPECT_GT(Compare(before, rig.Panel()->GetPixels()).Count(18, 63, 18 + 24, 63 + kTextHeight), 0);
}

TEST_F(SettlementPanel, NamesAreDrawnAsTheyStandNotAsMarkup)
{
    rig.context.names[0] = "<c=255>x";
    EndedHand hand;
    hand.Draw();
    const std::vector<DWORD> before = PictureAlone(rig);
    rig.scene.ShowSettlement(hand.Result());
    // Were the tag taken as markup, the x alone would fill columns 18 to 24. The box checked next,
    // 54 to 66, holds the seventh and eighth characters, which are there only if the name is drawn
    // in full.
    const Changes changes = Compare(before, rig.Panel()->GetPixels());
    // Eight characters, 48 units: a tag would have left the single x.
    EXPECT_GT(changes.Count(18 + 36, 130, 18 + 48, 144), 0);
}

// The rows name the players: the remark the seats show beside a name has no
// place on the panel, and a name too long for its column stops short of the
// way column, which shows what it says.
TEST_F(SettlementPanel, RowsNameThePlayersAndALongNameStopsBeforeTheWayColumn)
{
    // Fifteen Chinese characters and a letter are 31 bytes, 186 pixels from x = 18, which would
    // run to 204 and over the way column at 160. Eleven characters end at 18 + 132 = 150; a
    // twelfth would end at 162.
    rig.context.names[1] = "一二三四五六七八九十甲乙丙丁戊a";
    rig.context.remarks[1] = "一个很长很长很长的备注";
    EndedHand hand;
    // With chair 2 as banker its row carries the mark (庄) after the name, so the expected text
    // there is longer than for the others.
    hand.table.nBanker = 2;
    hand.Win(1, -1, 0x2000000, { { 1, 1 } });
    const std::vector<DWORD> before = PictureAlone(rig);
    rig.scene.ShowSettlement(hand.Result());
    const Changes changes = Compare(before, rig.Panel()->GetPixels());
    // Only the byte lengths of these strings are used, to work out where each name ends.
    const std::array<std::string, 4> shown = { "东家", "一二三四五六七八九十甲", "西家(庄)", "北家" };
    for (int chair = 0; chair < 4; ++chair) {
        const int y = 130 + 19 * chair;
        // The last 6 pixels before this end must hold ink and the stretch from here to 160 none,
        // which pins the drawn length from both sides. The eight bytes of chair 2's text end at 18
        // + 48 = 66.
        const int end = 18 + 6 * static_cast<int>(shown[static_cast<std::size_t>(chair)].size());
        EXPECT_GT(changes.Count(end - 6, y, end, y + kTextHeight), 0) << "the name's last character, chair " << chair;
        EXPECT_EQ(changes.Count(end, y, 160, y + kTextHeight), 0) << "nothing after the name, chair " << chair;
    }
    // Chair 1 won, so the way stands in the second row, at 130 + 19 = 149.
    EXPECT_GT(changes.Count(160, 149, 160 + 24, 149 + kTextHeight), 0) << "自摸 in its column";
}

TEST_F(SettlementPanel, ADragMovesThePanelItsButtonAndTheStampTogether)
{
    EndedHand hand;
    hand.Draw();
    CEntity* stamp = rig.scene.FindEntity(rig.scene.HuStamp());
    ASSERT_NE(stamp, nullptr);
    MouseState mouse;
    mouse.dx = 12;
    mouse.dy = -7;
    EventData drag = EventData::FromBlock(std::make_shared<MouseState>(mouse));
    rig.scene.OnOtherEvent(mjscene::EV_SETTLEMENT_DRAG, drag, 0);
    // A hidden panel is parked here, far off the screen. Had the drag been applied, it would stand
    // at -99988.
    EXPECT_EQ(rig.Panel()->GetX(), -100000) << "a hidden panel does not move";

    rig.scene.ShowSettlement(hand.Result());
    const CEntity* ok = rig.scene.Button(VB_SETTLEMENT_OK)->GetFace();
    // The positions are read after the panel is shown, because showing it moves it to the centre.
    // The same drag is then sent again, and the steps of 12 and -7 show that the earlier one was
    // not saved up.
    const POINT panelAt { rig.Panel()->GetX(), rig.Panel()->GetY() };
    const POINT okAt { ok->GetX(), ok->GetY() };
    const POINT stampAt { stamp->GetX(), stamp->GetY() };
    rig.scene.OnOtherEvent(mjscene::EV_SETTLEMENT_DRAG, drag, 0);
    EXPECT_EQ(rig.Panel()->GetX(), panelAt.x + 12);
    EXPECT_EQ(rig.Panel()->GetY(), panelAt.y - 7);
    EXPECT_EQ(ok->GetX(), okAt.x + 12);
    EXPECT_EQ(ok->GetY(), okAt.y - 7);
    EXPECT_EQ(stamp->GetX(), stampAt.x + 12);
    EXPECT_EQ(stamp->GetY(), stampAt.y - 7);
}

TEST_F(SettlementPanel, ItsButtonHidesItAndBringsBackTheStartButton)
{
    EndedHand hand;
    hand.Draw();
    rig.scene.ShowSettlement(hand.Result());
    // The start button is hidden first, so finding it shown at the end proves that the close
    // brought it back.
    rig.scene.ShowImageButton(*rig.scene.Button(VB_START), 0);
    EventData none;
    rig.scene.OnOtherEvent(mjscene::EV_SETTLEMENT_OK, none, 0);
    EXPECT_FALSE(rig.Panel()->IsVisible());
    EXPECT_FALSE(rig.ButtonShown(VB_SETTLEMENT_OK));
    EXPECT_FALSE(rig.Visible(rig.scene.HuStamp()));
    EXPECT_TRUE(rig.ButtonShown(VB_START));
}

TEST_F(SettlementPanel, AfterTheGameIsOverTheStartButtonStaysHidden)
{
    EndedHand hand;
    hand.Draw();
    rig.scene.ShowSettlement(hand.Result());
    rig.scene.ShowImageButton(*rig.scene.Button(VB_START), 0);
    // The flag is set while the panel is already open, so it must be looked at when the panel
    // closes and not only when it is shown.
    mjnotice::SetGameOver();
    EventData none;
    rig.scene.OnOtherEvent(mjscene::EV_SETTLEMENT_OK, none, 0);
    EXPECT_FALSE(rig.Panel()->IsVisible());
    EXPECT_FALSE(rig.ButtonShown(VB_START));
}

// The close clears the table only when there is one to clear: not once a
// hand started meanwhile, and not without the main window around it.
TEST_F(SettlementPanel, AHandStartedMeanwhileOrAMissingMainWindowKeepsTheTable)
{
    struct Case {
        const char* what;
        int gameRunning;
        int mainWindow;
    };
    // Each case gives just one reason to keep the table: in the first the main window is there, in
    // the second no hand runs. Either condition must therefore be enough alone.
    const Case cases[] = {
        { "a hand started meanwhile", 1, 1 },
        { "no main window", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndedHand hand;
        hand.Draw();
        // Both cases share one rig, so each pass shows the panel and hides the start button anew
        // rather than rely on what the last one left.
        rig.scene.ShowSettlement(hand.Result());
        rig.scene.ShowImageButton(*rig.scene.Button(VB_START), 0);
        rig.context.gameRunning = c.gameRunning;
        rig.context.mainWindow = c.mainWindow;
        // The state is set to playing so that clearing the table would show as a change of state.
        rig.context.desc.SetTableState(CVariantTableDesc::kStatePlaying);
        EventData none;
        rig.scene.OnOtherEvent(mjscene::EV_SETTLEMENT_OK, none, 0);
        EXPECT_FALSE(rig.Panel()->IsVisible()) << "the panel goes";
        EXPECT_FALSE(rig.ButtonShown(VB_START));
        EXPECT_EQ(rig.context.desc.GetTableState(), CVariantTableDesc::kStatePlaying) << "the table stays";
    }
}

} // namespace
