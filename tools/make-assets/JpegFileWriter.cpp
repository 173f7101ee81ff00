/*
 * Flattens either layout of picture into packed RGB rows for the platform's JPEG encoder, refusing
 * an empty size.
 */
#include "platform/image/JpegWriter.h"
#include "tools/make-assets/ImageWriters.h"

std::string WriteJpeg(const WriterImage& image, int quality)
{
    if (image.width <= 0 || image.height <= 0)
        return {};
    std::vector<BYTE> rgb(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // ColourAt hides whether the image is indexed; the alpha byte is dropped, so a clear
            // pixel is written with its colour bits.
            const DWORD c = image.ColourAt(x, y);
            BYTE* p = rgb.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
            p[0] = static_cast<BYTE>(c >> 16);
            p[1] = static_cast<BYTE>(c >> 8);
            p[2] = static_cast<BYTE>(c);
        }
    }
    return platform::EncodeRgbJpeg(platform::RgbRows { rgb.data(), image.width, image.height, false }, quality);
}
