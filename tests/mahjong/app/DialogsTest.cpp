// The settings and details dialogs offscreen: the boxes ticked from the
// settings and read back, unticking the Mandarin voices moving every chair's
// voice folder at once, the details' rates without games, the portrait from
// the hall's folder or the program's icon, one window refilled.
#include "client/ui/SkinButton.h"
#include "mahjong/app/VariantApp.h"
#include "mahjong/dialogs/GameSetDlg.h"
#include "mahjong/dialogs/PlayerDetailDlg.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "resources/DialogIds.h"
#include "tests/support/EventLoop.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/AssetMaker.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using testing_support::Gbk;

namespace {

class DialogsTest : public testing::Test {
protected:
    // The members are initialised before this body runs, so the temporary folder exists and the
    // system folder variable already points at the path created here. The hall's program need not
    // exist; its path is just recorded.
    DialogsTest()
    {
        const std::string system = folder.Path() + "system/";
        std::filesystem::create_directories(system);
        WritePrivateProfileString(
            "SYSTEM", "ExePath", (folder.Path() + "hall/hall.exe").c_str(), (system + "hqnw.ini").c_str());
    }

    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
    testing_support::ScopedEnvironmentVariable systemFolder { "GAMEHALL_SYSTEM_DIR", folder.Path() + "system/" };
};

// The dialog that runs modally now, or null.
template <class Dialog> Dialog* ModalDialog()
{
    // Gives null both when no modal widget is open and when the open one is of another type, so it
    // can be polled until the wanted dialog appears.
    return dynamic_cast<Dialog*>(QApplication::activeModalWidget());
}

TEST_F(DialogsTest, TheSettingsBoxesFollowTheValuesAndUntickingMandarinMovesEveryChairsVoicesAtOnce)
{
    // Written before LoadGameSet, which reads it. Language 1 is the Mandarin setting and ticks the
    // box.
    WritePrivateProfileString("GAMESET", "Language", "1", (folder.Path() + "Korvo.ini").c_str());
    CVariantApp app;
    app.LoadGameSet();
    app.SetPlayerCount(CVariantApp::kPlayerCount);
    CVariantSeatLabels& labels = app.SeatLabels();
    // Seated at chair 1: the application has no command line here.
    struct OwnChair : SeatMapHost {
        int GetMyChair() const override { return 1; }
        int GetTableViewWidth() const override { return 0; }
        int GetTableViewHeight() const override { return 0; }
        int PlaySoundRes(int, int) override { return 0; }
    } host;
    labels.SetHost(&host);
    labels.SetProgramFolder("/prog/");
    // Voice kinds alternate between 0 and 1, so the chairs do not all share one folder and a
    // mix-up of positions would be noticed.
    for (int position = 0; position < CSeatLabels::kPositions; ++position)
        labels.Plate(position).nVoiceKind = position % 2;
    labels.PickVoices();
    // Collects the folders in chair order. The plates are stored by screen position, so each chair
    // has to be mapped through ChairToPosition first.
    const auto folders = [&] {
        std::vector<std::string> out;
        for (int chair = 0; chair < 4; ++chair)
            out.push_back(labels.Plate(labels.ChairToPosition(chair)).szVoiceFolder);
        return out;
    };
    const std::vector<std::string> mandarin = folders();
    // The folder's last two characters are the language digit and a backslash; 0 is Mandarin.
    for (const std::string& voices : mandarin)
        EXPECT_EQ(voices.substr(voices.size() - 2), "0\\") << voices;

    // Cancel: the boxes show the values, and nothing changes.
    bool shown = false;
    // Queued before ShowSettings because that call does not return until the dialog closes. The
    // lambda runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(testing_support::PumpUntil([] { return ModalDialog<CGameSetDlg>() != nullptr; }));
        CGameSetDlg& dialog = *ModalDialog<CGameSetDlg>();
        // Set from inside the lambda, so the check after ShowSettings proves that the dialog did
        // appear and that the expectations here were run.
        shown = true;
        EXPECT_EQ(Gbk(dialog.Caption()), Gbk("设置"));
        // Quick catch is not in the settings file and is ticked by default, while the language
        // comes from the value written above.
        EXPECT_TRUE(dialog.IsButtonChecked(resources::IDC_SET_QUICK_CATCH));
        EXPECT_TRUE(dialog.IsButtonChecked(resources::IDC_SET_LANGUAGE));
        EXPECT_FALSE(dialog.IsButtonChecked(resources::IDC_SET_SILENCE));
        EXPECT_FALSE(dialog.IsButtonChecked(resources::IDC_SET_REJECT_KANPAI));
        // Changes a box and then cancels, so the silence value must still be 0 afterwards.
        dialog.PressButton(resources::IDC_SET_SILENCE);
        dialog.PressButton(platform::ui::IDCANCEL);
    });
    app.ShowSettings();
    EXPECT_TRUE(shown);
    EXPECT_EQ(app.GetSilence(), 0);
    EXPECT_EQ(folders(), mandarin);

    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(testing_support::PumpUntil([] { return ModalDialog<CGameSetDlg>() != nullptr; }));
        CGameSetDlg& dialog = *ModalDialog<CGameSetDlg>();
        // The box was ticked, so pressing it unticks it. The quick catch box is left alone and
        // must come back unchanged.
        dialog.PressButton(resources::IDC_SET_LANGUAGE);
        dialog.PressButton(resources::IDC_SET_REJECT_KANPAI);
        dialog.PressButton(platform::ui::IDOK);
    });
    app.ShowSettings();
    EXPECT_EQ(app.GetLanguage(), 0);
    EXPECT_EQ(app.GetRejectKanPaiAsk(), 1);
    EXPECT_EQ(app.GetQuickCatch(), 1);
    // Read without another call to PickVoices by the test: accepting the dialog has already moved
    // the folders.
    const std::vector<std::string> other = folders();
    for (int chair = 0; chair < 4; ++chair) {
        std::string expected = mandarin[static_cast<std::size_t>(chair)];
        expected[expected.size() - 2] = '1';
        EXPECT_EQ(Gbk(other[static_cast<std::size_t>(chair)]), Gbk(expected)) << "chair " << chair;
    }
}

