/*
 * Checks how seat plates are placed, filled and drawn at the four positions round a table: 0
 * right, 1 top, 2 left and 3 bottom, where the own chair sits. The fakes supply the chair, the
 * view size, the hands and the dealer, and CSeatLabels turns these into rectangles and text
 * places. With SetPaintsOnView(true) the plates go straight into a picture whose pixels are read
 * back; otherwise a refresh ends in the fake game, which records the positions. Seat records enter
 * through CSeatTables and reach the plates in CopySeatInfo. The last test goes through an
 * application, its frame and a table view.
 */
#include "client/ui/SeatLabels.h"

#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/records/SeatTables.h"
#include "client/ui/GameTableView.h"
#include "platform/ui/DrawContext.h"
#include "tests/client/ui/ClientUiTestSupport.h"

#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace {

// A host with fixed answers. The view size has to match the 800 x 600 pictures the tests paint on.
// The chair set here lands on position 3, so a test changes it before copying seats.
class FixedHost : public SeatMapHost {
public:
    int chair = 1;
    int GetMyChair() const override { return chair; }
    int GetTableViewWidth() const override { return 800; }
    int GetTableViewHeight() const override { return 600; }
    int PlaySoundRes(int, int) override { return 0; }
};

// Hands placed around an 800 x 600 table.
class TestGame : public CSeatPlateGame {
public:
    // Kept in call order and compared as a whole list, so a repeated or reordered draw fails too.
    std::vector<int> drawn;
    bool GetHandRect(int position, RECT& rect) override
    {
        // Indexed without a range check, so position must be 0 to 3. A plate lies against its hand
        // and is centred along it: for the right hand it starts at x = 740 and at y = 100 + (400 -
        // 250) / 2 = 175.
        static const RECT hands[] = {
            { 700, 100, 740, 500 }, // right
            { 200, 20, 600, 60 }, // top
            { 60, 100, 100, 500 }, // left
            { 150, 520, 650, 580 }, // bottom
        };
        rect = hands[position];
        return true;
    }
    void DrawSeatPlate(int position) override { drawn.push_back(position); }
    int GetDealerChair() override { return 2; }
};

PlayerRecord Seat(int userId, int chair, const char* name, int voiceKind)
{
    PlayerRecord record;
    record.nUserId = userId;
    record.nChair = chair;
    std::strncpy(record.szUserName, name, sizeof record.szUserName - 1);
    record.nHallWord68 = voiceKind;
    return record;
}

// A table view whose background is plain green.
class GreenTable : public CGameTableView {
public:
    GreenTable()
        : CGameTableView(200)
    {
    }
    void DrawBackground(platform::ui::DrawContext& dc, const RECT& rect) override
    {
        dc.FillSolidRect(rect, RGB(0, 128, 0));
    }
};

// Lets a test choose the view that is found by way of the application's main frame. The pointer is
// borrowed, so the test keeps the view alive while it is set here.
class TableFrame : public CGameFrameWnd {
public:
    using CGameFrameWnd::CGameFrameWnd;
    CGameTableView* table = nullptr;
    CGameTableView* GetTableView() override { return table; }
};

} // namespace

