// The entity kinds on real decoded images and canvases: frames and delays
// of image entities, the track advance, and the canvas's pixels and text.
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/TrackEntity.h"
#include "tests/engine/SceneTestSupport.h"
#include "tests/engine/TextTestSupport.h"

namespace {

using namespace scene_test;

// Adds nothing to SceneFixture, so every test starts with its own manager, a 64 x 48 screen and
// target, and entity ids counted anew. Pictures go through real files and the decoder before an
// entity shows them. The track tests that need no screen use TrackFixture instead and call
// AdvanceTrack on a bare state.
class SceneKindsTest : public SceneFixture { };

TEST_F(SceneKindsTest, ImageFramesAndDelays)
{
    // The frames are stacked in one picture, 4 x 2 each, so frame n starts at source row 2n.
    // Delays of 100, 200 and 300 differ, which lets a returned delay tell which frame was chosen.
    CImageEntity& three = Image(1, AddFrames("three", 4, 2, { kRed, kGreen, kBlue }, { 100, 200, 300 }), 10, 10, 4, 2);
    EXPECT_EQ(three.GetFrameCount(), 3);
    EXPECT_EQ(three.SetFrame(7), 200u) << "7 mod 3 = 1";
    EXPECT_EQ(three.GetFrame(), 1);
    EXPECT_EQ(three.State()->sourceY, 2);
    // Cut to 16 bits this is frame 2. Taken whole, 65538 mod 3 would be 0 and the answer 100, so
    // the two readings cannot be confused.
    EXPECT_EQ(three.SetFrame(65536 + 2), 300u) << "frame numbers are 16 bits";
    EXPECT_EQ(three.NextFrame(), 100u);
    EXPECT_EQ(three.GetFrame(), 0) << "wrapped";
    // The end is exclusive: frames 0 and 1 give 100 + 200. The sum over all three frames therefore
    // comes from GetTotalDelay, as an end of 3 is refused.
    EXPECT_EQ(three.SumDelays(0, 2), 300u);
    EXPECT_EQ(three.SumDelays(0, 3), 0u) << "b past the last frame";
    EXPECT_EQ(three.SumDelays(2, 1), 0u) << "a > b";
    EXPECT_EQ(three.GetTotalDelay(), 600u);
    // The drawn frame is the one set.
    three.SetFrame(2);
    // The entity is centred on (10, 10), so 4 x 2 covers x 8 to 11 and y 9 to 10, and (9, 9) lies
    // inside it.
    ASSERT_EQ(Frame(), 0);
    EXPECT_EQ(target.At(9, 9), kBlue);

    // The delays act as weights: of a total of 400, remainders 0 to 99 pick frame 0 and 100 to 399
    // pick frame 1. The answer is the new frame's delay, or 0 if the frame stays the same, so the
    // order of these calls matters.
    CImageEntity& two = Image(1, AddFrames("two", 2, 2, { kRed, kGreen }, { 100, 300 }), 30, 10, 2, 2);
    EXPECT_EQ(two.RandomWeightedFrame(250), 300u) << "250 >= 100 and < 400: frame 1";
    EXPECT_EQ(two.RandomWeightedFrame(650), 0u) << "650 mod 400 = 250: frame 1 again, unchanged";
    // 450 mod 400 = 50 falls in frame 0, a change from frame 1, hence its delay. The next call
    // picks frame 0 again and answers 0.
    EXPECT_EQ(two.RandomWeightedFrame(450), 100u);
    EXPECT_EQ(two.RandomWeightedFrame(0), 0u);

    // An empty delay list makes AddFrames leave out IMAGE_DELAYS. Only GetFrameDelay then falls
    // back to 100; setting a frame and the total both give 0.
    CImageEntity& plain = Image(1, AddFrames("plain", 2, 2, { kRed, kGreen }, {}), 40, 10, 2, 2);
    EXPECT_EQ(plain.GetFrameDelay(0), 100u) << "no delay list";
    EXPECT_EQ(plain.SetFrame(1), 0u);
    EXPECT_EQ(plain.GetTotalDelay(), 0u);
    EXPECT_EQ(plain.RandomWeightedFrame(5), 0u) << "no delays to weigh by";
    // A single frame has nothing to switch to: the total is 0 even though the file holds a delay
    // of 70.
    CImageEntity& one = Image(1, AddFrames("one", 2, 2, { kRed }, { 70 }), 50, 10, 2, 2);
    EXPECT_EQ(one.GetTotalDelay(), 0u);
    EXPECT_EQ(one.SumDelays(0, 0), 0u);

    // Without an image nothing divides by a frame count of 0.
    CImageEntity none(&files.manager);
    EXPECT_EQ(none.SetFrame(3), 0u);
    EXPECT_EQ(none.NextFrame(), 0u);
    EXPECT_EQ(none.RandomWeightedFrame(9), 0u);
    EXPECT_EQ(none.SetBackColor(1), 0);
}

// A bare track state over three keyframes, set up by hand without an entity. The state points into
// this same object, so a copy would still point at the segment of the original.
struct TrackFixture {
    TrackSegment segment;
    TrackState state;
    // Three keyframes of 100 ms at x = 0, 10, 20.
    explicit TrackFixture(LONG flags)
    {
        // The keyframe width of 10 is also the step in x, which gives 0, 10 and 20. 42 is only
        // passed along as the source id; no picture is registered for it.
        BuildUniformTrack(segment, 3, 42, 10, 8, 100);
        SumTrackDurations(segment);
        state.segment = &segment;
        state.flags = flags;
        state.active = 1;
    }
    // No entity owns this track, so the keyframes must be given back here.
    ~TrackFixture() { GetResourceManager().FreeMemRes(segment.keyframes); }
};

// Runs tracks through time and checks both the answer and the keyframe left in the state. 1 means
// it is playing, 0 that it ended in this call, 2 that it stands still, and 4096 that it rewound
// with TRACK_REPORT_END set. Times count from the first call at 1000, so with a total of 300 ms
// the end falls at 1300.
TEST(TrackAdvance, ReplaysEndsRewindsAndPauses)
{
    struct Step {
        DWORD now;
        int answer;
        LONG word1; // the keyframe's x
    };
    // The last replay step leaps over many rounds at once: from the restart at 1300, 299950 ms are
    // 999 rounds of 300 and 250 more, which is the third keyframe, x = 20.
    struct Case {
        const char* what;
        LONG flags;
        std::vector<Step> steps;
    } cases[] = {
        { "replay the last segment", TRACK_PLAYING | TRACK_REPLAY_LAST,
            { { 1000, 1, 0 }, { 1150, 1, 10 }, { 1299, 1, 20 }, { 1300, 1, 0 }, { 1000 + 300 * 1000 + 250, 1, 20 } } },
        { "ends and keeps its last keyframe", TRACK_PLAYING,
            { { 1000, 1, 0 }, { 1250, 1, 20 }, { 1300, 0, 20 }, { 1400, 2, 20 } } },
        { "rewinds and reports", TRACK_PLAYING | TRACK_REWIND | TRACK_REPORT_END,
            { { 1000, 1, 0 }, { 1300, 4096, 0 } } },
        { "rewinds without report", TRACK_PLAYING | TRACK_REWIND, { { 1000, 1, 0 }, { 1300, 1, 0 } } },
        { "paused", 0, { { 1000, 2, 0 }, { 5000, 2, 0 } } },
    };
    for (const Case& c : cases) {
        // A fresh track for each case, since the start time and the flags change while it runs;
        // the steps within a case build on one another.
        TrackFixture track(c.flags);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << s.now);
            EXPECT_EQ(AdvanceTrack(track.state, s.now), s.answer);
            EXPECT_EQ(track.state.word1, s.word1);
        }
    }

    // A pause holds the position: playing again goes on from it.
    TrackFixture held(TRACK_PLAYING);
    // The first call only sets the start; the second finds the track 150 ms in, on its second
    // keyframe.
    AdvanceTrack(held.state, 1000);
    EXPECT_EQ(AdvanceTrack(held.state, 1150), 1);
    held.state.flags &= ~TRACK_PLAYING;
    EXPECT_EQ(AdvanceTrack(held.state, 9000), 2);
    held.state.flags |= TRACK_PLAYING;
    // Had the pause counted, 8010 ms would have gone by and this track without replay would have
    // ended with 0.
    EXPECT_EQ(AdvanceTrack(held.state, 9010), 1);
    EXPECT_EQ(held.state.word1, 10);
    EXPECT_EQ(held.state.segmentWord0, 10);
    EXPECT_EQ(held.state.segmentWord1, 8);
}