// The game counts are left at 0 for the caller to fill in. The name carries the id, so a test can
// tell whose record is on show.
PlayerRecord PlayerWithPortrait(std::int32_t userId, std::int32_t portrait)
{
    PlayerRecord record {};
    record.nUserId = userId;
    record.nPortraitId = portrait;
    std::snprintf(record.szUserName, sizeof record.szUserName, "玩家%d", userId);
    std::snprintf(record.szNickName, sizeof record.szNickName, "雀友");
    std::snprintf(record.szLevelName, sizeof record.szLevelName, "入门");
    record.nSilver = 2500;
    record.nScore = 101;
    record.nExperience = 60;
    record.nNetSpeed = 30;
    return record;
}

TEST_F(DialogsTest, TheDetailsShowTheRecordAndItsRatesSummedIn64BitsAndAPlayerWithoutGamesNeverLeftAndAlwaysWon)
{
    CVariantApp app;
    CPlayerDetailDlg dialog;
    // Modeless, so the call returns at once and the test can fill the same window repeatedly.
    dialog.CreateModeless();
    struct Case {
        int wins, losses, draws, breaks;
        const char* breakRate;
        const char* winRate;
    };
    // Both rates divide by wins, losses and draws together. The second case has 6 games: 1 break
    // is 16.67% and 3 wins are 50.00%. With no games there is nothing to divide by, and fixed
    // texts are shown. The last case has 6000000000 games, more than 32 bits hold; 3 breaks then
    // round to 0.00%, and a third of the games won is 33.33%.
    const Case cases[] = {
        { 0, 0, 0, 0, "0.00%", "100%" },
        { 3, 2, 1, 1, "16.67%", "50.00%" },
        { 0, 4, 0, 4, "100.00%", "0.00%" },
        { 2000000000, 2000000000, 2000000000, 3, "0.00%", "33.33%" },
    };
    for (const Case& c : cases) {
        PlayerRecord record = PlayerWithPortrait(10002, 3);
        record.nWins = c.wins;
        record.nLosses = c.losses;
        record.nDraws = c.draws;
        record.nBreakCount = c.breaks;
        // True just for the cases with wins, so the friend text must also be emptied again when
        // the window is refilled.
        record.nFriend = c.wins > 0;
        dialog.Fill(record);
        EXPECT_EQ(dialog.ControlText(resources::IDC_DETAIL_BREAK_RATE), c.breakRate) << c.wins;
        EXPECT_EQ(dialog.ControlText(resources::IDC_DETAIL_WIN_RATE), c.winRate) << c.wins;
        EXPECT_EQ(Gbk(dialog.ControlText(resources::IDC_DETAIL_FRIEND)), Gbk(c.wins > 0 ? "是" : ""));
    }
    // The window still shows the last case, which is why the wins read 2000000000 below.
    EXPECT_EQ(Gbk(dialog.ControlText(resources::IDC_DETAIL_NAME)), Gbk("玩家10002"));
    EXPECT_EQ(Gbk(dialog.ControlText(resources::IDC_DETAIL_NICKNAME)), Gbk("雀友"));
    EXPECT_EQ(Gbk(dialog.ControlText(resources::IDC_DETAIL_SILVER)), Gbk("2500两"));
    EXPECT_EQ(Gbk(dialog.ControlText(resources::IDC_DETAIL_LEVEL)), Gbk("入门"));
    EXPECT_EQ(dialog.ControlText(resources::IDC_DETAIL_SCORE), "101");
    EXPECT_EQ(dialog.ControlText(resources::IDC_DETAIL_NET_SPEED), "30");
    EXPECT_EQ(dialog.ControlText(resources::IDC_DETAIL_WINS), "2000000000");
    EXPECT_FALSE(dialog.ControlText(resources::IDC_DETAIL_WEALTH).empty());
}

