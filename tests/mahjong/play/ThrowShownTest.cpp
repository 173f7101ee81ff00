// Another chair's throw plays its sound to the end on the user-interface
// thread, which does nothing else meanwhile: the thrown tile must already be
// on the window when that sound starts, not a sound's length after the
// notice. The entered client against the test server's computer players,
// its sounds played by the real audio layer on SDL's dummy driver, whose
// start is watched; the window's pixels are what its backing store holds,
// what the pane last put on the screen.
#include "engine/host/KxGameTableView.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "platform/audio/AudioObserver.h"
#include "resources/SoundIds.h"
#include "tests/mahjong/play/PlaySession.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <optional>
#include <string>

using namespace client_e2e;
using namespace play_test;

namespace {

// The pane's part of its window as the window system holds it.
QImage ShownPane(const QWidget& pane)
{
    const QWidget* window = pane.window();
    const QPoint corner = pane.mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), corner.x(), corner.y(), pane.width(), pane.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels of the rectangle in which the two pictures differ.
int Differing(const QImage& a, const QImage& b, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return count;
}

// The first throw of another chair that the game object handles as it
// comes: the pane before it, the pane when the throw's sound starts, and
// the frame the engine has presented once the notice was handled.
struct ThrowLook {
    std::int32_t chair = -1;
    QImage before;
    std::optional<QImage> atSoundStart;
    QImage presentedAfter;
};

class ThrowWatchingNotify : public CVariantNotify {
public:
    ThrowWatchingNotify(CVariantApp& app, CMJSceneBase& scene)
        : CVariantNotify(app)
        , m_app(app)
        , m_scene(scene)
    {
    }

    int Dispatch(std::int32_t code, Body body) override
    {
        CKxGameTableView* pane = Pane();
        const bool watched = code == MJ_TILE_THROWN && pane != nullptr && !look && body.size() >= 8
            && CWireReader::LoadI32(body.data() + 4) != kChair && !m_scene.HeldNotices().IsHolding();
        if (!watched)
            return CVariantNotify::Dispatch(code, body);
        ThrowLook seen;
        seen.chair = CWireReader::LoadI32(body.data() + 4);
        seen.before = ShownPane(*pane);
        m_watching = &seen;
        const int result = CVariantNotify::Dispatch(code, body);
        m_watching = nullptr;
        // What the frame does next with a handled notice: all it changed drawn.
        pane->OnNoticeHandled();
        const PixelSurface& frame = *m_scene.GetPresentedSurface();
        seen.presentedAfter = QImage(reinterpret_cast<const uchar*>(frame.Pixels()), frame.Width(), frame.Height(),
            frame.Width() * 4, QImage::Format_RGB32)
                                  .copy(0, 0, pane->width(), pane->height());
        look = std::move(seen);
        return result;
    }

    // On the user-interface thread, inside the throw's handling.
    void OnThrowSoundStarted()
    {
        if (m_watching != nullptr && !m_watching->atSoundStart)
            m_watching->atSoundStart = ShownPane(*Pane());
    }

    CKxGameTableView* Pane() const
    {
        return m_app.GetMainFrame() ? dynamic_cast<CKxGameTableView*>(m_app.GetMainFrame()->GetTableView()) : nullptr;
    }

    std::optional<ThrowLook> look;

private:
    CVariantApp& m_app;
    CMJSceneBase& m_scene;
    ThrowLook* m_watching = nullptr;
};

class ThrowSoundWatch : public platform::audio::AudioObserver {
public:
    explicit ThrowSoundWatch(ThrowWatchingNotify& notices)
        : m_notices(notices)
    {
        platform::audio::SetAudioObserver(this);
    }
    ~ThrowSoundWatch() override { platform::audio::SetAudioObserver(nullptr); }

    void OnSoundStarted(std::string_view label, unsigned) override
    {
        const std::string wave = std::to_string(resources::IDW_TILE_DOWN) + ".wav";
        if (QThread::currentThread() == qApp->thread() && label.ends_with(wave))
            m_notices.OnThrowSoundStarted();
    }
    void OnSoundDropped(std::string_view) override { }
    void OnSoundEnded(std::string_view) override { }

private:
    ThrowWatchingNotify& m_notices;
};

class ThrowWatchApp : public PlayApp {
public:
    CNotifyDispatcher* GetNotifyDispatcher() override { return &m_notices; }
    ThrowWatchingNotify& Notices() { return m_notices; }

private:
    ThrowWatchingNotify m_notices { *this, Scene() };
};

class ThrowShownTest : public PlaySessionTest {
protected:
    std::unique_ptr<PlayApp> MakeApp() override
    {
        auto made = std::make_unique<ThrowWatchApp>();
        watchApp = made.get();
        sounds.emplace(made->Notices());
        return made;
    }
    void TearDown() override
    {
        PlaySessionTest::TearDown();
        sounds.reset();
    }

    ThrowWatchApp* watchApp = nullptr;
    std::optional<ThrowSoundWatch> sounds;
};

TEST_F(ThrowShownTest, TheThrownTileIsOnTheWindowWhenItsSoundStarts)
{
    SessionOptions options = BotTable({ 1, 2, 3 }, false);
    // The own chair's turns end on their own when it is the banker.
    options.serverTable.throwSeconds = 3;
    Start(options);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(app->GetSilence(), 0) << "the sounds play";
    ThrowWatchingNotify& notices = watchApp->Notices();
    ASSERT_TRUE(PumpUntil([&] { return notices.look.has_value(); })) << "no other chair threw";
    const ThrowLook& look = *notices.look;
    ASSERT_TRUE(look.atSoundStart.has_value()) << "the throw played no sound through the audio layer";

    CVariantScene& scene = app->Scene();
    const int position = scene.ChairToPosition(look.chair);
    ASSERT_GE(position, 0);
    // The tile's place in the pane's pixels, a little inside its edges.
    const RECT tile = scene.Table().Discards().GetThrownTileRect(position);
    const SIZE margin = scene.GetViewMargin();
    const double sx = static_cast<double>(scene.GetDeviceWidth()) / scene.GetSurfaceWidth();
    const double sy = static_cast<double>(scene.GetDeviceHeight()) / scene.GetSurfaceHeight();
    const QRect place = QRect(QPoint(static_cast<int>((tile.left + margin.cx) * sx) + 2,
                                  static_cast<int>((tile.top + margin.cy) * sy) + 2),
        QPoint(static_cast<int>((tile.right + margin.cx) * sx) - 3, static_cast<int>((tile.bottom + margin.cy) * sy) - 3))
                            .intersected(look.before.rect());
    ASSERT_GT(place.width() * place.height(), 100) << "the thrown tile's place lies in the pane";

    EXPECT_GT(Differing(look.before, look.presentedAfter, place), place.width() * place.height() / 4)
        << "the throw drew its tile at its place";
    EXPECT_EQ(Differing(*look.atSoundStart, look.presentedAfter, place), 0)
        << "the window showed the place as it was before the throw while the sound played";
}

} // namespace
