// The application's own work before and after the table: the game settings,
// the seat maps it feeds, the voice folders and the wave sounds under Silence.
#include "mahjong/app/VariantApp.h"

#include "platform/audio/PlainSound.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using testing_support::AudioEvent;
using testing_support::Gbk;

namespace {

// The program's folder is a fresh temporary one, so each test starts without a settings file, and
// the system folder variable names a path that is not created, so no hall is found.
class VariantAppTest : public testing::Test {
protected:
    VariantAppTest() { }

    std::string Ini() const { return folder.Path() + "Korvo.ini"; }
    // The default of -1 tells a key that is absent from one stored as 0.
    int Stored(const char* key) const
    {
        return static_cast<int>(GetPrivateProfileInt("GAMESET", key, -1, Ini().c_str()));
    }

    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
    testing_support::ScopedEnvironmentVariable systemFolder { "GAMEHALL_SYSTEM_DIR", folder.Path() + "no-hall/" };
};

// The application whose settings dialog ends with the values a test chose.
class DialogApp : public CVariantApp {
public:
    // Empty means that the user cancels.
    std::optional<GameSetValues> answer;
    int dialogs = 0;

protected:
    // Stands in for the modal dialog, so ShowSettings can be tested without an event loop. On a
    // cancel it returns false and leaves the values as they were given.
    bool RunGameSetDialog(GameSetValues& values) override
    {
        ++dialogs;
        if (!answer)
            return false;
        values = *answer;
        return true;
    }
};

TEST_F(VariantAppTest, AFreshSettingsFileGivesQuickCatchAndTheDialogsValuesReachTheFileOnlyAtExit)
{
    DialogApp app;
    // No file exists, so these are the built-in values: quick catch on and the others off.
    app.LoadGameSet();
    EXPECT_EQ(app.GetQuickCatch(), 1);
    EXPECT_EQ(app.GetSilence(), 0);
    EXPECT_EQ(app.GetRejectKanPaiAsk(), 0);
    EXPECT_EQ(app.GetLanguage(), 0);

    app.ShowSettings();
    EXPECT_EQ(app.GetQuickCatch(), 1) << "a cancelled dialog changes nothing";
    // The third value is quick catch, the one that goes to 0. All four differ from their defaults,
    // so a value that was not taken over would show.
    app.answer = GameSetValues { 1, 1, 0, 1 };
    app.ShowSettings();
    EXPECT_EQ(app.dialogs, 2);
    EXPECT_EQ(app.GetSilence(), 1);
    EXPECT_EQ(app.GetRejectKanPaiAsk(), 1);
    EXPECT_EQ(app.GetQuickCatch(), 0);
    EXPECT_EQ(app.GetLanguage(), 1);
    EXPECT_FALSE(std::filesystem::exists(Ini())) << "nothing is written before the exit";

    // The single point in this test where the values are written. Up to here they lived in the
    // application alone.
    app.ExitInstance();
    EXPECT_EQ(Stored("QuickCatch"), 0);
    EXPECT_EQ(Stored("Silence"), 1);
    EXPECT_EQ(Stored("RejectKanPaiAsk"), 1);
    EXPECT_EQ(Stored("Language"), 1);

    // A second application on the same folder plays the part of the next start.
    CVariantApp next;
    next.LoadGameSet();
    EXPECT_EQ(next.GetSilence(), 1) << "the next start reads them back";
    EXPECT_EQ(next.GetQuickCatch(), 0);
}

TEST_F(VariantAppTest, ThePlayerCountAndTheDisplayModeReachEverySeatMap)
{
    CVariantApp app;
    // One call on the application has to reach the seat labels, the game object and the table
    // description, since each keeps its own count.
    app.SetPlayerCount(3);
    EXPECT_EQ(app.SeatLabels().GetPlayerCount(), 3);
    EXPECT_EQ(app.GetGame()->SeatMap().GetPlayerCount(), 3);
    EXPECT_EQ(app.TableDesc().GetPlayerCount(), 3);
    app.SetLayoutWordB(2);
    EXPECT_EQ(app.TableDesc().GetLayoutWordB(), 2);
    EXPECT_EQ(app.GetGame()->SeatMap().GetLayoutWordB(), 2);
    EXPECT_EQ(app.GetDisplayMode(), 1) << "until the start-up reads the game object's";
    // The test makes the start-up's step itself: the mode goes from 1 to the game object's 2 and
    // on to the other seat maps.
    app.SetDisplayMode(app.GetGame()->GetDisplayMode());
    EXPECT_EQ(app.GetDisplayMode(), 2);
    EXPECT_EQ(app.SeatLabels().GetDisplayMode(), 2);
    EXPECT_EQ(app.TableDesc().GetDisplayMode(), 2);
    EXPECT_EQ(app.GetPaneBackColor(), 0xFFFFF0u);
    // Equal pointers, not merely equal contents: the start record and the table image are one
    // buffer, and a change to either shows in both.
    EXPECT_EQ(app.GetGameStartRecord().data(), app.TableDesc().GetTableImage().data());
}

TEST_F(VariantAppTest, AGameRunsWhileTheGameObjectsPlayingFlagIsOne)
{
    CVariantApp app;
    // Mode 2 takes the answer from the game object's playing flag; mode 1, further down, takes it
    // from the table view's timer.
    app.SetDisplayMode(2);
    EXPECT_EQ(app.IsGameRunning(), 0);
    app.GetGame()->SetPlayingFlag(1);
    EXPECT_EQ(app.IsGameRunning(), 1);
    app.GetGame()->SetPlayingFlag(2);
    EXPECT_EQ(app.IsGameRunning(), 0) << "only the value 1 counts";
    app.SetDisplayMode(1);
    app.GetGame()->SetPlayingFlag(1);
    EXPECT_EQ(app.IsGameRunning(), 0) << "the classic mode asks the table view's timer, and there is none";
}

// The own chair for the seat maps.
class OwnChair : public SeatMapHost {
public:
    int GetMyChair() const override { return 1; }
    int GetTableViewWidth() const override { return 0; }
    int GetTableViewHeight() const override { return 0; }
    int PlaySoundRes(int, int) override { return 0; }
};

TEST_F(VariantAppTest, VoiceFoldersFollowTheSeatsVoiceKindAndTheLanguage)
{
    struct Case {
        int language;
        int kind;
        const char* folder;
    };
    // The folder's two digits are the voice kind and then the language. Language 0 gives 1, and
    // both 1 and 2 give 0, so language 0 with kind 1 makes 11. A kind other than 0 or 1 gives no
    // digits at all, which leaves two backslashes in a row.
    const Case cases[] = {
        { 1, 0, "sound\\00\\" },
        { 1, 1, "sound\\10\\" },
        { 0, 0, "sound\\01\\" },
        { 0, 1, "sound\\11\\" },
        { 2, 1, "sound\\10\\" },
        { 0, 2, "sound\\\\" },
        { 1, -1, "sound\\\\" },
    };
    OwnChair host;
    for (const Case& c : cases) {
        // New labels for each case, so no folder is carried over from the one before.
        CVariantSeatLabels labels(&host);
        labels.SetProgramFolder("/prog/");
        // The language is asked for through this function when the voices are picked, so a changed
        // setting takes effect at the next PickVoices.
        labels.SetLanguageSource([&] { return c.language; });
        for (int position = 0; position < CSeatLabels::kPositions; ++position)
            labels.Plate(position).nVoiceKind = c.kind;
        labels.PickVoices();
        for (int position = 0; position < CSeatLabels::kPositions; ++position)
            EXPECT_EQ(Gbk(labels.Plate(position).szVoiceFolder), Gbk(std::string("/prog/") + c.folder))
                << "language " << c.language << ", kind " << c.kind << ", position " << position;
    }

    // Chairs from the player count on keep what they had.
    CVariantSeatLabels three(&host);
    three.SetPlayerCount(3);
    three.SetProgramFolder("/prog/");
    // No language source is set here, and the result is that of language 0, so chair 0 gets 01.
    // Chair 3 is beyond the count of 3 and is skipped.
    three.PickVoices();
    EXPECT_EQ(Gbk(three.Plate(three.ChairToPosition(3)).szVoiceFolder), Gbk(""));
    EXPECT_EQ(Gbk(three.Plate(three.ChairToPosition(0)).szVoiceFolder), Gbk("/prog/sound\\01\\"));
}

TEST_F(VariantAppTest, SilencedWaveSoundsPlayNothingAndAnswerTheSilenceValue)
{
    std::filesystem::create_directories(folder.File("res/sound"));
    // The sound resource is found by its number as the file's name.
    testing_support::WriteFile(folder.File("res/sound/29014.wav"), testing_support::ToneWave(120, 700));
    testing_support::AudioRecorder recorder;
    // The order matters, because the recorder is shared by both rounds: the silent one must run
    // first to find a count of 0. Silence is 2 and not 1 so that the silence value cannot be
    // mistaken for the 1 that a started sound returns.
    for (const int silence : { 2, 0 }) {
        // Written before the application of this round is made, as LoadGameSet reads it from the
        // file.
        ASSERT_TRUE(WritePrivateProfileString("GAMESET", "Silence", std::to_string(silence).c_str(), Ini().c_str()));
        CVariantApp app;
        app.LoadGameSet();
        const int result = app.PlaySoundRes(29014, platform::audio::SND_SYNC);
        EXPECT_EQ(result, silence ? 2 : 1) << "the silence value, or the sound's start";
        EXPECT_EQ(recorder.Count(AudioEvent::kStarted), silence ? 0 : 1) << "Silence=" << silence;
        // Number 5 has no file. Under silence the answer is still 2, so the setting is checked
        // before the lookup; otherwise the failed lookup gives 0.
        if (silence)
            EXPECT_EQ(app.PlaySoundRes(5, platform::audio::SND_ASYNC), 2) << "not even looked up";
        else
            EXPECT_EQ(app.PlaySoundRes(5, platform::audio::SND_ASYNC), 0) << "no such resource";
    }
}

} // namespace
