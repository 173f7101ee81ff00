// One step of the bounded fuzzing that runs in every build: a file's bytes
// with one to four edits drawn from a seeded generator (a flipped bit, a
// random byte, a cut, or a large word written into the first 36 bytes).
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace testing_support {

inline std::string MutateBytes(std::string bytes, std::mt19937& random, std::string_view largeWord)
{
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        switch (random() % 4) {
        case 0: // flip a bit
            bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
            break;
        case 1: // a random byte
            bytes[random() % bytes.size()] = static_cast<char>(random());
            break;
        case 2: // cut the file
            bytes.resize(random() % bytes.size() + 1);
            break;
        default: // a large word in the headers
            if (bytes.size() > 36)
                bytes.replace(random() % 33, largeWord.size(), largeWord);
        }
    }
    return bytes;
}

} // namespace testing_support
