// The decoder of each format. Each fills the picture from the whole file in
// memory and answers false for a file it cannot decode; none of them reads
// outside the bytes given, allocates for a size the bytes cannot hold, or
// ends the program on bad input.
#pragma once

#include "platform/image/Picture.h"

namespace platform {

// Readers of our own.
bool DecodeBmp(const BYTE* data, std::size_t size, Picture& picture);
bool DecodeIco(const BYTE* data, std::size_t size, Picture& picture);
bool DecodeTga(const BYTE* data, std::size_t size, Picture& picture);
bool DecodeWbmp(const BYTE* data, std::size_t size, Picture& picture);
bool DecodePcx(const BYTE* data, std::size_t size, Picture& picture);

// Through the libraries.
bool DecodePng(const BYTE* data, std::size_t size, Picture& picture);
bool DecodeJpeg(const BYTE* data, std::size_t size, Picture& picture);
bool DecodeGif(const BYTE* data, std::size_t size, Picture& picture);
bool DecodeTiff(const BYTE* data, std::size_t size, Picture& picture);

// A device-independent bitmap: its info header at dib (size bytes from
// there), the pixel bits at bitsOffset from dib, or right after the colour
// table when bitsOffset is 0. An icon's header gives twice its height and its
// transparency mask follows the bits; the frame then has alpha. False on bad data.
bool DecodeDib(const BYTE* dib, std::size_t size, std::size_t bitsOffset, PictureFrame& frame, bool iconMask);

} // namespace platform