TEST(SeatLabels, PlateRectanglesAndTextPlacesForTheFourPositions)
{
    FixedHost host;
    TestGame game;
    CSeatLabels labels(&host);
    labels.SetGame(&game);
    labels.SetPaintsOnView(true);
    struct Case {
        int position;
        RECT plate;
    };
    // Plates are 24 thick and 250 long. The side plates lie on the outer edge of the hand, the top
    // and bottom ones on the inner edge: the left one starts at 60 - 24 = 36, the bottom one at
    // 520 - 24 = 496.
    const Case cases[] = {
        { 0, { 740, 175, 764, 425 } },
        { 1, { 275, 60, 525, 84 } },
        { 2, { 36, 175, 60, 425 } },
        { 3, { 275, 496, 525, 520 } },
    };
    QImage table(800, 600, QImage::Format_RGB32);
    table.fill(Qt::black);
    platform::ui::DrawContext dc(table);
    const std::string wide(30, 'W'); // wider than the plate
    for (bool dealer : { false, true }) {
        for (const Case& c : cases) {
            RECT plate {};
            ASSERT_TRUE(labels.GetPlateRect(c.position, plate));
            EXPECT_EQ(plate.left, c.plate.left) << c.position;
            EXPECT_EQ(plate.top, c.plate.top) << c.position;
            EXPECT_EQ(plate.right, c.plate.right) << c.position;
            EXPECT_EQ(plate.bottom, c.plate.bottom) << c.position;

            SeatPlate& record = labels.Plate(c.position);
            std::snprintf(record.szName, sizeof record.szName, "%s", wide.c_str());
            record.bDealer = dealer;
            labels.DrawPlate(dc, c.position);
            EXPECT_STREQ(record.szShownText, wide.c_str());
            // The expected places are worked out from this extent, so it has to be measured in the
            // font the plate was drawn with.
            dc.SelectFont(labels.NormalFont(c.position));
            const SIZE extent = dc.GetTextExtent(wide);
            // The dealer's mark takes 24 in front of the name, and both are centred together. For
            // a name 300 long the top plate's text starts at 275 + (250 - 300 - 24) / 2 + 24 =
            // 262, and the mark 24 + 6 before that, at 232.
            const int d = dealer ? 24 : 0;
            ASSERT_GT(extent.cx, 250) << "the name must be wider than the plate";
            switch (c.position) {
            case 0:
                // Text reading downward has its origin on its right-hand side, so x is the plate's
                // middle plus half the text height: 20 in from the left edge for a height of 16.
                EXPECT_EQ(record.nTextX, plate.left + (24 + extent.cy) / 2);
                EXPECT_EQ(record.nTextY, plate.top + (250 - extent.cx - d) / 2 + d);
                EXPECT_LT(record.nTextY, plate.top) << "centred all the same: it starts before the plate";
                EXPECT_EQ(record.nMarkY, record.nTextY - d - 6);
                EXPECT_EQ(record.nMarkX, plate.left);
                break;
            case 2:
                // This name reads upward, so it starts at the lower end with the mark below it.
                // For a dealer's name 300 long, y is 175 + (300 + 24 + 250) / 2 - 24 = 438, past
                // the plate's end at 425.
                EXPECT_EQ(record.nTextX, plate.left + (24 - extent.cy) / 2);
                EXPECT_EQ(record.nTextY, plate.top + (extent.cx + d + 250) / 2 - d);
                EXPECT_GT(record.nTextY, plate.bottom);
                EXPECT_EQ(record.nMarkY, record.nTextY + 6);
                break;
            default:
                EXPECT_EQ(record.nTextX, plate.left + (250 - extent.cx - d) / 2 + d);
                EXPECT_LT(record.nTextX, plate.left);
                EXPECT_EQ(record.nTextY, plate.top + (24 - extent.cy) / 2);
                EXPECT_EQ(record.nMarkX, record.nTextX - d - 6);
                EXPECT_EQ(record.nMarkY, plate.top);
                break;
            }
        }
    }
}

