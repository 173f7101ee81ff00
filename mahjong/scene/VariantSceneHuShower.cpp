// CVariantScene: the shower over a winning hand: the "胡牌" picture grows
// from a point just inside the table from the hand, and fifty sparks rise
// and fade around it, row after row.
#include "engine/scene/ImageEntity.h"
#include "mahjong/scene/VariantScene.h"
#include "platform/base/Random.h"
#include "resources/SoundIds.h"

using namespace mjscene;

namespace {

// Picks a point 35 units beyond one edge of the hand's rectangle, grows the stamp there from 1 by
// 1 to its own size, and scatters sparks over the same area. The stamp's measured width and height
// therefore also bound the sparks. Steps belonging to one entity are linked by a fresh event id,
// which one Apply call receives and the next one waits on.
constexpr int kSceneLayer = 2;
constexpr LONG kOutside = 35;
constexpr LONG kGrowStep = 3;
constexpr LONG kSparkSize = 20;
constexpr int kSparkRows = 5;
constexpr int kSparksPerRow = 10;

} // namespace

void CVariantScene::ShowParticles(int position)
{
    RECT hand {};
    if (!GetHandRect(position, hand))
        return;
    const LONG middleX = (hand.left + hand.right) / 2, middleY = (hand.top + hand.bottom) / 2;
    POINT origin {};
    switch (position) {
    case 0:
        origin = { hand.right + kOutside, middleY };
        break;
    case 1:
        origin = { middleX, hand.bottom + kOutside };
        break;
    case 2:
        origin = { hand.left - kOutside, middleY };
        break;
    default:
        origin = { middleX, hand.top - kOutside };
        break;
    }
    CImageEntity* stamp = CreateImageEntity(kSceneLayer, origin.x, origin.y, ImageId(IMG_HU), 0, 0, 0, 0, "", 0xFF00FF);
    if (stamp == nullptr)
        return;
    // The floor of 1 keeps the random range below from becoming zero for a picture without size.
    const LONG w = std::max<LONG>(1, stamp->GetWidth()), h = std::max<LONG>(1, stamp->GetHeight());
    stamp->SetZ(5000);
    ShowEntity(stamp, 1);
    const LONG stampChain = NewEventId();
    ApplyResize(stamp, 1, 1, w, h, kGrowStep, kGrowStep, stampChain, 0, 0, EventData(), 0);
    ApplyDestroy(stamp, stampChain, 0, 0, EventData());

    platform::RandomSource& random = platform::RandomSource::Process();
    const auto below = [&random](LONG n) { return static_cast<LONG>(random.Below(static_cast<std::uint32_t>(n))); };
    for (int r = 0; r < kSparkRows; ++r) {
        for (int k = 0; k < kSparksPerRow; ++k) {
            // Centred on the origin: with w = 100, x runs from origin.x - 50 to origin.x + 49.
            const LONG x = origin.x + below(w) - w / 2, y = origin.y + below(h) - h / 2;
            CImageEntity* spark = CreateImageEntity(
                kSceneLayer, x, y, ImageId(IMG_SPARKS), kSparkSize * r, 0, kSparkSize, kSparkSize, "", 0xFF00FF);
            if (spark == nullptr)
                continue;
            const LONG s = below(30) + 1, g = below(4) + 1;
            const double d = -1.0 / static_cast<double>(s);
            spark->SetZ(5001);
            // Later sparks in a row start lower and brighter to make up for their delay: k = 3
            // gives a drop of g * 10 and, with s = 10, a brightness of 1 - 0.1 + 1.0 = 1.9.
            const LONG drop = g * k * 100 / 30;
            MoveEntityBy(spark, 0, drop);
            spark->SetBrightness(1.0 + d - k * d * 10.0 / 3.0);
            const LONG chain = NewEventId();
            ApplyShow(spark, 1, chain, std::max<LONG>(1, k * 100), 0, EventData(), 0);
            ApplyMoveTo(spark, chain, x, y + drop - g * s, static_cast<double>(g), 0, 0, EventData(), 0);
            ApplyFade(spark, d, 0.0, NewEventId(), 0, 0, EventData(), 1, 0);
        }
    }
    PlayAppSound(resources::IDW_WIN, resources::kSoundAsyncNoCut);
}
