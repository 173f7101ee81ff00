// A whole hand played against the test server's computer players with a
// stacked deck: auto-play plays it to its end, and the result panel stands
// centred with its button below.
#include "engine/input/ImageButton.h"
#include "engine/scene/CanvasEntity.h"
#include "mahjong/game/MJGameDesc.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"

#include <string>
#include <vector>

using namespace client_e2e;
using namespace play_test;

namespace {

class WholeHandTest : public PlaySessionTest {
protected:
    // The deck in deal order 0-135, this client the banker.
    void StartWithDeck()
    {
        SessionOptions options;
        TableGameSettings& table = options.serverTable;
        table = StackedDeckTable(deck, DealOrderDeck());
        // Auto-play acts on every second tick: a shorter throw time would time out first.
        table.throwSeconds = 4;
        table.claimSeconds = 1;
        table.dealPauseMs = 1500;
        table.botDelayMs = 50;
        table.nextHandPauseMs = 600000;
        Start(options);
    }
    CVariantScene& Scene() { return app->Scene(); }
    bool PanelShown()
    {
        const CEntity* panel = Scene().FindEntity(Scene().SettlementPanel());
        return panel != nullptr && panel->IsVisible();
    }

    // The server's log, for a hand that went wrong.
    std::string ServerLog()
    {
        std::string all;
        for (const std::string& line : Server().LogLines())
            all += line + "\n";
        return all;
    }

    testing_support::TempDir deck;
};

TEST_F(WholeHandTest, AutoPlaySwitchedOnByTheToolbarPlaysTheHandToTheResultPanel)
{
    StartWithDeck();
    // On from the first own turn: every own throw is auto-play's, before the
    // server's own time-out could throw another tile, so the hand runs the same way each time.
    ASSERT_TRUE(PumpUntil(
        [&] { return Scene().GetTableDesc() != nullptr && Scene().GetTableDesc()->IsPlaying() != 0; }, 30000));
    EventData none;
    Scene().OnButtonEvent(mjscene::EV_BTN_AUTOPLAY, none, 0);
    ASSERT_EQ(Scene().AutoPlayState(), 3u);
    const CEntity* banner = Scene().FindEntity(Scene().AutoPlayBanner());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsVisible());
    ASSERT_TRUE(PumpUntil([&] { return PanelShown(); }, 90000)) << "the hand never reached its end\n" << ServerLog();
    EXPECT_FALSE(banner->IsVisible());

    const CEntity* panel = Scene().FindEntity(Scene().SettlementPanel());
    EXPECT_EQ(panel->GetX(), CMJScene::kWorldWidth / 2);
    EXPECT_EQ(panel->GetY(), CMJScene::kWorldHeight / 2);
    const CImageButton* ok = Scene().Button(mjscene::VB_SETTLEMENT_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_NE(ok->IsVisible(), 0);
    EXPECT_EQ(ok->GetFace()->GetX(), CMJScene::kWorldWidth / 2);
    EXPECT_EQ(ok->GetFace()->GetY(), CMJScene::kWorldHeight / 2 + 105);
    EXPECT_EQ(Scene().AutoPlayState(), 0u) << "the hand's end switched auto-play off";

    // What the server saw of this client was legal, and auto-play threw too.
    const std::vector<std::string> lines = Server().LogLines();
    int ownThrows = 0;
    bool ended = false;
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
        ownThrows += line.rfind("chair 0 threw", 0) == 0 ? 1 : 0;
        ended = ended || line.rfind("hand 1 ended", 0) == 0;
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
    }
    EXPECT_TRUE(ended) << all;
    EXPECT_GT(ownThrows, 1) << all;
    EXPECT_EQ(all.find("chair 0 ran out of time"), std::string::npos) << all;
}

} // namespace
