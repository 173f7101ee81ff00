// The skinned button's sounds: the hover sound when the pointer comes over a
// flat button (never cutting off one still playing), the click sound on a
// click, from a sound file or a program's sound resource; cleared, silent.
#include "client/ui/SkinButton.h"
#include "platform/audio/PlainSound.h"
#include "platform/base/Paths.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QEnterEvent>
#include <filesystem>
#include <gtest/gtest.h>

using testing_support::AudioEvent;

namespace {

// Sends pointer events straight to a button and lets the recorder report what the sound player
// did. The members' order matters: the folder must exist before the paths made from it, and the
// button is destroyed before the recorder and the folder.
class SkinButtonSoundTest : public testing::Test {
protected:
    SkinButtonSoundTest()
    {
        std::filesystem::create_directories(folder.File("res/sound"));
        testing_support::WriteFile(hover, testing_support::ToneWave(400, 700));
        testing_support::WriteFile(click, testing_support::ToneWave(60, 900));
        button.resize(60, 24);
    }

    void Enter()
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &event);
    }
    void Leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&button, &event);
    }

    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
    const std::string hover = folder.File("hover.wav");
    // The file's name is the resource number, and it lies in res/sound under the program folder;
    // that is how number 29013 finds it.
    const std::string click = folder.File("res/sound/29013.wav");
    testing_support::AudioRecorder recorder;
    CSkinButton button;
};

TEST_F(SkinButtonSoundTest, TheHoverSoundNeverCutsOffItselfAndTheClickSoundComesFromAResource)
{
    // The last argument picks the sound: false sets the hover sound, true the click sound.
    button.SetSound(hover.c_str(), 0, platform::audio::SND_ASYNC, false);
    button.SetSound(nullptr, 29013, platform::audio::SND_ASYNC, true);

    Enter();
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kStarted, 1));
    Leave();
    Enter(); // again while the first is still playing: dropped
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kDropped, 1));
    // The hover sound must have ended before the click, or the order of the story below would
    // depend on timing. The counts add up, so the click's end is the second.
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 1));

    button.click();
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 2));
    EXPECT_EQ(recorder.Story(),
        (std::vector<std::string> {
            "started " + hover, "dropped " + hover, "ended " + hover, "started " + click, "ended " + click }));
}

TEST_F(SkinButtonSoundTest, ClearedOrNeverSetThereIsNoSound)
{
    Enter();
    button.click();
    button.SetSound(hover.c_str(), 0, platform::audio::SND_ASYNC, true);
    // No file and resource 0 take the click sound away again; the hover sound was not set at all.
    button.SetSound(nullptr, 0, 0, true);
    Leave();
    Enter();
    button.click();
    // Sounds start asynchronously, so silence can only be shown by waiting a while for a start
    // that does not come.
    EXPECT_FALSE(recorder.WaitFor(AudioEvent::kStarted, 1, 300));
}

} // namespace
