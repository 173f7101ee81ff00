// The writers of pictures: the picture lines (PictureScript.h) drawn and
// encoded into one file layout, "bitmap" (24-bit ".bmp"; transparent pixels
// come out black) or "icon" (".ico" of one 32-bit image with its
// transparency).
#pragma once

#include "tools/make-assets/AssetWriter.h"
#include "tools/make-assets/PixelCanvas.h"

#include <string>

class PictureWriter : public AssetWriter {
public:
    using Encoder = std::string (*)(const PixelCanvas&);

    PictureWriter(std::string_view kind, Encoder encoder)
        : m_kind(kind)
        , m_encoder(encoder)
    {
    }
    std::string_view Kind() const override { return m_kind; }
    bool Write(const AssetBlock& block, std::string& bytes, std::string& error) const override;

private:
    std::string_view m_kind;
    Encoder m_encoder;
};
