/*
 * Emits copies of an image rectangle over time, moves them through two replaceable callbacks and
 * tells the screen what to redraw. SetData builds a ParticleSystem and hands it to the base entity
 * as kind data; the later calls fetch it with System() and return early when there is none.
 * SetCallbacks puts the budget back to 0, so SetEmission has to come after it. Tick spends the
 * budget, updates the live particles and keeps their rectangle in m_shownArea, from which
 * DiscardParticles has them wiped off the screen.
 */
#include "engine/scene/ParticleEntity.h"

#include "engine/core/EngineClock.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Geometry.h"
#include "engine/render/ImageRecord.h"
#include "engine/render/PaletteLookup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ParticleCallbacks.h"
#include "platform/base/Random.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Emission that never comes in practice.
constexpr LONG kNoEmissionInterval = 1'000'000;
constexpr LONG kFirstInterval = 10000;
// The kind block's data-format word: pixel data.
constexpr LONG kPixelDataFormat = 4;

// Counterpart of system.release() in SetData: the payload travels as a void pointer, so the cast
// has to name the type allocated there for its vectors to be freed.
void FreeParticleSystem(void* payload, LONG)
{
    delete static_cast<ParticleSystem*>(payload);
}

// The rectangle's pixels as blue, green, red, alpha, whatever the image's
// layout; palette indexes the palette lacks and the colour key are clear.
std::vector<DWORD> CopyRect(const ImageRecord& image, LONG x, LONG y, LONG width, LONG height)
{
    std::vector<DWORD> out(static_cast<std::size_t>(width) * height, 0);
    const int bytes = image.BytesPerPixel();
    const PaletteLookup palette
        = image.IsPaletteImage() ? MakePaletteLookup(image.Palette(), image.PaletteEntries()) : PaletteLookup {};
    for (LONG row = 0; row < height; ++row) {
        // Rows are packed without padding: in a 10 pixel wide image of 2 bytes a pixel, x 2 and y
        // 1 start at (1 * 10 + 2) * 2 = 24.
        const std::size_t first
            = (static_cast<std::size_t>(y + row) * image.width + static_cast<std::size_t>(x)) * bytes;
        const BYTE* source = image.pixels.data() + first;
        DWORD* target = out.data() + static_cast<std::size_t>(row) * width;
        if (bytes == 4) {
            std::memcpy(target, source, static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (LONG col = 0; col < width; ++col) {
            const BYTE index = source[col * bytes];
            if (index == image.colourKey)
                continue;
            DWORD pixel = palette.pixel[index];
            // The second byte is the alpha and replaces the palette's: 0xFF102030 with 0x80
            // becomes 0x80102030. An entry of 0 stays 0, so the alpha byte cannot make it show.
            if (bytes == 2 && pixel != 0)
                pixel = (pixel & 0x00FFFFFFu) | (static_cast<DWORD>(source[col * bytes + 1]) << 24);
            target[col] = pixel;
        }
    }
    return out;
}

} // namespace

CParticleEntity::CParticleEntity(ResourceManager* resources, CEngineClock* clock, platform::RandomSource* random)
    : CEntity(ENTITY_PARTICLE, &FreeParticleSystem)
    , m_resources(resources != nullptr ? resources : &GetResourceManager())
    , m_clock(clock != nullptr ? clock : &EngineClock())
    , m_random(random != nullptr ? random : &platform::RandomSource::Process())
{
}

CParticleEntity::~CParticleEntity()
{
    // Done here, while m_shownArea and the base entity's data still exist.
    DiscardParticles();
}

void CParticleEntity::DiscardParticles()
{
    ParticleSystem* system = System();
    if (system == nullptr)
        return;
    if (!system->particles.empty() && m_shownArea)
        MarkArea(*m_shownArea);
    system->particles.clear();
    m_shownArea.reset();
}

ParticleSystem* CParticleEntity::System()
{
    KindData* data = GetKindData();
    return data != nullptr ? static_cast<ParticleSystem*>(data->payload) : nullptr;
}

const ParticleSystem* CParticleEntity::System() const
{
    const KindData* data = GetKindData();
    return data != nullptr ? static_cast<const ParticleSystem*>(data->payload) : nullptr;
}

DWORD CParticleEntity::LastClockRead() const
{
    return m_clock->GetLastEngineTime();
}

DWORD CParticleEntity::ScreenTime() const
{
    return GetScreen() != nullptr ? GetScreen()->GetFrameTime() : 0;
}

int CParticleEntity::SetData(std::int32_t imageId, LONG x, LONG y, LONG width, LONG height)
{
    // The old system is about to be replaced, so its particles' area is marked while it is still
    // there.
    DiscardParticles();
    auto system = std::make_unique<ParticleSystem>();
    const ImageRecord* image = imageId != 0 ? m_resources->GetImage(imageId) : nullptr;
    if (image == nullptr)
        WriteGameLog("CParticleEntity::SetData: no image %d", static_cast<int>(imageId));
    if (image != nullptr && x >= 0 && y >= 0) {
        // Frames lie below one another: 4 frames of height 32 make 128 rows, so y 40 falls in the
        // second. A frame count of 0 counts as one.
        const LONG imageHeight = LONG { image->height } * std::max<LONG>(image->frameCount, 1);
        const std::size_t needed = static_cast<std::size_t>(image->width) * imageHeight * image->BytesPerPixel();
        // At image width 100, x 90 and width 20 leave 10; x 120 gives -20, which the test below
        // turns away.
        if (x + width > image->width)
            width = image->width - x;
        if (y + height > imageHeight)
            height = imageHeight - y;
        // A rectangle outside the image (or a short buffer) copies nothing.
        if (width > 0 && height > 0 && image->pixels.size() >= needed) {
            system->width = width;
            system->height = height;
            system->pixels = CopyRect(*image, x, y, width, height);
        }
        system->imageFlags = image->flags;
    }
    system->spawn = &DefaultSpawn;
    system->update = &DefaultUpdate;
    system->interval = kFirstInterval;
    system->lastEmission = LastClockRead();

    auto data = std::make_unique<KindData>();
    data->kind = ENTITY_PARTICLE;
    data->sourceId = imageId;
    // Holds the data format here, not a byte count as in CRegionEntity.
    data->payloadSize = kPixelDataFormat;
    data->width = system->width;
    data->height = system->height;
    // Ownership passes to the kind data; width and height are read before this, as release leaves
    // system null.
    data->payload = system.release();
    SetKindData(std::move(data));
    return image != nullptr ? 1 : 0;
}

void CParticleEntity::SetEmission(LONG budget, LONG interval, ParticleParameter parameter)
{
    ParticleSystem* system = System();
    if (system == nullptr)
        return;
    system->budget = budget;
    // Tick divides by the interval, so it must be above 0. The time of the last emission is kept,
    // so time already gone by counts towards the new interval.
    system->interval = interval > 0 ? interval : kNoEmissionInterval;
    DiscardParticles();
    if (!parameter.empty())
        system->parameter = std::move(parameter);
}

void CParticleEntity::SetCallbacks(ParticleSpawn spawn, ParticleUpdate update)
{
    ParticleSystem* system = System();
    if (system == nullptr)
        return;
    system->spawn = spawn != nullptr ? spawn : &DefaultSpawn;
    system->update = update != nullptr ? update : &DefaultUpdate;
    DiscardParticles();
    system->budget = 0;
    system->running = false;
    system->finished = false;
    system->lastEmission = LastClockRead();
}

void CParticleEntity::Start(int flag)
{
    ParticleSystem* system = System();
    if (system == nullptr)
        return;
    system->running = flag != 0;
    // Timing restarts here, so the first particle comes after more than one full interval.
    system->lastEmission = GetScreen() != nullptr ? ScreenTime() : LastClockRead();
}

void CParticleEntity::Tick(DWORD now)
{
    ParticleSystem* system = System();
    if (system == nullptr)
        return;
    system->layer = GetLayer();
    if (now == 0)
        now = ScreenTime();

    // Unsigned, so it holds when the clock wraps: 0x10 minus 0xFFFFFFF0 is 32.
    const DWORD since = now - system->lastEmission;
    if (since > static_cast<DWORD>(system->interval)) {
        system->lastEmission = now;
        // What is left of the interval is lost.
        for (DWORD n = since / static_cast<DWORD>(system->interval); n > 0 && system->budget != 0; --n) {
            Particle p = system->spawn(system->parameter, *m_random);
            // The base becomes a world position at birth; Tick does not shift it when the emitter
            // moves later.
            p.baseX += GetX();
            p.baseY += GetY();
            system->particles.push_back(p);
            --system->budget;
        }
    }

    // The area covers each particle where it was drawn and where it goes,
    // so nothing stays behind, not even after the last one dies.
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    // Inside out, so the first point taken sets all four sides.
    RECT box { kMax, kMax, kMin, kMin };
    bool turned = false;
    auto take = [&](const Particle& p) {
        const LONG px = p.baseX + p.x;
        const LONG py = p.baseY + p.y;
        box = RECT { std::min(box.left, px), std::min(box.top, py), std::max(box.right, px), std::max(box.bottom, py) };
        turned = turned || IsTurned(p);
    };
    // Read after the emission, so new particles count. With none, the box is still inside out and
    // must not be used.
    const bool hadParticles = !system->particles.empty();
    // Keeps the survivors in order, oldest first; a dying particle adds just its old place to the
    // box.
    std::erase_if(system->particles, [&](Particle& p) {
        take(p);
        if (system->update(p, system->parameter) == 0)
            return true;
        take(p);
        return false;
    });
    if (!hadParticles)
        return;
    // Halves rounded up, as the screen places the picture; a turned picture
    // reaches out to its half diagonal.
    LONG halfWidth = (system->width + 1) / 2;
    LONG halfHeight = (system->height + 1) / 2;
    if (turned) {
        const LONG r = static_cast<LONG>(EntityRadius(system->width, system->height));
        halfWidth = std::max(halfWidth, r);
        halfHeight = std::max(halfHeight, r);
    }
    const RECT area { box.left - halfWidth, box.top - halfHeight, box.right + halfWidth, box.bottom + halfHeight };
    MarkArea(area);
    if (system->particles.empty())
        m_shownArea.reset();
    else
        m_shownArea = area;
}

void CParticleEntity::MarkArea(const RECT& world)
{
    EntityScreen* screen = GetScreen();
    if (screen == nullptr || !IsOnLayer())
        return;
    // A copy, as the screen clips it in place and the caller may have passed m_shownArea.
    RECT area = world;
    // Clipped to the layer's view; an area off the view changes nothing.
    if (screen->LayerIntersects(GetLayer(), area) == 0)
        return;
    // The screen takes an invalidated area as a centre and a size, which
    // loses an odd size's last column or row: the sizes are made even.
    area.right += (area.right - area.left) % 2;
    area.bottom += (area.bottom - area.top) % 2;
    screen->InvalidateRect(area.left, area.top, area.right, area.bottom);
    screen->MarkLayerItem(GetLayer(), GetDisplayItem());
}