// Replay wraps the time by the total, so a total of 0 or a speed of 0 gives it nothing to advance
// by. Such tracks must end with 0 rather than go round for good.
TEST(TrackAdvance, ZeroTotalsAndSpeedsNeverLoop)
{
    TrackFixture zero(TRACK_PLAYING | TRACK_REPLAY_LAST);
    for (LONG i = 0; i < zero.segment.keyframeCount; ++i)
        zero.segment.keyframes[i].duration = 0;
    // The constructor summed the old durations to 300; without a new sum the track would still run
    // on that total.
    SumTrackDurations(zero.segment);
    EXPECT_EQ(AdvanceTrack(zero.state, 1000), 0);
    EXPECT_EQ(AdvanceTrack(zero.state, 5000), 0);

    TrackFixture still(TRACK_PLAYING | TRACK_REPLAY_LAST);
    still.state.speed = 0.0;
    EXPECT_EQ(AdvanceTrack(still.state, 1000), 0);

    // Twice the speed: the second keyframe after 50 ms.
    TrackFixture fast(TRACK_PLAYING | TRACK_REPLAY_LAST);
    fast.state.speed = 2.0;
    AdvanceTrack(fast.state, 1000);
    // 60 ms at double speed are 120 ms of track time, inside the second keyframe's 100 to 199. At
    // normal speed it would still be the first.
    EXPECT_EQ(AdvanceTrack(fast.state, 1060), 1);
    EXPECT_EQ(fast.state.word1, 10);

    TrackSegment empty;
    // 1 is success and 0 a refusal. A track of no keyframes succeeds without an array, so nothing
    // has to be freed at the end.
    EXPECT_EQ(BuildUniformTrack(empty, 0, 1, 1, 1, 1), 1);
    EXPECT_EQ(empty.keyframes, nullptr);
    EXPECT_EQ(BuildUniformTrack(empty, 0x7FFFFFFF, 1, 1, 1, 1), 0);
}

