/*
 * Reads a manifest of expected pictures and checks made files against it. ReadManifest turns each
 * line into an entry and stops at the first malformed one; CheckManifestFile later decodes a
 * file's bytes through DecodeManifestPicture and compares the result with its entry. Decoding
 * brings the formats to one pixel layout, so the comparisons need not know the format. The
 * functions keep no state between calls, and AssetMaker.cpp runs the checks on several threads at
 * once.
 */
#include "tools/make-assets/AssetManifest.h"

#include "engine/render/PpsReader.h"
#include "platform/image/Picture.h"

#include <charconv>
#include <sstream>

namespace {

// The whole text must be digits: "12a" stops at the "a" and is refused, as are an empty text and
// values above 65535.
bool ParseNumber(std::string_view text, int& value)
{
    const auto [stop, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failed == std::errc() && stop == text.data() + text.size() && value >= 0 && value <= 65535;
}

bool ParseSize(std::string_view text, int& width, int& height)
{
    const std::size_t cross = text.find('x');
    return cross != std::string_view::npos && ParseNumber(text.substr(0, cross), width)
        && ParseNumber(text.substr(cross + 1), height) && width > 0 && height > 0;
}

// Writes straight into the entry, even when the value then proves bad; that is harmless because
// ReadManifest drops the entry on false. An unknown name is refused, and a repeated field keeps
// its last value.
bool ReadField(const std::string& word, ManifestEntry& entry)
{
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string_view name = std::string_view(word).substr(0, equals);
    const std::string_view value = std::string_view(word).substr(equals + 1);
    if (name == "size")
        return ParseSize(value, entry.width, entry.height);
    if (name == "cells")
        return ParseNumber(value, entry.cells) && entry.cells > 0;
    if (name == "step")
        return ParseNumber(value, entry.step) && entry.step > 0;
    if (name == "read")
        return ParseSize(value, entry.readWidth, entry.readHeight);
    if (name == "frames")
        return ParseNumber(value, entry.frames) && entry.frames > 0;
    if (name == "key") {
        unsigned key = 0;
        const auto [stop, failed] = std::from_chars(value.data() + 1, value.data() + value.size(), key, 16);
        entry.hasKey = true;
        entry.key = key;
        // Seven characters are "#" and six digits, so a short form such as "#F0F" is refused.
        // "#FF00FF" becomes 0xFF00FF, with red in the high byte, matching the decoded pixels.
        return value.size() == 7 && value.front() == '#' && failed == std::errc()
            && stop == value.data() + value.size();
    }
    return false;
}

} // namespace

bool ReadManifest(const std::string& text, std::vector<ManifestEntry>& entries, std::string& error)
{
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        ManifestEntry entry;
        entry.line = number;
        // Without the separator, dashes is npos: the whole line is then read as fields, and the
        // empty description makes the line fail below.
        const std::size_t dashes = line.find(" -- ");
        if (dashes != std::string::npos)
            entry.what = line.substr(dashes + 4);
        std::istringstream words(line.substr(0, dashes));
        bool good = static_cast<bool>(words >> entry.path >> entry.format)
            && (entry.format == "bmp" || entry.format == "png" || entry.format == "pps");
        for (std::string word; good && words >> word;)
            good = ReadField(word, entry);
        // Checked after all the words, since fields may come in any order. Cells need a step, but
        // a step without cells is let through.
        good = good && entry.width > 0 && (entry.cells == 0 || entry.step > 0) && !entry.what.empty();
        if (!good) {
            error = "manifest:" + std::to_string(number)
                + ": a line is PATH bmp|png|pps size=WxH [cells=N step=S [read=WxH]] [frames=N] [key=#RRGGBB] -- "
                  "what it shows";
            return false;
        }
        // Without read=, a cell is taken to be one step wide and as high as the picture:
        // size=320x40 cells=8 step=40 reads 40 x 40 each.
        if (entry.cells > 0 && entry.readWidth == 0) {
            entry.readWidth = entry.step;
            entry.readHeight = entry.height;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool DecodeManifestPicture(const std::string& format, const std::string& bytes, DecodedPicture& picture)
{
    const BYTE* data = reinterpret_cast<const BYTE*>(bytes.data());
    if (format == "pps") {
        ImageRecord record;
        // The loop below takes four bytes for each pixel, which a palette image does not hold.
        if (LoadPpsImage(data, bytes.size(), record) == 0 || record.IsPaletteImage())
            return false;
        picture.width = record.width;
        picture.height = record.height;
        picture.frames = record.frameCount;
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * picture.frames);
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            const BYTE* p = &record.pixels[i * 4];
            // Puts the first byte lowest: bytes 11 22 33 FF become 0xFF332211.
            picture.pixels[i]
                = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
        }
        return true;
    }
    platform::Picture decoded;
    if (!decoded.Decode(data, bytes.size(), format == "png" ? platform::ImageFormat::Png : platform::ImageFormat::Bmp))
        return false;
    picture.width = static_cast<int>(decoded.GetWidth());
    picture.height = static_cast<int>(decoded.GetHeight());
    picture.frames = 1;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // Without valid alpha, each pixel is made opaque.
    const bool alpha = decoded.AlphaIsValid();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Flips the picture so that pixels begins with its top row: at height 40, y = 0 reads
            // row 39.
            const long row = picture.height - 1 - y; // the reader counts rows from the bottom
            const platform::RgbQuad c = decoded.GetPixelColor(x, row);
            const std::uint32_t a = alpha ? decoded.AlphaGet(x, row) : 0xFF;
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x]
                = (a << 24) | (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue;
        }
    return true;
}

bool CheckManifestFile(const ManifestEntry& entry, const std::string& bytes, std::string& error)
{
    DecodedPicture picture;
    if (!DecodeManifestPicture(entry.format, bytes, picture)) {
        error = "it does not decode as " + entry.format;
        return false;
    }
    const auto size = [](int w, int h) { return std::to_string(w) + " x " + std::to_string(h); };
    if (picture.width != entry.width || picture.height != entry.height) {
        error = "it is " + size(picture.width, picture.height) + ", not " + size(entry.width, entry.height);
        return false;
    }
    // Zero means the manifest states no count. A bmp or png always decodes as one frame.
    if (entry.frames > 0 && picture.frames != entry.frames) {
        error = "it has " + std::to_string(picture.frames) + " frames, not " + std::to_string(entry.frames);
        return false;
    }
    // Only the last cell needs checking, as it reaches furthest right. Eight cells at step 40
    // reading 40 end at 7 * 40 + 40 = 320 and fit a width of 320; reading 48 they would end at 328
    // and fail.
    if (entry.cells > 0
        && ((entry.cells - 1) * entry.step + entry.readWidth > picture.width || entry.readHeight > picture.height)) {
        error = "its last cell's " + size(entry.readWidth, entry.readHeight) + " reaches past the picture";
        return false;
    }
    // The mask drops alpha, so an opaque 0xFFFF00FF matches key=#FF00FF.
    if (entry.hasKey && (picture.At(0, 0, 0) & 0xFFFFFFu) != entry.key) {
        error = "its corner is not the colour key";
        return false;
    }
    return true;
}
