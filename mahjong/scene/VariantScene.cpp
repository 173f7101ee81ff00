// CVariantScene: construction, resources, the game's start and its window timers.
#include "mahjong/scene/VariantScene.h"

#include "client/ui/SeatLabels.h"
#include "engine/objects/EngineControl.h"
#include "engine/scene/GameScreen.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/TableDisplay.h"
#include "platform/base/Profile.h"
#include "resources/SoundIds.h"

using namespace mjscene;

// Sets up the game object with its table display, loads the shared pictures, styles and saved
// settings, opens the table when the game starts and runs the window timers. OnTimer offers a
// timer to the display first, then serves the watch and auto-turn timers, and passes the clock's
// tick to ClockStep. ClockStep runs the countdown and calls ResolveClaim when it reaches zero;
// later ticks at zero feed the stall counter. The countdown, the stall counter and the auto-play
// state live in the scene and are shared with the handlers in other sources.
CVariantScene::CVariantScene(const TableDisplayMaker& displays, CEngineClock* clock)
    : CMJScene(clock)
    , m_displays(displays)
    , m_display(m_displays.MakeDisplay(GetDisplayMode(), *this))
    , m_displayMadeFor(GetDisplayMode())
{
    nLastDrawnTile = -1;
}

// Defaulted here and not in the header, where CTableDisplay is only declared: the unique_ptr needs
// the full type to delete the display.
CVariantScene::~CVariantScene() = default;

void CVariantScene::LoadGameResources()
{
    SetImageDir("Common");
    for (int i = 0; i < kDiceImages; ++i)
        SetImageId(IMG_DICE_FIRST + i, LoadNumbered("dice", i + 1, ".bmp", "骰子", 0xFF0000));
    static constexpr NamedImage kCommon[] = {
        { IMG_HU, "hu.bmp", "胡牌", 0xFF00FF },
        { IMG_DIGITS, "clock_digit.bmp", "数字", 0x00FF00 },
        { IMG_WINDS, "dnxb.png", "东南西北", 0xFF00FF },
        { IMG_ASK_WATCH, "AskKanPai.bmp", "看牌", 0xFF00FF },
        { IMG_AUTOPLAY, "Autoplay.bmp", "托管", 0xFF00FF },
        { IMG_START, "start.bmp", "开始", 0xFF00FF },
        { IMG_BUFF, "buff.bmp", "BUFF", 0xFF00FF },
        { IMG_BAR_ARROW, "arrowhead.bmp", "系统栏箭头", 0xFF00FF },
        { IMG_NOTE, "note.bmp", "说明板", 0xFF00FF },
        { IMG_HAND, "hand.png", "手", 0xFF00FF },
        { IMG_SPARKS, "partical.png", "粒子", 0xFF00FF },
    };
    LoadImageList(kCommon);
    MakeBarSkins();

    const std::string ini = Context().GetGameIniPath();
    // Styles are stored before one is picked, because Style(index) below reads what this loop set.
    // A missing key gives "Classic".
    for (int i = 0; i < kStyles; ++i) {
        const std::string key = "Style" + std::to_string(i);
        SetStyle(i, SafeStyleName(platform::ReadProfileString("SKIN", key, "Classic", ini)));
    }
    int index = platform::ReadProfileInt("SKIN", "Default", 0, ini);
    // Only three styles are kept: any other index picks the first.
    if (index < 0 || index >= kStyles)
        index = 0;
    SetSkinIndex(index);
    LoadTableImages(Style(index));
    // A missing entry reads as 0, so music starts off; any nonzero value is folded to 1.
    SetMusicFlag(platform::ReadProfileInt("GAMESET", "Music", 0, ini) != 0 ? 1 : 0);
    // AutoPlayStep counts its calls up to this number, so it acts on every second one.
    nAutoPlayInterval = 2;
    LayTableCloth();
}

void CVariantScene::OnGameStart()
{
    WriteLog("游戏开始!...");
    CSeatLabels* labels = Context().GetSeatLabels();
    if (labels != nullptr)
        labels->CopySeatInfo();
    const CMJGameDesc* desc = GetTableDesc();
    const bool lookOn = Context().IsLookOn() != 0;
    const bool inTable = Context().IsInTable() != 0;
    // Only a hand in progress is rebuilt, for a seated player or a looker-on. The labels are
    // refreshed after the rebuild and need the seat info copied above.
    if ((inTable || lookOn) && desc != nullptr && desc->IsPlaying() != 0) {
        RestoreTable();
        if (labels != nullptr)
            labels->RefreshAll();
    }
    if (!lookOn && !inTable) {
        if (Context().HasRoomOption2() != 0 && Context().IsRelaunched() == 0)
            ShowWaitForTable();
        else if (CImageButton* start = Button(VB_START))
            ShowImageButton(*start, 1);
    }
    if (lookOn) {
        if (CEngineControl* watch = GetObjectManager().FindControl(AskWatchButton()))
            ShowControl(watch, 1);
    }
    Relayout(kRelayoutAll);
    if (MusicFlag() != 0)
        ToggleMusic();
}