TEST_F(SceneKindsTest, TrackEntityDrawnAsItAdvances)
{
    // Three cells of 4 x 4 side by side, red, green and blue, at x = 0, 4 and 8, just where a
    // uniform track of width 4 puts its keyframes.
    WriterImage strip = Solid(12, 4, kRed);
    for (int y = 0; y < 4; ++y) {
        for (int x = 4; x < 12; ++x)
            strip.colours[y * 12 + x] = x < 8 ? kGreen : kBlue;
    }
    const std::int32_t id = AddPng("strip", strip);
    // TRACK_OWNED below hands the segment to the entity, which frees it, so it has to come from
    // the resource manager's memory and not from the stack.
    auto* segment = static_cast<TrackSegment*>(GetResourceManager().NewMemRes(sizeof(TrackSegment), nullptr));
    ASSERT_EQ(BuildUniformTrack(*segment, 3, id, 4, 4, 100), 1);
    auto track = std::make_unique<CTrackEntity>();
    track->SetId(nextId++);
    track->InitGeometry("", 20, 20, 4, 4, 0.0, 1, true, 1.0);
    EXPECT_EQ(track->InitTrack(segment, 1.0, TRACK_OWNED | TRACK_STEP_ON_DRAW), 999999);
    // InitTrack already fills the kind data from the track, before anything is attached, played or
    // drawn.
    EXPECT_EQ(track->GetKindData()->sourceId, id);
    EXPECT_EQ(track->GetKindData()->width, 4);
    ASSERT_NE(track->AttachToLayer(&screen, 1), 0u);
    // Only the pointer moves into the fixture's list; the entity stays where it is, so the
    // reference and the layer's link remain valid.
    CTrackEntity& t = Keep(std::move(track));
    EXPECT_EQ(t.IsPlaying(), 0);
    ASSERT_EQ(Frame(1000), 0);
    EXPECT_EQ(target.At(20, 20), 0xFF000000u) << "not playing: nothing shown yet";
    // The clock starts with the first frame drawn after this, not with the earlier one: 1150 is
    // then 150 ms in and shows green, 1250 shows blue.
    t.Play();
    EXPECT_EQ(Frame(1000), 0) << "a playing track is drawn every frame";
    EXPECT_EQ(target.At(20, 20), kRed);
    EXPECT_EQ(Frame(1150), 0);
    EXPECT_EQ(target.At(20, 20), kGreen);
    EXPECT_EQ(Frame(1250), 0);
    EXPECT_EQ(target.At(20, 20), kBlue);
    EXPECT_EQ(Frame(1300), 0) << "it ends in this frame";
    EXPECT_EQ(t.IsPlaying(), 0);
    // Frame answers -1 when there is nothing to redraw, and 0 when it drew.
    EXPECT_EQ(Frame(1400), -1) << "ended: nothing changes";
    // The owned segment and its keyframes go with the entity (the leak check sees them).
}

