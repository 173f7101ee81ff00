// What the own row shows, read back from what the display drew and from
// where its clicks land, beside what its records hold and what the server
// holds for the chair. Each slot's place is worked out from the hand's
// geometry alone (not from the record's own x); its pixels are matched
// against every face the display's tile pictures hold, and the click target
// at its centre is followed to the tile a click there would throw. A
// disagreement is told in words; none is the empty text.
#pragma once

#include "engine/objects/EngineControl.h"
#include "engine/render/PixelSurface.h"
#include "engine/scene/Entity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/hands/Hands.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/table/TileHelpers.h"
#include "tests/mahjong/table/PixelChecks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace own_row {

namespace px = table_testing::pixels;

// A face of the tile pictures: its cell and whether it is the joker's picture.
struct Face {
    int cell = -1;
    bool joker = false;
    bool operator==(const Face&) const = default;
};

inline std::string Describe(const Face& face)
{
    if (face.cell < 0)
        return "no tile";
    return std::string(face.joker ? "joker face " : "face ") + std::to_string(face.cell);
}

inline std::string Ids(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (const std::int32_t id : ids)
        text += std::to_string(id) + " ";
    return text;
}

// The mean difference per colour a face may show and still be that face.
inline constexpr double kFaceTolerance = 12.0;

// What a display's pixel reader answers past the display's edges, and for a
// pixel that something else covers (a control over the table).
inline constexpr px::Rgb kOffDisplay { -1, -1, -1 };
inline constexpr px::Rgb kCovered { -2, -2, -2 };

// The mean difference per colour of a display's pixels (read by `at`) from a
// picture cell at (left, top), the cell's pixels of the key colour and the
// covered pixels left out, the cell's colours scaled by the brightness.
template <typename PixelAt>
double CellScore(PixelAt&& at, int left, int top, const platform::Picture& strip, int cellX, int w, int h,
    const px::Rgb& key, double brightness = 1.0)
{
    long sum = 0, counted = 0;
    for (int y = 1; y < h; y += 2)
        for (int x = 1; x < w; x += 2) {
            const px::Rgb got = at(left + x, top + y);
            if (got.r == kOffDisplay.r)
                return 1e9;
            const px::Rgb want = px::CellAt(strip, cellX + x, y);
            if (got.r == kCovered.r || (want.r == key.r && want.g == key.g && want.b == key.b))
                continue;
            sum += std::lround(std::abs(got.r - want.r * brightness) + std::abs(got.g - want.g * brightness)
                + std::abs(got.b - want.b * brightness));
            ++counted;
        }
    return counted == 0 ? 1e9 : static_cast<double>(sum) / (3.0 * counted);
}

// One display's view of the own row.
class RowView {
public:
    explicit RowView(CVariantScene& scene)
        : m_scene(scene)
    {
    }
    virtual ~RowView() = default;

    // A fresh look at what the display shows now.
    virtual void Capture() { }
    // The last look kept as a picture file, for a failure to be looked at; the
    // file's name, or empty where the display keeps no picture of its own.
    virtual std::string SaveCapture(const std::string& name) const
    {
        (void)name;
        return {};
    }
    // Every face the display's pictures hold.
    virtual std::vector<Face> Faces() const = 0;
    // The face its pixels show best at the corner (display pixels), with its score.
    Face BestFace(LONG x, LONG y, const TileRecord& record, double& bestScore) const
    {
        Face best;
        for (const Face& face : Faces())
            if (const double score = ScoreOf(face, x, y, record); score < bestScore) {
                bestScore = score;
                best = face;
            }
        return best;
    }
    // The tile a click at the point (display pixels) would throw; -1 none.
    virtual std::int32_t ClickTargetAt(POINT at) const = 0;
    // The tile a click on a slot holding the record should throw; -1 none.
    virtual std::int32_t ClickTargetOf(const TileRecord& record) const { return record.nTile; }
    // How many own standing tiles the display shows; -1 when it does not keep count.
    virtual int ShownTiles() const { return -1; }
    // The own hand's rectangle in display pixels.
    virtual RECT HandRect() const = 0;
    // The face a tile is drawn with.
    virtual Face FaceOf(std::int32_t tile) const
    {
        return Face { ImageOfTile(tile), IsJoker(tile, m_scene.Table().Tiles()) };
    }

