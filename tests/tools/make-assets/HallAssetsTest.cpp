// The hall's chat faces that the asset maker draws (hall/face/, which the
// test hall lays into its face folder): each a picture of its own that the
// chat pane's bitmap reader decodes at the picker's size, on the picker's
// white, with a remark for its tooltip.
#include "platform/base/Profile.h"
#include "tests/support/SharedAssetTree.h"
#include "tests/tools/make-assets/AssetSources.h"

#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr int kFaces = 20;
constexpr int kSide = 20; // the picker's picture size

TEST(HallAssets, EveryFaceIsADrawnFaceOfItsOwnWithARemark)
{
    const fs::path folder = testing_support::SharedAssetTree(assets_test::kAssets) / "hall" / "face";
    std::set<std::vector<QRgb>> pictures;
    std::set<std::string> remarks;
    for (int face = 1; face <= kFaces; ++face) {
        SCOPED_TRACE(testing::Message() << "face " << face);
        const fs::path file = folder / (std::to_string(face) + ".bmp");
        // Read as the chat pane reads a face: a Windows bitmap, whatever the bytes.
        QImageReader reader(QString::fromStdString(file.string()), "bmp");
        reader.setDecideFormatFromContent(false);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << file;
        ASSERT_EQ(image.size(), QSize(kSide, kSide));
        for (const QPoint corner : { QPoint(0, 0), QPoint(kSide - 1, 0), QPoint(0, kSide - 1), QPoint(kSide - 1, kSide - 1) })
            EXPECT_EQ(image.pixel(corner) & 0xFFFFFF, 0xFFFFFFu) << "the picker's clear white at the corners";
        std::vector<QRgb> pixels;
        std::set<QRgb> colours;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
                colours.insert(pixels.back());
            }
        // White, an outline, a fill and the features: a face, not a flat square.
        EXPECT_GE(colours.size(), 4u);
        EXPECT_TRUE(pictures.insert(pixels).second) << "a picture of its own";
        const std::string remark
            = platform::ReadProfileString("Remark", std::to_string(face), "", (folder / "face.ini").string());
        EXPECT_FALSE(remark.empty());
        EXPECT_TRUE(remarks.insert(remark).second) << "a remark of its own";
    }
    EXPECT_FALSE(fs::exists(folder / (std::to_string(kFaces + 1) + ".bmp")));
}

} // namespace
