// The manifest: the one list of the pictures the game loads by name, with
// each file's format, size, cell grid or frames and colour key. The maker
// refuses a run that lacks a listed file or makes it otherwise; the tests
// read the same list.
//
//   PATH FORMAT size=WxH [cells=N step=S [read=WxH]] [frames=N] [key=#RRGGBB] -- what it shows
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ManifestEntry {
    int line = 0;
    std::string path; // relative to the output folder, '/' between folders
    std::string format; // "bmp", "png" or "pps"
    int width = 0; // of the picture, or of one frame of a sprite
    int height = 0;
    int cells = 0; // pictures side by side, 0 for one
    int step = 0; // from one cell to the next
    int readWidth = 0; // the rectangle a reader takes at each cell
    int readHeight = 0;
    int frames = 0; // a sprite's frames
    bool hasKey = false;
    std::uint32_t key = 0; // 0xRRGGBB
    std::string what;
};

// The entries of the manifest's text; false with the line at fault.
bool ReadManifest(const std::string& text, std::vector<ManifestEntry>& entries, std::string& error);

// A picture decoded by the program's own readers, as 0xAARRGGBB rows
// top-down; a sprite's frames stacked.
struct DecodedPicture {
    int width = 0;
    int height = 0; // of one frame
    int frames = 1;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int frame, int x, int y) const
    {
        return pixels[(static_cast<std::size_t>(frame) * height + y) * width + x];
    }
};

// Decodes a file of the entry's format; false with the reader's refusal.
bool DecodeManifestPicture(const std::string& format, const std::string& bytes, DecodedPicture& picture);

// Checks a made file against its entry: it decodes, at the size, with the
// frames, its cells and their read rectangles inside it, the key on its
// corner. False with what is wrong.
bool CheckManifestFile(const ManifestEntry& entry, const std::string& bytes, std::string& error);
