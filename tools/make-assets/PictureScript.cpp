/*
 * Interprets the text lines of a picture block and draws them onto a canvas. The first line fixes
 * the size; each later one is split into words and either left to the calling writer, drawn as
 * text, or looked up in a table of commands. The table states how many numbers and colours a
 * command takes, so one loop checks and parses the arguments for all of them before its function
 * runs. Lines are drawn in order, and the first bad one ends the work with a message naming its
 * line.
 */
#include "tools/make-assets/PictureScript.h"

#include "tools/make-assets/GlyphPainter.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& text)
{
    // Stream extraction splits at any run of white space, so no word is empty and a blank line
    // gives an empty list.
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool ParseInt(const std::string& word, int& value)
{
    const char* end = word.data() + word.size();
    // The whole word must be a number: "12px" stops early and "+5" does not parse. The value may
    // have been changed even when the result is false.
    const auto [stop, failed] = std::from_chars(word.data(), end, value);
    // Accepts -99999 to 99999, which keeps sums such as x + width well inside an int.
    return failed == std::errc() && stop == end && value > -100000 && value < 100000;
}

// A die's face of 1 to 6 pips in a size × size square with cut corners;
// the one pip and the four are red, as on the table's dice.
void DrawDie(
    PixelCanvas& p, int x, int y, int size, int points, std::uint32_t body, std::uint32_t edge, std::uint32_t pip)
{
    // Pip positions as column and row on a 3 × 3 grid, the first index being the number of points
    // less one.
    static const int kPips[6][6][2] = {
        { { 1, 1 } },
        { { 0, 0 }, { 2, 2 } },
        { { 0, 0 }, { 1, 1 }, { 2, 2 } },
        { { 0, 0 }, { 2, 0 }, { 0, 2 }, { 2, 2 } },
        { { 0, 0 }, { 2, 0 }, { 1, 1 }, { 0, 2 }, { 2, 2 } },
        { { 0, 0 }, { 2, 0 }, { 0, 1 }, { 2, 1 }, { 0, 2 }, { 2, 2 } },
    };
    // Other values are drawn as the nearest face: 0 shows one pip, 9 shows six.
    const int n = std::clamp(points, 1, 6);
    // Two overlapping rectangles leave a 2 × 2 square at each corner untouched, so the background
    // shows there. The body pair below repeats the shape one pixel further in, leaving the edge
    // colour as an outline.
    p.FillRect(x + 2, y, size - 4, size, edge);
    p.FillRect(x, y + 2, size, size - 4, edge);
    p.FillRect(x + 2, y + 1, size - 4, size - 2, body);
    p.FillRect(x + 1, y + 2, size - 2, size - 4, body);
    // A size of 36 gives a radius of 4, and 6 for the single pip.
    const int radius = std::max(1, size / 9) + (n == 1 ? 2 : 0);
    const std::uint32_t colour = n == 1 || n == 4 ? 0xFFC81818u : pip;
    // Grid steps 0, 1 and 2 fall at one, two and three quarters of the side: 9, 18 and 27 for a
    // size of 36.
    for (int k = 0; k < n; ++k)
        p.Disc(x + size * (kPips[n - 1][k][0] + 1) / 4, y + size * (kPips[n - 1][k][1] + 1) / 4, radius, colour);
}

// A drawing line's arguments: `ints` numbers, then `colours` colours.
struct Arguments {
    std::vector<int> n;
    std::vector<std::uint32_t> c;
};

// The two counts are a contract with the function: it may index only that many numbers and
// colours, because DrawPicture sizes the arguments from them. Change them together.
struct Command {
    int ints;
    int colours;
    std::function<void(PixelCanvas&, const Arguments&)> draw;
};

const std::map<std::string, Command, std::less<>>& Commands()
{
    // Built once, on the first call, and shared by later ones.
    static const std::map<std::string, Command, std::less<>> commands = {
        { "fill",
            { 0, 1, [](PixelCanvas& p, const Arguments& a) { p.FillRect(0, 0, p.Width(), p.Height(), a.c[0]); } } },
        { "rect",
            { 4, 1, [](PixelCanvas& p, const Arguments& a) { p.FillRect(a.n[0], a.n[1], a.n[2], a.n[3], a.c[0]); } } },
        { "frame",
            { 4, 1, [](PixelCanvas& p, const Arguments& a) { p.FrameRect(a.n[0], a.n[1], a.n[2], a.n[3], a.c[0]); } } },
        { "bevel",
            { 4, 2,
                [](PixelCanvas& p, const Arguments& a) {
                    const int x = a.n[0], y = a.n[1], w = a.n[2], h = a.n[3];
                    // The dark edges are drawn last, so they own the top right and bottom left
                    // corners.
                    p.FillRect(x, y, w, 1, a.c[0]);
                    p.FillRect(x, y, 1, h, a.c[0]);
                    p.FillRect(x, y + h - 1, w, 1, a.c[1]);
                    p.FillRect(x + w - 1, y, 1, h, a.c[1]);
                } } },
        { "vgradient",
            { 4, 2,
                [](PixelCanvas& p, const Arguments& a) {
                    p.Gradient(a.n[0], a.n[1], a.n[2], a.n[3], a.c[0], a.c[1], true);
                } } },
        { "hgradient",
            { 4, 2,
                [](PixelCanvas& p, const Arguments& a) {
                    p.Gradient(a.n[0], a.n[1], a.n[2], a.n[3], a.c[0], a.c[1], false);
                } } },
        { "line",
            { 4, 1, [](PixelCanvas& p, const Arguments& a) { p.Line(a.n[0], a.n[1], a.n[2], a.n[3], a.c[0]); } } },
        { "disc", { 3, 1, [](PixelCanvas& p, const Arguments& a) { p.Disc(a.n[0], a.n[1], a.n[2], a.c[0]); } } },
        { "ring",
            { 4, 1, [](PixelCanvas& p, const Arguments& a) { p.Ring(a.n[0], a.n[1], a.n[2], a.n[3], a.c[0]); } } },
        { "die",
            { 4, 3,
                [](PixelCanvas& p, const Arguments& a) {
                    DrawDie(p, a.n[0], a.n[1], a.n[2], a.n[3], a.c[0], a.c[1], a.c[2]);
                } } },
        { "dots",
            { 6, 1,
                [](PixelCanvas& p, const Arguments& a) {
                    // A step below 1 is raised to 1; with 0 the loops would never end.
                    const int stepX = std::max(a.n[4], 1), stepY = std::max(a.n[5], 1);
                    for (int y = a.n[1]; y < a.n[1] + a.n[3]; y += stepY)
                        for (int x = a.n[0]; x < a.n[0] + a.n[2]; x += stepX)
                            p.SetPixel(x, y, a.c[0]);
                } } },
    };
    return commands;
}

// "text CX CY SIZE COLOUR FACE TEXT...": the rest of the line after the
// face is the text, blanks included.
bool DrawTextLine(PixelCanvas& canvas, const AssetBlock& block, const AssetLine& line,
    const std::vector<std::string>& words, std::string& error)
{
    GlyphText glyphs;
    glyphs.bold = words.front() == "boldtext";
    // Seven words is the least, since the text itself may be several; the tests run left to right,
    // so no missing word is read.
    if (words.size() < 7 || !ParseInt(words[1], glyphs.centreX) || !ParseInt(words[2], glyphs.centreY)
        || !ParseInt(words[3], glyphs.size) || !ParseAssetColor(words[4], glyphs.argb)) {
        error = block.Where(line.number, "\"" + words.front() + "\" takes CX CY SIZE COLOUR FACE TEXT");
        return false;
    }
    glyphs.face = words[5];
    // The text starts after the sixth word of the line as written.
    std::size_t at = 0;
    // Each round skips the blanks before a word and then the word, leaving the position just after
    // the face. In "text 10 20 16 #000000 kai AB CD" that is the blank before "AB".
    for (int word = 0; word < 6; ++word) {
        at = line.text.find_first_not_of(' ', at);
        at = line.text.find(' ', at);
    }
    // Cut from the original line, not joined from the words, so blanks inside the text keep their
    // number.
    glyphs.text = line.text.substr(line.text.find_first_not_of(' ', at));
    std::string why;
    if (!DrawGlyphText(canvas, glyphs, why)) {
        error = block.Where(line.number, block.fileName + ": " + why);
        return false;
    }
    return true;
}

} // namespace

