/*
 * Turns a face name, weight and slant into a font file and remembers the answer. MatchFontFile
 * looks in its map first and calls Match on a miss; Match builds a fontconfig pattern and reads
 * path and index from the best match. A failed match is an empty path, and it is remembered like
 * any other answer.
 */
#include "engine/text/FontMatch.h"

#include "platform/base/FontFaces.h"
#include "platform/base/GbkText.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

FontFile Match(std::string_view gbkFace, bool bold, bool italic)
{
    FontFile file;
    if (!FcInit())
        return file;
    Pattern pattern(FcPatternCreate());
    if (!pattern)
        return file;
    const auto addFamily = [&](const char* utf8) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8));
    };
    if (platform::IsSystemFaceName(gbkFace)) {
        // Order matters here: fontconfig prefers the families added earlier.
        for (const char* family : platform::CjkStandInFamilies())
            addFamily(family);
    } else if (!gbkFace.empty()) {
        addFamily(platform::GbkToUtf8(gbkFace).c_str());
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch, which expects a pattern with the
    // configuration's rules and the defaults filled in.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* path = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr)
        return file;
    // The string belongs to the match pattern, so it is copied before that pattern is destroyed on
    // return.
    file.path = reinterpret_cast<const char*>(path);
    int value = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &value) == FcResultMatch)
        file.index = value;
    return file;
}

} // namespace

FontFile MatchFontFile(std::string_view gbkFace, bool bold, bool italic)
{
    static std::mutex lock;
    static std::map<std::tuple<std::string, bool, bool>, FontFile> known;
    std::string key = platform::GbkToLowerAscii(gbkFace);
    // The lock stays held during Match, so two threads asking for the same new face do not both
    // search for it.
    std::lock_guard guard(lock);
    auto found = known.find({ key, bold, italic });
    if (found == known.end())
        found = known.emplace(std::tuple { key, bold, italic }, Match(gbkFace, bold, italic)).first;
    return found->second;
}