TEST_F(SceneKindsTest, CanvasPixels)
{
    CCanvasEntity canvas(&files.manager);
    // The last argument is the fill colour. Magenta, the key, leaves pixels of plain 0 instead of
    // a coloured fill.
    canvas.Create(3, 2, 0, 0xFF00FF);
    ASSERT_TRUE(canvas.HasKindData());
    EXPECT_EQ(canvas.GetWidth(), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(canvas.GetPixels()[i], 0u) << "fill = key: transparent black";
    // A COLORREF has red in its lowest byte, the surface has it above green and blue, so the two
    // are swapped. The key colour keeps its colour bytes and loses only its alpha.
    EXPECT_EQ(CCanvasEntity::ToPixel(0x0000FF, 0xFF00FF), 0xFFFF0000u) << "bytes 00 00 FF FF";
    EXPECT_EQ(CCanvasEntity::ToPixel(0xFF00FF, 0xFF00FF), 0x00FF00FFu);

    canvas.SetBaseColor(RGB(0, 255, 0));
    EXPECT_EQ(canvas.GetPixels()[5], kGreen);
    EXPECT_EQ(canvas.ReplaceColor(RGB(0, 255, 0), RGB(0, 0, 255)), kBlue);
    EXPECT_EQ(canvas.GetPixels()[0], kBlue);
    // In a canvas 3 wide, (3, 0) would be index 3, the first pixel of the next row, and (-1, 0)
    // would lie before the buffer. (2, 1) is 1 * 3 + 2 = 5, the last pixel.
    canvas.PutPixel(3, 0, RGB(255, 0, 0));
    canvas.PutPixel(-1, 0, RGB(255, 0, 0));
    canvas.PutPixel(2, 1, RGB(255, 0, 0));
    EXPECT_EQ(canvas.GetPixels()[5], kRed);

    CCanvasEntity dot(&files.manager);
    dot.Create(1, 1, 0, 0);
    // On a single pixel all four sides of the border fall together.
    dot.DrawBorder(RGB(255, 255, 255));
    EXPECT_EQ(dot.GetPixels()[0], kWhite);

    // 2 x 2 to 4 x 4 repeats each pixel in a 2 x 2 block; the entity keeps its size.
    CCanvasEntity grow(&files.manager);
    grow.Create(2, 2, 0, 0);
    grow.PutPixel(0, 0, RGB(255, 0, 0));
    grow.PutPixel(1, 0, RGB(0, 255, 0));
    grow.PutPixel(0, 1, RGB(0, 0, 255));
    grow.PutPixel(1, 1, RGB(255, 255, 255));
    grow.Resize(4, 4);
    const DWORD expected[16] = { kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kWhite,
        kBlue, kBlue, kWhite, kWhite };
    // Target pixel (x, y) comes from source (x / 2, y / 2): index 6 is (2, 1), taken from (1, 0),
    // which is green.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(grow.GetPixels()[i], expected[i]) << i;
    EXPECT_EQ(grow.State()->width, 4);
    EXPECT_EQ(grow.GetKindData()->width, 4);
    EXPECT_EQ(grow.GetWidth(), 2);
    grow.Resize(0, 4);
    EXPECT_EQ(grow.State()->width, 4);

    // Sizes the engine does not make are refused before anything is allocated.
    CCanvasEntity huge(&files.manager);
    // 100000 x 100000 is 10^10 pixels, more than 32 bits can count, so a product taken in 32 bits
    // would look much smaller.
    huge.Create(100000, 100000, 0, 0);
    EXPECT_FALSE(huge.HasKindData());
    huge.Create(0, 5, 0, 0);
    EXPECT_FALSE(huge.HasKindData());
    // Only 70000 pixels in all, so it is the length of a side that is refused here, and the canvas
    // keeps its 4 x 4.
    grow.Resize(70000, 1);
    EXPECT_EQ(grow.State()->width, 4);
}

TEST_F(SceneKindsTest, CanvasTextAndPictures)
{
    // Declared before the canvas, so it is destroyed after it: the canvas uses the renderer while
    // this pointer keeps owning it.
    auto renderer = text_test::BoxRenderer();
    CCanvasEntity canvas(&files.manager);
    canvas.Create(40, 20, 0, 0xFF00FF);
    canvas.AttachTextRenderer(renderer.get(), false);
    canvas.SetFont(10, 400, "宋体");
    canvas.SetTextColor(0xFF00FF);
    const COLORREF before = renderer->State().colour;
    canvas.DrawText(0, 0, "ab");
    EXPECT_EQ(renderer->State().colour, before) << "the shared renderer gets its own state back";
    // The box glyphs cover (0,0)-(10,10) in magenta: transparent after the key.
    EXPECT_EQ(canvas.GetPixels()[2 * 40 + 2], 0x00FF00FFu) << std::hex << canvas.GetPixels()[2 * 40 + 2];
    canvas.SetTextColor(RGB(0, 0, 255));
    // Drawn at x = 20, clear of the earlier text; the pixel read is (22, 2), inside the new box.
    canvas.DrawText(20, 0, "a");
    EXPECT_EQ(canvas.GetPixels()[2 * 40 + 22], kBlue) << "other colours stay opaque";

    canvas.FitToText("abcd");
    EXPECT_EQ(canvas.State()->width, 20) << "four narrow characters of 5";
    EXPECT_GT(canvas.State()->height, 0);

    // A picture with w = h = 0 is stretched over the whole canvas.
    const std::int32_t red = AddPng("red", Solid(2, 2, kRed));
    CCanvasEntity picture(&files.manager);
    picture.Create(6, 4, 0, 0);
    picture.DrawPicture(0, 0, PictureCell { red, 0, 0, 2, 2 }, 0, 0, 0.0, 1.0, 0xFF00FF);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(picture.GetPixels()[i], kRed) << i;
    // Wholly outside: nothing.
    picture.SetBaseColor(0);
    // On a canvas 6 wide, a picture 2 wide at x = 10 or x = -3 touches no column, so the opaque
    // black of SetBaseColor must remain everywhere.
    picture.DrawPicture(10, 0, PictureCell { red, 0, 0, 2, 2 }, 2, 2, 0.0, 1.0, 0xFF00FF);
    picture.DrawPicture(-3, 0, PictureCell { red, 0, 0, 2, 2 }, 2, 2, 0.0, 1.0, 0xFF00FF);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(picture.GetPixels()[i], 0xFF000000u) << i;
}

TEST_F(SceneKindsTest, CanvasOnTheScreenDrawsWithAlphaAndComesBackAfterCreate)
{
    auto made = std::make_unique<CCanvasEntity>(&files.manager);
    made->SetId(nextId++);
    made->InitGeometry("", 20, 20, 4, 4, 0.0, 1, true, 1.0);
    made->Create(4, 4, 0, 0xFF00FF);
    made->PutPixel(0, 0, RGB(255, 0, 0));
    ASSERT_NE(made->AttachToLayer(&screen, 1), 0u);
    CCanvasEntity& canvas = Keep(std::move(made));
    // The 4 x 4 canvas is centred on (20, 20), so its pixel (0, 0) lands on (18, 18), and (19, 19)
    // shows the untouched pixel (1, 1).
    ASSERT_EQ(Frame(), 0);
    EXPECT_TRUE(Near(target.At(18, 18), kRed)) << std::hex << target.At(18, 18);
    EXPECT_EQ(target.At(19, 19), 0xFF000000u) << "transparent";

    // Made anew while on its layer: the layer draws the new pixels.
    canvas.Create(4, 4, 0, RGB(0, 0, 255));
    canvas.Refresh();
    ASSERT_EQ(Frame(), 0);
    EXPECT_TRUE(Near(target.At(19, 19), kBlue)) << std::hex << target.At(19, 19);
}

} // namespace
