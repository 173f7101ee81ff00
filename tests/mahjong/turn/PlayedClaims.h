// The fixture of the own turn and the claims played with the mouse against
// the test server's own claim logic and its computer players, one stacked
// deck per flow: clicks are mouse events sent to the offscreen table view at
// the place of the tile or button. The computer players' hands are laid so
// that each throws the one tile it cannot use, and claims nothing.
#pragma once

#include "client/net/GameRequestCodes.h"
#include "engine/input/ImageButton.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/melds/Melds.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/table/TileHelpers.h"
#include "platform/base/WireReader.h"
#include "rules/TileRules.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"
#include "tests/rules/support/HandNotation.h"
#include "tests/rules/support/TableFixture.h"
#include "tests/support/EngineWindowPoint.h"
#include "tests/support/MouseClick.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace played_claims {

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;

// Hands without a pair and without a tile the evaluator would let go
// before the single honour each draws first.
constexpr const char* kChairOne = "12345679m 13579s";
constexpr const char* kChairTwo = "12345679s 13579p";
constexpr const char* kChairThree = "12345679p 13579m";

struct PlayedDeck {
    std::string own; // 14 tiles: this client is the banker and throws first
    std::string one = kChairOne; // the chair before the own one (position 0)
    std::string two = kChairTwo;
    std::string three = kChairThree; // the chair after the own one (position 2)
    // Catches in order: chair 3, chair 2, chair 1, then the own chair.
    std::string heads = "2z 3z 4z 6p";
    std::string tails; // the gangs' replacements
};

struct Timing {
    int throwSeconds = 20;
    int claimSeconds = 5;
    int botDelayMs = 50;
    std::optional<std::uint64_t> seed; // the computer players' chances
};

class PlayedClaims : public PlaySessionTest {
protected:
    void Play(const PlayedDeck& laid, Timing timing = {})
    {
        Enter(laid, timing, true);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(PumpUntil([this] { return OwnTurn(); }, 30000)) << "the banker's first turn never came\n"
                                                                    << ServerLog();
        // The deal's sweep sorts the hand when it arrives: the tests take the
        // slots as they stand after it. An idle channel alone does not say so:
        // the sweep's move waits a frame before it runs, and its arrival is a
        // queued event handled after the move has left the channel.
        ASSERT_TRUE(PumpUntil(
            [this] { return Scene().IsChannelBusy(Scene().HandSpriteChain()) == 0 && OwnHandSorted(); }, 10000))
            << "the deal's sweep never ended";
    }
    // Whether the own standing tiles, the drawn one among them, lie in the
    // order the sweep's arrival sorts them into.
    bool OwnHandSorted()
    {
        CHands& hands = Scene().Table().Hands();
        const std::span<TileRecord> hand = hands.Hand(kOwnPosition);
        const int first = hand[0].bPresent != 0 ? 0 : 1;
        const int last = hands.LastStandingIndex(kOwnPosition);
        if (last < first)
            return true;
        std::vector<TileRecord> sorted(hand.begin(), hand.end());
        ::SortHand(sorted, first, last, Scene().Table().Tiles());
        return std::equal(sorted.begin(), sorted.end(), hand.begin(),
            [](const TileRecord& a, const TileRecord& b) { return a.nTile == b.nTile; });
    }
    // At the table between hands; with ready false this chair waits for its
    // player's start (the computer players are always ready).
    void Enter(const PlayedDeck& laid, Timing timing, bool ready)
    {
        rules_test::StackedVariantTable probe;
        rules_test::DeckBuilder builder(probe);
        builder.Hand(0, laid.own).Hand(1, laid.one).Hand(2, laid.two).Hand(3, laid.three);
        builder.Indicator("7z").HeadDraws(laid.heads);
        if (!laid.tails.empty())
            builder.TailDraws(laid.tails);
        builder.Build();
        ASSERT_EQ(probe.banker, kChair);
        SessionOptions options;
        TableGameSettings& table = options.serverTable;
        table = StackedDeckTable(folder, probe.deck, probe.banker, probe.die1, probe.die2);
        table.throwSeconds = timing.throwSeconds;
        table.claimSeconds = timing.claimSeconds;
        table.botDelayMs = timing.botDelayMs;
        table.seed = timing.seed;
        table.dealPauseMs = 1500;
        table.nextHandPauseMs = 600000;
        table.autoReady = ready;
        Start(options);
    }

    RecordingScene& Scene() { return app->Scene(); }
    bool OwnTurn()
    {
        return Scene().PlayingFlag() != 0 && Scene().StateBlock().bClockStarted != 0
            && Scene().Hand(kOwnPosition, 0).bPresent != 0 && Scene().StateBlock().nClockTarget == kOwnClockTarget;
    }
    std::string ServerLog()
    {
        std::string all;
        for (const std::string& line : Server().LogLines())
            all += line + "\n";
        return all;
    }
    // Pumps for the time, the look at each pumped moment taken when set.
    void Wait(int ms)
    {
        PumpUntil(
            [this] {
                if (eachPump)
                    eachPump();
                return false;
            },
            static_cast<DWORD>(ms));
    }
    // A look at the table the test takes at every moment Wait pumps.
    std::function<void()> eachPump;