    // The corner of a slot's place, from the row's geometry: slot 1 at the
    // right, each next slot a tile further left, slot 0 apart beyond slot 1
    // by the gap.
    POINT PlaceOf(int slot) const
    {
        const CTableLayout& layout = m_scene.Table().Layout();
        const RECT hand = HandRect();
        LONG x = layout.GetHandLength(CHands::kOwn) - 12 - (slot + 1) * layout.Metrics().nLargeWidth;
        if (slot == 0)
            x += 12;
        return POINT { hand.left + x, hand.top + 10 };
    }
    POINT CentreOf(int slot) const
    {
        const TileMetrics& metrics = m_scene.Table().Layout().Metrics();
        const POINT place = PlaceOf(slot);
        return POINT { place.x + metrics.nLargeWidth / 2, place.y + metrics.nLargeHeight / 2 };
    }
    // The score of one face at the corner; lower is closer.
    virtual double ScoreOf(const Face& face, LONG x, LONG y, const TileRecord& record) const = 0;
    // Whether the slot's place shows the face, resting or lifted.
    bool Shows(int slot, const TileRecord& record, const Face& face) const
    {
        const POINT place = PlaceOf(slot);
        for (const LONG lift : { LONG { 0 }, CHands::kLift })
            if (ScoreOf(face, place.x, place.y - lift, record) < kFaceTolerance)
                return true;
        return false;
    }
    // The face shown at a slot's place, resting or lifted, or none.
    Face FaceShownAt(int slot, const TileRecord& record) const
    {
        const POINT place = PlaceOf(slot);
        Face best;
        double bestScore = kFaceTolerance;
        for (const LONG lift : { LONG { 0 }, CHands::kLift }) {
            double score = 1e9;
            const Face face = BestFace(place.x, place.y - lift, record, score);
            if (score < bestScore) {
                bestScore = score;
                best = face;
            }
        }
        return best;
    }

protected:
    CVariantScene& m_scene;
};

// The engine table: the frame the engine drew last and its hit test.
class EngineRowView : public RowView {
public:
    // The strips the engine draws the own row from, decoded by the real decoder.
    EngineRowView(CVariantScene& scene, const std::string& skinFolder)
        : RowView(scene)
    {
        const bool large = scene.Table().Layout().Metrics().nLargeWidth > 42;
        m_plain = px::Decoded(skinFolder + (large ? "/mj_large1024.bmp" : "/mj_large800.bmp"));
        m_joker = px::Decoded(skinFolder + (large ? "/joker_large1024.bmp" : "/joker_large800.bmp"));
    }

    RECT HandRect() const override { return m_scene.Table().Layout().GetHandRect(CHands::kOwn); }

    double ScoreOf(const Face& face, LONG x, LONG y, const TileRecord& record) const override
    {
        const SIZE margin = m_scene.GetViewMargin();
        const TileMetrics& metrics = m_scene.Table().Layout().Metrics();
        // The engine draws an odd height from the centre less half of it rounded up.
        const int left = static_cast<int>(x + margin.cx);
        const int top = px::TopOf(static_cast<int>(y + margin.cy), metrics.nLargeHeight);
        const PixelSurface& frame = m_scene.GetBackSurface();
        const auto at = [&frame](int fx, int fy) {
            return fx < 0 || fy < 0 || fx >= frame.Width() || fy >= frame.Height() ? kOffDisplay : px::At(frame, fx, fy);
        };
        return CellScore(at, left, top, face.joker ? m_joker : m_plain, face.cell * metrics.nLargeWidth,
            metrics.nLargeWidth, metrics.nLargeHeight, kClear, record.bLocked != 0 ? 0.6 : 1.0);
    }

    std::vector<Face> Faces() const override
    {
        const int width = m_scene.Table().Layout().Metrics().nLargeWidth;
        std::vector<Face> faces;
        for (const bool joker : { false, true })
            for (int cell = 0; cell < static_cast<int>((joker ? m_joker : m_plain).GetWidth()) / width; ++cell)
                faces.push_back(Face { cell, joker });
        return faces;
    }