bool ParseAssetColor(const std::string& word, std::uint32_t& argb)
{
    // Fully transparent: the alpha byte is 0 as well as the colour.
    if (word == "none") {
        argb = 0;
        return true;
    }
    if (word.size() != 7 && word.size() != 9)
        return false;
    if (word.front() != '#')
        return false;
    std::uint32_t value = 0;
    const char* end = word.data() + word.size();
    // Starts after the '#'. Every remaining character must be a hex digit, or the parse stops
    // before the end and the word is refused.
    const auto [stop, failed] = std::from_chars(word.data() + 1, end, value, 16);
    if (failed != std::errc() || stop != end)
        return false;
    // Six digits carry no alpha, so it is set to opaque: "#102030" gives 0xFF102030. Eight digits
    // are taken as they stand.
    argb = word.size() == 7 ? (0xFF000000u | value) : value;
    return true;
}

std::optional<PixelCanvas> DrawPicture(
    const AssetBlock& block, std::string& error, const std::vector<std::string>& extraKeywords)
{
    if (block.lines.empty()) {
        error = block.Where(block.headerLine, "a picture starts with \"size W H\"");
        return std::nullopt;
    }
    const std::vector<std::string> size = Words(block.lines.front().text);
    int width = 0;
    int height = 0;
    // The limits are checked here because the canvas would otherwise clamp a bad size without any
    // message.
    if (size.size() != 3 || size[0] != "size" || !ParseInt(size[1], width) || !ParseInt(size[2], height) || width < 1
        || height < 1 || width > PixelCanvas::kMaxSide || height > PixelCanvas::kMaxSide) {
        error = block.Where(block.lines.front().number, "a picture starts with \"size W H\" (1 to 4096)");
        return std::nullopt;
    }
    PixelCanvas canvas(width, height);
    for (std::size_t i = 1; i < block.lines.size(); ++i) {
        const AssetLine& line = block.lines[i];
        const std::vector<std::string> words = Words(line.text);
        // Tested before the drawing commands, so a writer's own keyword wins even over a command
        // of the same name.
        if (std::find(extraKeywords.begin(), extraKeywords.end(), words.front()) != extraKeywords.end())
            continue;
        // Text is handled apart from the table because its word count varies.
        if (words.front() == "text" || words.front() == "boldtext") {
            if (!DrawTextLine(canvas, block, line, words, error))
                return std::nullopt;
            continue;
        }
        const auto found = Commands().find(words.front());
        if (found == Commands().end()) {
            error = block.Where(line.number, "no drawing command \"" + words.front() + "\"");
            return std::nullopt;
        }
        const Command& command = found->second;
        // The count must match exactly, the command's name included: "die" needs 1 + 4 + 3 = 8
        // words. This also keeps the indexing below within the list.
        if (words.size() != static_cast<std::size_t>(1 + command.ints + command.colours)) {
            error = block.Where(line.number,
                "\"" + words.front() + "\" takes " + std::to_string(command.ints) + " numbers and "
                    + std::to_string(command.colours) + " colours");
            return std::nullopt;
        }
        Arguments arguments;
        arguments.n.resize(command.ints);
        arguments.c.resize(command.colours);
        for (int k = 0; k < command.ints; ++k)
            if (!ParseInt(words[1 + k], arguments.n[k])) {
                error = block.Where(line.number, "not a number: " + words[1 + k]);
                return std::nullopt;
            }
        // The colours follow the numbers, hence the offset by command.ints.
        for (int k = 0; k < command.colours; ++k)
            if (!ParseAssetColor(words[1 + command.ints + k], arguments.c[k])) {
                error = block.Where(line.number, "not a colour: " + words[1 + command.ints + k]);
                return std::nullopt;
            }
        command.draw(canvas, arguments);
    }
    return canvas;
}