TEST(SeatLabels, NamesAreDrawnTurnedInTheirColourAndTheDealerMarkKeyed)
{
    FixedHost host;
    TestGame game;
    CSeatLabels labels(&host);
    labels.SetGame(&game);
    labels.SetPaintsOnView(true);
    // Four 24 x 24 pictures side by side, one per position, magenta round a small block. The
    // block's red value is ten times the position plus one, so a pixel tells which picture was
    // used: position 3 gives 40.
    QImage mark(96, 24, QImage::Format_RGB32);
    mark.fill(QColor(255, 0, 255));
    for (int p = 0; p < 4; ++p)
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                mark.setPixel(24 * p + x, y, qRgb(10 * (p + 1), 200, 0));
    labels.SetDealerMarkPicture(mark);
    for (int p = 0; p < 4; ++p)
        std::snprintf(labels.Plate(p).szName, sizeof labels.Plate(p).szName, "%s", "MMMM");
    labels.Plate(0).bHighlight = TRUE;
    labels.Plate(3).bDealer = TRUE;
    QImage table(800, 600, QImage::Format_RGB32);
    table.fill(Qt::black);
    {
        platform::ui::DrawContext dc(table);
        labels.DrawAll(dc);
    }
    // The right-hand name reads downward: taller than wide, and yellow.
    int top = 600, bottom = -1, left = 800, right = -1, yellow = 0;
    // The strip is slightly larger than the right plate and touches no other plate, so the bounds
    // found belong to this name alone.
    for (int y = 150; y < 450; ++y)
        for (int x = 735; x < 770; ++x) {
            const COLORREF c = client_test::PixelAt(table, x, y);
            if (c == RGB(0, 0, 0))
                continue;
            top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
            yellow += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 60;
        }
    EXPECT_GT(bottom - top, 2 * (right - left));
    EXPECT_GT(yellow, 0);
    // The own plate's mark is the fourth picture, drawn without its magenta.
    const SeatPlate& own = labels.Plate(3);
    // Drawing filled in nMarkX and nMarkY. Ten pixels in is inside the block, which spans 8 to 15;
    // one pixel in is magenta, where the black table has to show through.
    EXPECT_EQ(client_test::PixelAt(table, own.nMarkX + 10, own.nMarkY + 10), RGB(40, 200, 0));
    EXPECT_EQ(client_test::PixelAt(table, own.nMarkX + 1, own.nMarkY + 1), RGB(0, 0, 0));
    table.save(QStringLiteral(MJ_TEST_IMAGE_FOLDER) + "seat-plates.png");

    // Unless the plates paint onto the view nothing is drawn here; a redraw goes to the game.
    labels.SetPaintsOnView(false);
    QImage untouched(800, 600, QImage::Format_RGB32);
    untouched.fill(Qt::black);
    {
        platform::ui::DrawContext dc(untouched);
        labels.DrawAll(dc);
    }
    EXPECT_EQ(untouched, [] {
        QImage black(800, 600, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }());
    labels.RefreshAll();
    EXPECT_EQ(game.drawn, (std::vector<int> { 0, 1, 2, 3 }));
}

TEST(SeatLabels, ThreePlayersSkipTheOppositePlateAndDealerAndHighlightFollowChairs)
{
    FixedHost host;
    // With own chair 0 and three players, chairs 0, 1 and 2 get positions 3, 0 and 2, and position
    // 1 stays empty.
    host.chair = 0;
    TestGame game;
    CSeatTables seats;
    *seats.Seat(0) = Seat(11, 0, "own", 0);
    *seats.Seat(1) = Seat(12, 1, "next", 1);
    *seats.Seat(2) = Seat(13, 2, "prev", 0);
    CSeatLabels labels(&host);
    labels.SetGame(&game);
    labels.SetSeats(&seats);
    labels.SetVoiceLister([](std::vector<std::string>&, std::vector<std::string>&) { return 1; });
    labels.SetPlayerCount(3);
    labels.CopySeatInfo();
    EXPECT_STREQ(labels.Plate(3).szName, "own");
    EXPECT_STREQ(labels.Plate(0).szName, "next");
    EXPECT_STREQ(labels.Plate(2).szName, "prev");
    EXPECT_EQ(labels.Plate(0).nVoiceKind, 1);
    EXPECT_STREQ(labels.Plate(1).szName, "") << "no opposite chair at a table of three";
    EXPECT_EQ(labels.Plate(1).nUserId, 0);

    // The refresh also sets the flags: the game names chair 2 as dealer, which is position 2 here,
    // and the own plate is lit.
    labels.RefreshAll();
    EXPECT_EQ(game.drawn, (std::vector<int> { 0, 2, 3 }));
    EXPECT_TRUE(labels.Plate(2).bDealer) << "chair 2 deals";
    EXPECT_FALSE(labels.Plate(3).bDealer);
    EXPECT_TRUE(labels.Plate(3).bHighlight);

    labels.SetAllHighlights(FALSE);
    game.drawn.clear();
    labels.HighlightChair(7); // no position: nothing
    labels.SetDealerMark(-1, TRUE);
    EXPECT_TRUE(game.drawn.empty());
    for (int p = 0; p < 4; ++p)
        EXPECT_FALSE(labels.Plate(p).bHighlight) << p;
    labels.HighlightChair(1);
    EXPECT_TRUE(labels.Plate(0).bHighlight);
    EXPECT_EQ(game.drawn, (std::vector<int> { 0 }));
}

TEST(SeatLabels, VoicesOfOneKindDifferWhileThereAreFoldersAndThenFallBackToTheFirst)
{
    FixedHost host;
    host.chair = 0;
    CSeatTables seats;
    for (int chair = 0; chair < 4; ++chair)
        *seats.Seat(chair) = Seat(100 + chair, chair, "p", 0);
    CSeatLabels labels(&host);
    labels.SetSeats(&seats);
    labels.SetProgramFolder("/game/");
    // Kind 0 draws from the first list. The second list holds a folder that must not turn up for
    // these four seats.
    labels.SetVoiceLister([](std::vector<std::string>& first, std::vector<std::string>& second) {
        first = { "00", "01" };
        second = { "10" };
        return 1;
    });
    std::set<std::string> pairsSeen;
    platform::RandomSource random(1);
    labels.SetRandom(random);
    // Seeding before each copy makes the draw repeatable. Over the twelve seeds chair 0 must get
    // both folders at least once, which a fixed choice would fail.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        random.Seed(seed);
        labels.CopySeatInfo();
        std::vector<std::string> folders;
        for (int chair = 0; chair < 4; ++chair)
            folders.push_back(labels.Plate(labels.ChairToPosition(chair)).szVoiceFolder);
        // Chairs 0 and 1 draw the two folders; chairs 2 and 3 find the list empty.
        EXPECT_NE(folders[0], folders[1]);
        std::set<std::string> firstTwo { folders[0], folders[1] };
        EXPECT_EQ(firstTwo, (std::set<std::string> { "/game/sound\\00\\", "/game/sound\\01\\" }));
        EXPECT_EQ(folders[2], "/game/sound\\00\\");
        EXPECT_EQ(folders[3], "/game/sound\\00\\");
        pairsSeen.insert(folders[0]);
    }
    EXPECT_EQ(pairsSeen.size(), 2u) << "the draw follows the random source";

    // No folders at all: the plates keep what they had.
    labels.SetVoiceLister([](std::vector<std::string>&, std::vector<std::string>&) { return -1; });
    // Chair 0 sits at position 3, so this marker text shows whether a later pick writes to its
    // plate.
    std::snprintf(labels.Plate(3).szVoiceFolder, sizeof labels.Plate(3).szVoiceFolder, "%s", "kept");
    labels.PickVoices();
    EXPECT_STREQ(labels.Plate(3).szVoiceFolder, "kept");
    // A kind other than 0 or 1 gets no folder.
    *seats.Seat(0) = Seat(100, 0, "p", 7);
    labels.SetVoiceLister([](std::vector<std::string>& first, std::vector<std::string>&) {
        first = { "00" };
        return 1;
    });
    labels.CopySeatInfo();
    EXPECT_STREQ(labels.Plate(3).szVoiceFolder, "kept");
}

