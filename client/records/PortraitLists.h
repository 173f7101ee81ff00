// The players' portraits: a large (32 x 32) and a small (16 x 16) list in
// which a portrait has the same index, and the map from portrait id to
// that index. Each portrait is loaded once, from "<id>_0.bmp" in the hall's
// portrait folder; one that is missing or does not load takes the
// program's icon 151 instead, and its index is kept like any other.
#pragma once

#include <QImage>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CSeatTables;

class CPortraitLists {
public:
    static constexpr int kLargeSide = 32;
    static constexpr int kSmallSide = 16;
    // Pixels of this colour (0x00BBGGRR) are transparent in a portrait picture.
    static constexpr std::uint32_t kMaskColor = 0x808000;

    // portraitFolder: GBK, ending in a separator (the hall's "Share\Image\portrait\").
    void LoadPortrait(std::int32_t portraitId, const std::string& portraitFolder);
    // The portrait of every seat that holds a player.
    void LoadSeatPortraits(const CSeatTables& seats, const std::string& portraitFolder);
    // -1 when the portrait was never loaded.
    int GetPortraitIndex(std::int32_t portraitId) const;

    int Count() const { return static_cast<int>(m_large.size()); }
    const QImage& Large(int index) const { return m_large.at(static_cast<std::size_t>(index)); }
    const QImage& Small(int index) const { return m_small.at(static_cast<std::size_t>(index)); }

private:
    static QImage LoadPicture(const std::string& gbkPath);
    // The program's icon 151, read at its first use (a grey square, with a
    // line in the log, when the program lacks its file).
    const QImage& Fallback();

    QImage m_fallback;
    std::vector<QImage> m_large;
    std::vector<QImage> m_small;
    std::map<std::int32_t, int> m_indexOfPortrait;
};
