// The voices: each position's folder with each action's stem and each
// tile's shape, nothing at all under Silence.
#include "mahjong/table/TileHelpers.h"
#include "tests/mahjong/notices/NoticeTestSupport.h"
#include "tests/support/AudioRecorder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The tests share a rig whose scene lists the voice paths it was asked for in rig.scene.voices, so
// most of them need no sound output. Each test starts with fresh plates and an empty list.
class VoicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        rig.context.labels = &rig.labels;
        // Position 3 gets folder 11 and the others 00, 01 and 02, so a path built from the
        // position number instead of the plate's folder would show up at position 3.
        for (int position = 0; position < 4; ++position)
            std::snprintf(rig.labels.Plate(position).szVoiceFolder, sizeof rig.labels.Plate(position).szVoiceFolder,
                "C:\\game\\sound\\%02d\\", position == 3 ? 11 : position);
    }
    scene_testing::SceneRig rig;
};

} // namespace

TEST_F(VoicesTest, EveryStemAndShapeIsSpokenFromThePositionsFolder)
{
    // The stems come in pairs, an even index and the odd one after it. The gang pairs at 4 and 6
    // are alike, so gang0 and gang2 each stand twice; indexes outside 0 to 13 give an empty name.
    const char* stems[] = { "peng0", "peng1", "gang0", "gang1", "gang0", "gang2", "gang0", "gang2", "chi0", "chi1",
        "hu0", "hu1", "hua0", "hua1" };
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(rig.scene.ActionVoiceName(i), stems[i]) << i;
    EXPECT_EQ(rig.scene.ActionVoiceName(14), "");
    EXPECT_EQ(rig.scene.ActionVoiceName(-1), "");

    // Index 0 is peng0 and index 13 is hua1. The empty name must add no entry, which is why the
    // expected list starts with two paths after three calls.
    rig.scene.PlayActionVoice(3, rig.scene.ActionVoiceName(0));
    rig.scene.PlayActionVoice(1, rig.scene.ActionVoiceName(13));
    rig.scene.PlayActionVoice(2, "");
    for (const int tile : { 0, 9, 35, 108, 135 })
        rig.scene.PlayTileVoice(0, tile);
    std::vector<std::string> expected = { "C:\\game\\sound\\11\\peng0.wav", "C:\\game\\sound\\01\\hua1.wav" };
    // The table's joker context: the white dragon stands for the joker and speaks as its shape.
    const TileContext tiles = TileContext::From(rig.desc, rig.scene.GetRuleOptions());
    for (const int tile : { 0, 9, 35, 108, 135 })
        expected.push_back("C:\\game\\sound\\00\\" + std::to_string(ShapeForVoice(tile, tiles)) + ".wav");
    // The last entry belongs to tile 135, and it has to name the same shape as tile 0.
    EXPECT_EQ(expected.back(), "C:\\game\\sound\\00\\" + std::to_string(ShapeForVoice(0, tiles)) + ".wav");
    EXPECT_EQ(rig.scene.voices, expected);
}

TEST_F(VoicesTest, APlayerWithoutAFolderSpeaksFromTheVoicesOwnFolder)
{
    // An empty folder string makes the path fall back to the program's sound folder, with no
    // subfolder for the position.
    rig.labels.Plate(2).szVoiceFolder[0] = '\0';
    rig.scene.PlayActionVoice(2, "chi1");
    ASSERT_EQ(rig.scene.voices.size(), 1u);
    EXPECT_EQ(rig.scene.voices[0], rig.programFolder + "sound\\chi1.wav");
}

TEST_F(VoicesTest, SilenceOpensNoVoiceFile)
{
    rig.context.silenced = 1;
    rig.scene.PlayActionVoice(3, "hu0");
    rig.scene.PlayTileVoice(3, 4);
    EXPECT_TRUE(rig.scene.voices.empty());
}

TEST_F(VoicesTest, TheMadeVoiceFoldersFilesAreOpenedForEachFolderStemAndShapeAndNoneUnderSilence)
{
    testing_support::AudioRecorder recorder;
    // From here the voices are judged by the recorder's events, not by the scene's list of paths.
    rig.scene.realVoices = true;
    using Kind = testing_support::AudioEvent::Kind;
    // One voice at a time, each played out before the next: what it started.
    const auto speak = [&](const std::function<void()>& call) {
        // Both marks are taken before the call, so only events it caused are looked at. A call
        // that starts nothing never reaches the next ended event, so its wait runs to the limit
        // and the list comes back empty.
        const std::size_t from = recorder.Events().size();
        const int ended = recorder.Count(testing_support::AudioEvent::kEnded);
        call();
        recorder.WaitFor(testing_support::AudioEvent::kEnded, ended + 1, 3000);
        std::vector<std::string> started;
        const auto events = recorder.Events();
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i].kind == Kind::kStarted)
                started.push_back(events[i].label);
        return started;
    };
    const TileContext tiles = TileContext::From(rig.desc, rig.scene.GetRuleOptions());
    const char* folders[] = { "00", "01", "10", "11" };
    for (int position = 0; position < 4; ++position) {
        const std::string folder = rig.programFolder + "sound\\" + folders[position] + "\\";
        std::snprintf(rig.labels.Plate(position).szVoiceFolder, sizeof rig.labels.Plate(position).szVoiceFolder, "%s",
            folder.c_str());
        // The four rounds speak tiles 5, 32, 59 and 86 and the odd stems 1, 3, 5 and 7: peng1,
        // gang1, gang2 and gang2.
        const std::int32_t tile = 27 * position + 5;
        const std::string stem = rig.scene.ActionVoiceName(2 * position + 1);
        EXPECT_EQ(speak([&] { rig.scene.PlayTileVoice(position, tile); }),
            std::vector<std::string> { folder + std::to_string(ShapeForVoice(tile, tiles)) + ".wav" });
        EXPECT_EQ(speak([&] { rig.scene.PlayActionVoice(position, stem); }),
            std::vector<std::string> { folder + stem + ".wav" });
    }
    EXPECT_TRUE(speak([&] { rig.scene.PlayActionVoice(0, "nosuchvoice"); }).empty()) << "a file no folder holds";

    rig.context.silenced = 1;
    // The total covers events of every kind, not just started voices.
    const std::size_t before = recorder.Events().size();
    rig.scene.PlayTileVoice(0, 5);
    rig.scene.PlayActionVoice(1, "hu0");
    EXPECT_EQ(recorder.Events().size(), before) << "no voice file under silence";
}