void CVariantScene::OnTimer(DWORD timerId)
{
    if (m_display->OnTimer(timerId))
        return;
    switch (timerId) {
    case TIMER_ASK_WATCH:
        Context().KillWindowTimer(TIMER_ASK_WATCH);
        SetIconButtonEnabled(AskWatchButton(), 1);
        return;
    case TIMER_PROXY_CATCH:
    // The stored id is cleared before the conditions are tested, so the timer fires once even when
    // the turn has passed.
    case TIMER_PROXY_THROW: {
        const bool catchTimer = timerId == TIMER_PROXY_CATCH;
        const UINT id = catchTimer ? ProxyCatchTimer() : ProxyThrowTimer();
        if (id != 0) {
            Context().KillWindowTimer(id);
            if (catchTimer)
                SetProxyCatchTimer(0);
            else
                SetProxyThrowTimer(0);
        }
        // Every condition again: the table may have moved on meanwhile.
        const bool holdsTile = Hand(0, 0).bPresent != 0;
        // The comparison covers both timers: a catch needs the drawn-tile slot empty and a throw
        // needs it filled. A catch timer that finds a tile there compares true with true and
        // returns.
        if (Context().IsGameRunning() == 0 || Context().IsLookOn() != 0 || StateBlock().nClockTarget != 0
            || holdsTile == catchTimer || GetCountdown() != 0)
            return;
        if (catchTimer)
            SendAutoCatch();
        else
            SendAutoThrow();
        return;
    }
    default:
        break;
    }
    // The clock's id is only known at run time, so it cannot be a case label above.
    if (timerId >= kFirstClockTimerId && timerId == Context().GetClockTimerId() && Context().IsStandAlone() == 0)
        ClockStep();
}

void CVariantScene::ClockStep()
{
    if (GetCountdown() > 0) {
        SetStallCounter(0);
        DecCountdown();
        DrawClock();
        const std::int32_t left = GetCountdown();
        // The classic table always counts with the first set of voices.
        const int voices = Context().GetLanguage() != 0 || m_display->CountsDownInFirstVoices()
            ? resources::IDW_COUNTDOWN_MANDARIN
            : resources::IDW_COUNTDOWN_DIALECT;
        // The voices lie in a row by seconds left: 5 plays the base id plus 5, and 0 plays the
        // base id itself.
        if (GetVoiceFlag() != 0 && left < 6)
            PlayAppSound(voices + left, resources::kSoundAsync);
        // Reached only on the tick that goes from 1 to 0, so one countdown resolves once; the next
        // tick at zero takes the stall branch.
        if (left == 0) {
            ResolveClaim();
            // The resolution may start a new countdown (a catch, a throw, a
            // claim taken): the clock shows it at once, not a second later.
            DrawClock();
        }
    } else {
        SetStallCounter(StallCounter() + 1);
        const std::int32_t ticks = StallCounter();
        const int n = GetPlayerCount();
        // From tick 30 on, one chair in turn reports every ten ticks, starting with the dealer, so
        // the clients do not all report together. With dealer 2 of 4 players, tick 30 falls to
        // chair 2, tick 40 to chair 3 and tick 50 to chair 0. The test on n also guards the
        // modulo.
        if (ticks >= 30 && ticks % 10 == 0 && n > 0) {
            const int chair = (GetDealerChair() + (ticks - 30) / 10) % n;
            if (chair == Context().GetMyChair())
                ReportNetBroken();
        }
    }
    if (AutoPlayState() >= 3 && m_display->StepsAutoPlayOnClock())
        AutoPlayStep();
}

// The counters go back to 0, but the last drawn tile and the refused gang shape go to -1, since 0
// can be a real tile id. A refusal left standing would keep auto-play from that gang in the next
// round.
void CVariantScene::ResetRoundState()
{
    m_gangReveals.fill(0);
    nJokerRun.fill(0);
    nLiabilityShape.fill(0);
    nTakenFrom.fill(0);
    nHonourRun = 0;
    nLastDrawnTile = -1;
    m_refusedConcealedGangShape = -1;
}
