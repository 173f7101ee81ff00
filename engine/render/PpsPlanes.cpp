/*
 * Turns the packed planes of a frame into pixels: each plane is decoded into a buffer of the
 * caller's, then colour and alpha are woven together. A decoder that returns false may already
 * have written part of its output.
 */
#include "engine/render/PpsPlanes.h"

#include <cstring>
#include <zlib.h>

bool DecodeRunLength(const BYTE* source, std::size_t size, BYTE* out, std::size_t capacity, int elementSize)
{
    const auto element = static_cast<std::size_t>(elementSize);
    std::size_t in = 0;
    std::size_t written = 0;
    while (in < size) {
        const BYTE c = source[in++];
        // Byte 0x17 gives count 5 and operation 3; if the next byte is 2, the count becomes 2 << 6
        // | 5 = 133 elements to copy.
        std::size_t count = c >> 2;
        const int operation = c & 3;
        if (operation >= 2) {
            if (in >= size)
                return false;
            count |= static_cast<std::size_t>(source[in++]) << 6;
        }
        // Dividing the room left avoids a product that could overflow, and rejects an element that
        // would fit only in part.
        if (count > (capacity - written) / element)
            return false;
        if (operation == 0 || operation == 2) {
            if (size - in < element)
                return false;
            const BYTE* value = source + in;
            in += element;
            if (element == 1) {
                std::memset(out + written, value[0], count);
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    std::memcpy(out + written + i * element, value, element);
            }
        } else {
            const std::size_t bytes = count * element;
            if (size - in < bytes)
                return false;
            std::memcpy(out + written, source + in, bytes);
            in += bytes;
        }
        written += count * element;
    }
    // True means the source was used up cleanly, not that the output was filled.
    return true;
}

bool InflatePlane(const BYTE* source, std::size_t size, BYTE* out, std::size_t capacity)
{
    // uLong has 32 bits on some platforms, where the casts below would cut off a larger size.
    if (size > 0xFFFFFFFFu || capacity > 0xFFFFFFFFu)
        return false;
    uLongf destLength = static_cast<uLongf>(capacity);
    // zlib does not write to a zero-capacity buffer, but wants a valid pointer.
    BYTE spare = 0;
    const int result = uncompress(capacity != 0 ? out : &spare, &destLength, source, static_cast<uLong>(size));
    return result == Z_OK;
}

void InterleavePlanes(const BYTE* colour, const BYTE* alpha, BYTE* out, std::size_t pixelCount, int bitDepth)
{
    // Here alpha must not be null; only the other branch has a default for it.
    if (bitDepth == 8) {
        for (std::size_t i = 0; i < pixelCount; ++i) {
            out[2 * i] = colour[i];
            out[2 * i + 1] = alpha[i];
        }
        return;
    }
    for (std::size_t i = 0; i < pixelCount; ++i) {
        out[4 * i] = colour[3 * i];
        out[4 * i + 1] = colour[3 * i + 1];
        out[4 * i + 2] = colour[3 * i + 2];
        out[4 * i + 3] = alpha != nullptr ? alpha[i] : 255;
    }
}