TEST(SeatLabels, AClassicRedrawCopiesThePlateOverTheBackgroundOntoTheTableView)
{
    FixedHost host;
    TestGame game;
    CSeatLabels labels(&host);
    labels.SetGame(&game);
    labels.SetPaintsOnView(true);
    std::snprintf(labels.Plate(1).szName, sizeof labels.Plate(1).szName, "%s", "MMMM");
    labels.RedrawPlate(1); // no application: nowhere to copy to, and no fault

    CGameApp app("Korvo", 21393, 4, 0);
    TableFrame frame(app);
    GreenTable table;
    frame.table = &table;
    // The labels are not handed the application; they find it, its main frame and the frame's view
    // themselves. From here on a redraw has somewhere to copy to.
    app.SetMainFrame(&frame);
    labels.RedrawPlate(1);
    RECT plate {};
    ASSERT_TRUE(labels.GetPlateRect(1, plate));
    // Refers to the view's own picture, so the copies made by later redraws show up in it as well.
    const QImage& copied = table.Blits();
    ASSERT_EQ(copied.size(), QSize(800, 600));
    // Inside the plate: the green background with the white name over it; nothing outside.
    int green = 0, white = 0, outside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const QRgb p = copied.pixel(x, y);
            const bool in = x >= plate.left && x < plate.right && y >= plate.top && y < plate.bottom;
            if (!in) {
                // Pixels that were not copied stay fully transparent, so any alpha out here means
                // the copy went past the plate.
                outside += qAlpha(p) != 0;
                continue;
            }
            green += p == qRgb(0, 128, 0);
            white += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
        }
    EXPECT_EQ(outside, 0);
    // The plate has 250 x 24 = 6000 pixels; more than 3000 must be plain background, which leaves
    // room for the letters and their blended edges.
    EXPECT_GT(green, (plate.right - plate.left) * (plate.bottom - plate.top) / 2);
    EXPECT_GT(white, 10);
    EXPECT_TRUE(game.drawn.empty()) << "in display mode 1 the plates draw themselves";

    // A later redraw of another plate keeps the first copy; a position outside the four copies nothing.
    labels.RedrawPlate(3);
    labels.RedrawPlate(4);
    RECT own {};
    ASSERT_TRUE(labels.GetPlateRect(3, own));
    EXPECT_EQ(copied.pixel(plate.left + 1, plate.top + 1), qRgb(0, 128, 0));
    EXPECT_EQ(copied.pixel(own.left + 1, own.top + 1), qRgb(0, 128, 0));
    // Locals are destroyed in reverse order, the frame before the application, so the application
    // has to let go of the frame first.
    app.SetMainFrame(nullptr);
}