TEST_F(DialogsTest, ThePortraitComesFromTheHallsFolderByItsNumberElseTheProgramsIcon)
{
    AssetMakerReport report;
    std::string error;
    // Puts the icons into the program's folder, where the fallback portrait is loaded from.
    // Without them the comparison below would have nothing to compare with.
    ASSERT_TRUE(
        MakeAssets(std::filesystem::path(MJ_ASSETS_FOLDER) / "res/icon", folder.Path() + "res/icon", report, error))
        << error;
    CVariantApp app;
    const std::string portraits = app.GetPortraitDir();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(portraits)));
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // A COLORREF has blue in its high byte, so 0x808000 is red 0, green 128 and blue 128.
    picture.setPixelColor(0, 0, QColor(0, 128, 128)); // the mask colour 0x808000
    // The file is named by the portrait's number followed by _0.bmp.
    ASSERT_TRUE(picture.save(QString::fromStdString(portraits + "7_0.bmp"), "BMP"));
    std::filesystem::create_directories(portraits);
    testing_support::WriteFile(portraits + "8_0.bmp", "not a bitmap");

    CPlayerDetailDlg dialog;
    dialog.CreateModeless();
    dialog.Fill(PlayerWithPortrait(10002, 7));
    QImage shown = dialog.Portrait();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0) << "the mask colour is clear";

    const QImage icon = CSkinButton::LoadIconResource(CPlayerDetailDlg::kNoPortraitIcon);
    ASSERT_FALSE(icon.isNull());
    // Three ways to have no picture: 8 has a file that cannot be decoded, 9 has no file, and -1 is
    // not a portrait's number. They all end at the icon.
    for (const std::int32_t missing : { 8, 9, -1 }) {
        dialog.Fill(PlayerWithPortrait(10003, missing));
        shown = dialog.Portrait();
        // Both sides are brought to one pixel format, since QImage's comparison can call equal
        // pictures different when their formats differ.
        EXPECT_EQ(
            shown.convertToFormat(QImage::Format_ARGB32), icon.scaled(32, 32).convertToFormat(QImage::Format_ARGB32))
            << "portrait " << missing;
    }
}

TEST_F(DialogsTest, TheApplicationRefillsItsOneDetailsWindowAndNamesTheWatchedPlayerForALookerOn)
{
    CVariantApp app;
    PlayerRecord first = PlayerWithPortrait(10002, 3);
    app.ShowPlayerDetail(first);
    CPlayerDetailDlg* dialog = app.PlayerDetail();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    PlayerRecord looker = PlayerWithPortrait(20001, 4);
    // Marks the record as a looker-on at chair 2, so the window must also name the player seated
    // there.
    looker.nLookOn = 1;
    looker.nChair = 2;
    app.ShowPlayerDetail(looker);
    EXPECT_EQ(app.PlayerDetail(), dialog) << "the same window";
    EXPECT_EQ(Gbk(dialog->ControlText(resources::IDC_DETAIL_NAME)), Gbk("玩家20001"));
    EXPECT_EQ(dialog->ControlText(resources::IDC_DETAIL_WATCHING), app.Seats().GetSeatName(2));

    // Closing hides the window and does not destroy it, so the pointer stays good and the next
    // call shows the same window again.
    dialog->SendCommand(resources::IDC_DETAIL_CLOSE);
    EXPECT_FALSE(dialog->isVisible());
    app.ShowPlayerDetail(first);
    EXPECT_TRUE(dialog->isVisible());
    dialog->SendCommand(platform::ui::IDCANCEL);
    EXPECT_FALSE(dialog->isVisible()) << "Esc hides it too";
}

} // namespace