    // The entity the hit test finds there, its tile control, that control's
    // binding and the record the binding shows.
    std::int32_t ClickTargetAt(POINT at) const override
    {
        const SIZE margin = m_scene.GetViewMargin();
        const LONG hit = m_scene.GetScreen().HitTest(at.x + margin.cx, at.y + margin.cy);
        const CEntity* entity = hit != 0 ? m_scene.FindEntity(hit) : nullptr;
        if (entity == nullptr || entity->GetBoundControl() == 0)
            return -1;
        for (int i = 1; i < mjscene::kTileControls; ++i) {
            const CEngineControl* control = m_scene.TileControl(i);
            if (control == nullptr || control->GetId() != entity->GetBoundControl())
                continue;
            const int binding = m_scene.ControlBinding(i);
            if (binding <= 0 || binding >= mjscene::kBindings || m_scene.Binding(binding).nKind == kBindFree)
                return -1;
            const TileRecord* record = m_scene.RecordOf(m_scene.Binding(binding));
            return record != nullptr ? record->nTile : -1;
        }
        return -1;
    }

    int ShownTiles() const override
    {
        int shown = 0;
        for (int i = 1; i < mjscene::kBindings; ++i) {
            const TileBinding& b = m_scene.Binding(i);
            if (b.nKind == kBindStanding && b.nPosition == CHands::kOwn && b.pEntity != nullptr
                && b.pEntity->IsVisible())
                ++shown;
        }
        return shown;
    }

private:
    // The engine's strips are clear where they are magenta.
    static constexpr px::Rgb kClear { 255, 0, 255 };

    platform::Picture m_plain;
    platform::Picture m_joker;
};

// Every way the row disagrees with its records and with the server's hand
// for the chair (given when it is known): empty when it agrees. Click
// targets are asked of a seated player only. A slot whose tile is on its
// way or animated in place (as `moving` tells) is not read, and need not be
// shown yet.
inline std::string Disagreement(RowView& view, CVariantScene& scene,
    const std::optional<std::vector<std::int32_t>>& server, bool clicks,
    const std::function<bool(int slot)>& moving = {})
{
    view.Capture();
    const CHands& hands = scene.Table().Hands();
    auto standing = [](const TileRecord& r) { return r.bPresent != 0 && r.bInHand != 0; };
    std::string problems;
    std::vector<std::int32_t> held;
    int inMotion = 0;
    int lastStanding = 0;
    for (int slot = 0; slot < CHands::kStandingSlots; ++slot)
        if (standing(hands.Record(CHands::kOwn, slot)))
            lastStanding = slot;
    for (int slot = 0; slot < CHands::kStandingSlots; ++slot) {
        const TileRecord& r = hands.Record(CHands::kOwn, slot);
        if (!standing(r)) {
            if (slot > 0 && slot < lastStanding)
                problems += "slot " + std::to_string(slot) + " is empty inside the row; ";
            continue;
        }
        held.push_back(r.nTile);
        if (r.nTile == kNoTileId)
            continue; // a back: a looker-on not let in
        if (moving && moving(slot)) {
            ++inMotion;
            continue;
        }
        const Face want = view.FaceOf(r.nTile);
        if (const Face shown = view.Shows(slot, r, want) ? want : view.FaceShownAt(slot, r); !(shown == want))
            problems += "slot " + std::to_string(slot) + " holds " + std::to_string(r.nTile) + " (" + Describe(want)
                + ") and shows " + Describe(shown) + "; ";
        if (clicks) {
            const std::int32_t target = view.ClickTargetAt(view.CentreOf(slot));
            if (const std::int32_t want = view.ClickTargetOf(r); target != want)
                problems += "a click on slot " + std::to_string(slot) + " throws " + std::to_string(target) + ", not "
                    + std::to_string(want) + "; ";
        }
    }
    const int shown = view.ShownTiles();
    if (shown >= 0 && (shown > static_cast<int>(held.size()) || shown < static_cast<int>(held.size()) - inMotion))
        problems += std::to_string(shown) + " own tiles shown for " + std::to_string(held.size()) + " held; ";
    if (server) {
        std::vector<std::int32_t> mine = held;
        std::vector<std::int32_t> theirs = *server;
        std::sort(mine.begin(), mine.end());
        std::sort(theirs.begin(), theirs.end());
        const bool backs = std::all_of(mine.begin(), mine.end(), [](std::int32_t id) { return id == kNoTileId; });
        if (backs ? mine.size() != theirs.size() : mine != theirs)
            problems += "the row holds " + Ids(mine) + "and the server " + Ids(theirs) + "; ";
    }
    return problems;
}

} // namespace own_row