    // ---- the mouse, on the table view (the engine's; a suite on the other
    // display gives its own) ----
    CKxGameTableView& View() { return *dynamic_cast<CKxGameTableView*>(app->GetMainFrame()->GetTableView()); }
    // A left click at a point of the logical screen, as the engine scales the view's points.
    void ClickAt(POINT logical)
    {
        // The middle of the window pixel that shows the point.
        const QPointF shown = testing_support::WindowPointOf(Scene(), logical.x + 0.5, logical.y + 0.5);
        const QPoint at(static_cast<int>(shown.x()), static_cast<int>(shown.y()));
        CKxGameTableView& view = View();
        // The view polls where the pointer is: over the point clicked.
        pointer = view.mapToGlobal(at);
        view.SetCursorReader([this] { return pointer; });
        testing_support::SendLeftClick(view, at, [this] { Wait(40); });
        Wait(60);
    }
    // A click on the own tile of the slot once the hand shows it (a caught
    // tile shows when its flight lands).
    virtual void ClickOwnSlot(int slot)
    {
        ASSERT_GE(slot, 0);
        EXPECT_TRUE(PumpUntil([&] { return Scene().Hand(kOwnPosition, slot).nObject != 0; }, 5000))
            << "slot " << slot << " is not shown";
        ClickAt(Scene().OwnSlotCentre(slot));
    }
    virtual bool Lit(VariantButton which)
    {
        const CImageButton* button = Scene().Button(which);
        return button != nullptr && button->IsVisible() != 0 && button->IsEnabled() != 0;
    }
    virtual void ClickButton(VariantButton which)
    {
        const CEntity* face = Scene().Button(which)->GetFace();
        ASSERT_NE(face, nullptr);
        ClickAt(POINT { face->GetX(), face->GetY() });
    }

    // ---- the own hand ----
    int Shape(std::int32_t tile) { return rules::GetTileShape(tile, Scene().GetRuleOptions()); }
    static int ShapeOf(std::string_view one) { return rules_test::ShapeOf(one[0], one[1]); }
    // The first standing own slot holding a tile of the notation's shape ("5p"), or -1.
    int OwnSlotOf(std::string_view one, int after = -1)
    {
        for (int slot = after + 1; slot < 14; ++slot) {
            const TileRecord& r = Scene().Hand(kOwnPosition, slot);
            if (r.bPresent != 0 && r.bInHand != 0 && Shape(r.nTile) == ShapeOf(one))
                return slot;
        }
        return -1;
    }
    int Standing(std::string_view one)
    {
        int n = 0;
        for (int slot = OwnSlotOf(one); slot >= 0; slot = OwnSlotOf(one, slot))
            ++n;
        return n;
    }
    // The own laid tiles of a meld kind, by shape.
    std::vector<int> Laid(std::int32_t kind)
    {
        std::vector<int> shapes;
        for (int slot = 2; slot < 18; ++slot) {
            const TileRecord& r = Scene().Hand(kOwnPosition, slot);
            if (r.bPresent != 0 && r.bInHand == 0 && r.nMeldKind == kind)
                shapes.push_back(Shape(r.nTile));
        }
        std::sort(shapes.begin(), shapes.end());
        return shapes;
    }
    static std::vector<int> Shapes(std::initializer_list<const char*> tiles)
    {
        std::vector<int> shapes;
        for (const char* one : tiles)
            shapes.push_back(ShapeOf(one));
        std::sort(shapes.begin(), shapes.end());
        return shapes;
    }
    // The own throw of the tile of that shape, by a click on it: the server
    // took it (the computer players may have gone on since).
    std::int32_t ThrowByClick(std::string_view one)
    {
        const int slot = OwnSlotOf(one);
        EXPECT_GE(slot, 0) << one;
        if (slot < 0)
            return -1;
        const std::int32_t tile = Scene().Hand(kOwnPosition, slot).nTile;
        const int before = Standing(one);
        const int throws = Server().CountRequests(MJ_THROW);
        ClickOwnSlot(slot);
        EXPECT_TRUE(PumpUntil([&] { return Server().CountRequests(MJ_THROW) > throws; }, 10000))
            << "the click threw " << one << "\n"
            << ServerLog();
        // The last throw the server got is this one.
        ServerRequest thrown;
        for (ServerRequest next; Server().WaitForRequest(MJ_THROW, next, 100);)
            thrown = next;
        EXPECT_EQ(Word(thrown, 104), tile);
        EXPECT_EQ(Standing(one), before - 1);
        return tile;
    }
    // The gang's replacement, from the wall's tail, in the drawn-tile slot.
    void ExpectReplacement(std::string_view one)
    {
        ASSERT_TRUE(PumpUntil([&] { return Scene().Hand(kOwnPosition, 0).bPresent != 0; }, 5000));
        EXPECT_EQ(Shape(Scene().Hand(kOwnPosition, 0).nTile), ShapeOf(one));
    }
    // The thrown tile of a position once it lies there, of that shape.
    bool ThrownThere(int position, std::string_view one, DWORD ms = 30000)
    {
        return PumpUntil(
            [&] {
                return Scene().Thrown(position).bPresent != 0 && Shape(Scene().Thrown(position).nTile) == ShapeOf(one);
            },
            ms);
    }
    std::int32_t Word(const ServerRequest& request, std::size_t offset)
    {
        return offset + 4 <= request.data.size() ? CWireReader::LoadI32(request.data.data() + offset) : INT32_MIN;
    }
    ServerRequest Received(int code)
    {
        ServerRequest request;
        EXPECT_TRUE(Server().WaitForRequest(code, request, 100)) << "the server never got request " << code;
        return request;
    }

    testing_support::TempDir folder;
    QPoint pointer;
};

} // namespace played_claims
