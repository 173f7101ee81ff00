/*
 * Fills buffers with random bytes and makes from them a hexadecimal id, written only when the
 * caller's buffer holds an empty string.
 */
#include "foundation/RandomId.h"

#include "foundation/TextFields.h"
#include "platform/base/Random.h"

#include <cstring>
#include <string>

int RandomBytes(void* destination, unsigned n)
{
    if (!destination)
        return 0;
    platform::FillRandomBytes(destination, n);
    return 1;
}

int MakeRandomId(char* id)
{
    if (!id || id[0] != '\0')
        return 0;
    unsigned char bytes[32];
    if (!RandomBytes(bytes, sizeof bytes))
        return 0;
    std::string hex;
    HexEncode(bytes, sizeof bytes, hex);
    // The 32 bytes give 64 digits, of which the first 30 are kept.
    std::memcpy(id, hex.data(), 30);
    id[30] = '\0';
    return 1;
}
