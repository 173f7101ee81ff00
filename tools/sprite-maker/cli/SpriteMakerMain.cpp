// sprite-maker: turns a picture (binary PPM "P6" or PAM "P7" with RGB_ALPHA)
// into an engine sprite.
//   sprite-maker [-c coding] [-f frames] [-d delay-ms] [-k RRGGBB] input output.pps
// The picture holds the frames stacked vertically. With -k, pixels of that
// colour become transparent (colour-key flag, alpha 0); PAM pictures keep their alpha.
#include "tools/sprite-maker/PpsWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// A picture in memory, four bytes a pixel (red, green, blue, alpha) whichever format it came from;
// the alpha member tells whether the file had its own.
struct Picture {
    int width = 0;
    int height = 0;
    bool alpha = false;
    std::vector<BYTE> rgba;
};

// Reads the text header by words and the pixels as one binary block. On false the picture may be
// partly filled and must not be used.
bool ReadPicture(const std::string& path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    // A P6 header states no depth, so three channels stand unless a P7 header says otherwise.
    int depth = 3;
    int maxValue = 255;
    if (magic == "P6") {
        in >> picture.width >> picture.height >> maxValue;
    } else if (magic == "P7") {
        std::string key;
        // Ends at ENDHDR or when the stream fails. For a key not used here, such as TUPLTYPE, the
        // rest of the line is skipped so that its value is not taken for a key.
        while (in >> key && key != "ENDHDR") {
            if (key == "WIDTH")
                in >> picture.width;
            else if (key == "HEIGHT")
                in >> picture.height;
            else if (key == "DEPTH")
                in >> depth;
            else if (key == "MAXVAL")
                in >> maxValue;
            else
                in.ignore(1 << 20, '\n');
        }
    } else {
        return false;
    }
    // One whitespace byte parts the header from the pixels. Skipping more could swallow pixels
    // whose values look like whitespace.
    in.get();
    // Samples must be single bytes, and the sprite header holds width and height in 16 bits. This
    // also catches a header that failed to parse.
    if (!in || maxValue != 255 || (depth != 3 && depth != 4) || picture.width <= 0 || picture.height <= 0
        || picture.width > 65535 || picture.height > 65535)
        return false;
    picture.alpha = depth == 4;
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    std::vector<BYTE> raw(pixels * depth);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    // A file with too few pixel bytes fails here; bytes after the last pixel are ignored.
    if (!in)
        return false;
    picture.rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        picture.rgba[4 * i] = raw[depth * i];
        picture.rgba[4 * i + 1] = raw[depth * i + 1];
        picture.rgba[4 * i + 2] = raw[depth * i + 2];
        picture.rgba[4 * i + 3] = depth == 4 ? raw[depth * i + 3] : 255;
    }
    return true;
}

// Status 2 means a wrong command line; a failed read or write gives 1.
int Usage()
{
    std::cerr << "usage: sprite-maker [-c coding 1-6] [-f frames] [-d delay-ms] [-k RRGGBB] input output.pps\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int coding = PPS_CODING_MIXED;
    int frames = 1;
    DWORD delay = 0;
    // Negative means no key, so black (000000) can still be one.
    long key = -1;
    int i = 1;
    // Each option takes a value, so the loop moves by two and stops at the first argument without
    // a dash.
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        const std::string option = argv[i];
        if (option == "-c")
            coding = std::atoi(argv[i + 1]);
        else if (option == "-f")
            frames = std::atoi(argv[i + 1]);
        else if (option == "-d")
            delay = static_cast<DWORD>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (option == "-k")
            key = std::strtol(argv[i + 1], nullptr, 16);
        else
            return Usage();
    }
    if (argc - i != 2 || coding < 1 || coding > 6 || frames < 1)
        return Usage();
    Picture picture;
    // Frames must be of equal height: 96 rows make 3 frames of 32, while 5 frames are refused.
    if (!ReadPicture(argv[i], picture) || picture.height % frames != 0) {
        std::cerr << "sprite-maker: cannot read " << argv[i] << " as " << frames << " frame(s)\n";
        return 1;
    }

    PpsSprite sprite;
    sprite.coding = static_cast<BYTE>(coding);
    sprite.width = static_cast<WORD>(picture.width);
    sprite.height = static_cast<WORD>(picture.height / frames);
    // A frame without an alpha plane decodes with alpha 255, so a keyed sprite
    // carries its transparent pixels in an alpha plane.
    const bool alpha = picture.alpha || key >= 0;
    // No palette flag is set, so each frame is handed over as blue, green, red, alpha, four bytes
    // a pixel. A delay of 0 leaves the delays flag out.
    sprite.flags = (alpha ? IMAGE_ALPHA : 0) | (key >= 0 ? IMAGE_COLOUR_KEY : 0) | (delay ? IMAGE_DELAYS : 0);
    const std::size_t framePixels = static_cast<std::size_t>(sprite.width) * sprite.height;
    for (int f = 0; f < frames; ++f) {
        PpsFrame frame;
        frame.delay = delay;
        // Has an effect under the mixed coding alone, where it picks zlib for the colour plane.
        frame.zlibColourPlane = true;
        frame.pixels.resize(framePixels * 4);
        for (std::size_t p = 0; p < framePixels; ++p) {
            // Frame f starts f whole frames into the stacked picture: with 32 x 32 frames, frame 2
            // begins at pixel 2048.
            const BYTE* s = &picture.rgba[(f * framePixels + p) * 4];
            BYTE* d = &frame.pixels[p * 4];
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            // Packed like the -k value, so FF00FF matches red 255, green 0, blue 255. A match
            // loses its alpha but keeps its colour; other pixels keep the alpha they had.
            const long rgb = (static_cast<long>(s[0]) << 16) | (s[1] << 8) | s[2];
            d[3] = key >= 0 && rgb == key ? 0 : s[3];
        }
        sprite.frames.push_back(std::move(frame));
    }
    const std::string bytes = WritePps(sprite);
    std::ofstream out(argv[i + 1], std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "sprite-maker: cannot write " << argv[i + 1] << "\n";
        return 1;
    }
    return 0;
}
