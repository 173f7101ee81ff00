// The own row of the classic table, read back from the pixels its view's
// window holds (what the view last put on the screen, not a fresh paint of
// the records) and from the classic own-hand mouse's hit test. The hand's
// rectangle is the classic geometry's, the one its painter and its hit test
// place the row in; the pictures are the skin's own-hand faces, decoded by
// the real decoder: the plain faces, the dimmed ones a locked tile shows
// and the joker picture of the joker's animation. The view's own controls
// (the looker-on's request to see the hand lies over the row's left end in
// a view narrower than 740) cover what they cover: those pixels are not read.
#pragma once

#include "client/ui/SkinLibrary.h"
#include "mahjong/classic/ClassicTable.h"
#include "mahjong/classic/MJGameTableView.h"
#include "tests/mahjong/e2e/OwnRowProbe.h"

#include <QImage>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <filesystem>

namespace own_row {

class ClassicRowView : public RowView {
public:
    ClassicRowView(CVariantScene& scene, CClassicTable& table, CMJGameTableView& view)
        : RowView(scene)
        , m_table(table)
        , m_view(view)
    {
        const std::string folder = std::filesystem::path(SkinLibrary::Process().CurrentPath()).parent_path().string();
        m_plain = px::Decoded(folder + "/MJ_LARGE1.bmp");
        m_dimmed = px::Decoded(folder + "/MJ_LARGE2.bmp");
        m_joker = px::Decoded(folder + "/MJ_JOKER.bmp");
    }

    // The view's part of its window as the window system holds it, and
    // where the view's own controls lie over the table.
    void Capture() override
    {
        QWidget* window = m_view.window();
        const QPoint corner = m_view.mapTo(window, QPoint(0, 0));
        m_shown = window->screen()
                      ->grabWindow(window->winId(), corner.x(), corner.y(), m_view.width(), m_view.height())
                      .toImage()
                      .convertToFormat(QImage::Format_RGB32);
        m_controls = QRegion();
        for (const QWidget* control : m_view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisible())
                m_controls += control->geometry();
    }
    const QImage& Shown() const { return m_shown; }
    std::string SaveCapture(const std::string& name) const override
    {
        const std::string file = std::string(MJ_TEST_IMAGE_FOLDER) + name + ".png";
        std::filesystem::create_directories(MJ_TEST_IMAGE_FOLDER);
        return m_shown.save(QString::fromStdString(file)) ? file : std::string();
    }

    RECT HandRect() const override { return m_table.Geometry().GetHandRect(CHands::kOwn); }

    // The plain faces, then the joker's picture.
    std::vector<Face> Faces() const override
    {
        std::vector<Face> faces;
        for (int cell = 0; cell < static_cast<int>(m_plain.GetWidth()) / CClassicGeometry::kLargeWidth; ++cell)
            faces.push_back(Face { cell, false });
        faces.push_back(Face { 0, true });
        return faces;
    }
    // The classic table draws a joker with its plain face.
    Face FaceOf(std::int32_t tile) const override { return Face { ImageOfTile(tile), false }; }

    double ScoreOf(const Face& face, LONG x, LONG y, const TileRecord& record) const override
    {
        const auto at = [this](int fx, int fy) {
            if (fx < 0 || fy < 0 || fx >= m_shown.width() || fy >= m_shown.height())
                return kOffDisplay;
            if (m_controls.contains(QPoint(fx, fy)))
                return kCovered;
            const QRgb p = m_shown.pixel(fx, fy);
            return px::Rgb { qRed(p), qGreen(p), qBlue(p) };
        };
        const platform::Picture& strip = face.joker ? m_joker : (record.bLocked != 0 ? m_dimmed : m_plain);
        return CellScore(at, static_cast<int>(x), static_cast<int>(y), strip, face.cell * CClassicGeometry::kLargeWidth,
            CClassicGeometry::kLargeWidth, CClassicGeometry::kLargeHeight, kKey);
    }

    // The slot the classic mouse finds there; a click throws its tile.
    std::int32_t ClickTargetAt(POINT at) const override
    {
        CClassicHandInput* input = m_view.HandInput();
        const int slot = input != nullptr ? input->HitTestOwnHand(at.x, at.y) : -1;
        return slot >= 0 ? m_scene.Table().Hands().Record(CHands::kOwn, slot).nTile : -1;
    }
    // A locked tile is not hit: the click falls through to the table.
    std::int32_t ClickTargetOf(const TileRecord& record) const override
    {
        return record.bLocked != 0 ? -1 : record.nTile;
    }

    // The places of the row that show a face, resting or lifted.
    int ShownTiles() const override
    {
        int shown = 0;
        for (int slot = 0; slot < CHands::kStandingSlots; ++slot)
            if (FaceShownAt(slot, m_scene.Table().Hands().Record(CHands::kOwn, slot)).cell >= 0)
                ++shown;
        return shown;
    }

private:
    // The classic pictures are clear where they are pure blue.
    static constexpr px::Rgb kKey { 0, 0, 255 };

    CClassicTable& m_table;
    CMJGameTableView& m_view;
    platform::Picture m_plain;
    platform::Picture m_dimmed;
    platform::Picture m_joker;
    QImage m_shown;
    QRegion m_controls;
};

} // namespace own_row
