// One input of an image decoder's fuzzing: decode it in a format and read
// every pixel of every frame through the picture's queries, so that a
// frame whose storage disagrees with its size shows up. Shared by the
// libFuzzer targets and the bounded mutation test that runs in every build.
#pragma once

#include "platform/image/ImageReaders.h"
#include "platform/image/Picture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

// Every pixel of every frame of a decoded picture, read through its queries;
// aborts on a frame whose storage disagrees with its size or palette.
inline void ReadEveryPixel(platform::Picture& picture)
{
    unsigned sum = 0;
    for (std::size_t f = 0; f < picture.Frames().size(); ++f) {
        const platform::PictureFrame& frame = picture.Frames()[f];
        const std::size_t pixels = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
        if (frame.width <= 0 || frame.height <= 0 || frame.palette.size() > 256
            || (frame.Indexed() ? frame.indices.size() : frame.colourBytes.size() / 4) != pixels
            || (!frame.alpha.empty() && frame.alpha.size() != pixels))
            std::abort();
        picture.SetFrame(static_cast<long>(f));
        for (long y = 0; y < frame.height; ++y) {
            const BYTE* indices = picture.IndexRow(y);
            const DWORD* colours = picture.ColourRow(y);
            for (long x = 0; x < frame.width; ++x) {
                if (indices != nullptr && indices[x] >= frame.palette.size())
                    std::abort(); // a reader let an index past its palette through
                sum += indices != nullptr ? indices[x] : colours[x];
                sum += picture.AlphaGet(x, y);
            }
        }
    }
    __asm__ volatile("" : : "r"(sum) : "memory"); // keeps the reads
}

inline void FeedImageReader(platform::ImageFormat format, const std::uint8_t* data, std::size_t size)
{
    platform::Picture picture;
    if (picture.Decode(data, size, format))
        ReadEveryPixel(picture);
}

// A device-independent bitmap as BMP files and icons hold one: the first
// byte says whether an icon's mask follows the bits, the rest is the bitmap.
inline void FeedDibReader(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return;
    platform::PictureFrame frame;
    if (!platform::DecodeDib(data + 1, size - 1, 0, frame, (data[0] & 1) != 0))
        return;
    platform::Picture picture;
    picture.Frames().push_back(std::move(frame));
    ReadEveryPixel(picture);
}
