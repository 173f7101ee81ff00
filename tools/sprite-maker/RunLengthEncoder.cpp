/*
 * Scans the elements once, writing a run command for three or more equal ones and gathering the
 * rest into copy commands. Gathered elements must be written before the run that follows them,
 * since the output holds no positions.
 */
#include "tools/sprite-maker/RunLengthEncoder.h"

#include "engine/render/PpsPlanes.h"

#include <algorithm>
#include <cstring>

namespace {

// The operation sits in the low two bits with the count above it. The long form adds 2 to the
// operation and puts the count's higher bits in a second byte: a run of 100 becomes 0x92 0x01.
void PutCommand(std::string& out, int operation, std::size_t count)
{
    if (count <= static_cast<std::size_t>(kRleShortLimit)) {
        out.push_back(static_cast<char>((count << 2) | static_cast<std::size_t>(operation)));
        return;
    }
    // The long form of the same operation.
    out.push_back(static_cast<char>(((count & 63) << 2) | static_cast<std::size_t>(operation + 2)));
    out.push_back(static_cast<char>(count >> 6));
}

} // namespace

std::string EncodeRunLength(const BYTE* data, std::size_t size, int elementSize)
{
    const auto element = static_cast<std::size_t>(elementSize);
    const std::size_t count = size / element;
    std::string out;
    std::size_t i = 0;
    // Elements from here up to i have been scanned but not yet written.
    std::size_t literalStart = 0;
    auto same = [&](std::size_t a, std::size_t b) {
        return std::memcmp(data + a * element, data + b * element, element) == 0;
    };
    auto flushLiterals = [&](std::size_t end) {
        while (literalStart < end) {
            const std::size_t n = std::min<std::size_t>(end - literalStart, kRleLongLimit);
            PutCommand(out, 1, n);
            out.append(reinterpret_cast<const char*>(data + literalStart * element), n * element);
            literalStart += n;
        }
    };
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < static_cast<std::size_t>(kRleLongLimit) && same(i, i + run))
            ++run;
        // A run of two single bytes would take two bytes as a command, no less than copying them,
        // and would split the copy around it.
        if (run >= 3) {
            flushLiterals(i);
            PutCommand(out, 0, run);
            out.append(reinterpret_cast<const char*>(data + i * element), element);
            i += run;
            literalStart = i;
        } else {
            i += run;
        }
    }
    // Writes what is left after the last run, or the whole input when it had none.
    flushLiterals(count);
    return out;
}
