// Render of a 200-character GBK text per glyph, glyph cache cold (emptied
// before every text) and warm, beside FT_Load_Char with rendering of the
// same characters in the same face and size: the floor a glyph costs.
#include "engine/render/PixelSurface.h"
#include "engine/text/FontMatch.h"
#include "engine/text/FreeTypeRasterizer.h"
#include "engine/text/MarkupTextRenderer.h"
#include "platform/base/GbkText.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// 200 different characters: 160 common Chinese ones (GB2312 from 0xB0A1 on) and 40 ASCII.
std::string SampleText()
{
    std::string text;
    for (int i = 0; i < 160; ++i) {
        text += static_cast<char>(0xB0 + i / 94);
        text += static_cast<char>(0xA1 + i % 94);
    }
    for (int i = 0; i < 40; ++i)
        text += static_cast<char>('0' + i);
    return text;
}

std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = static_cast<unsigned char>(text[i]) >= 0x81 ? 2 : 1;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

void RenderText(benchmark::State& state, bool warm)
{
    const int size = static_cast<int>(state.range(0));
    const std::string text = SampleText();
    CMarkupTextRenderer renderer;
    renderer.Init();
    renderer.MakeFont(size, 400, "宋体", 0, 0);
    TextState textState;
    renderer.GetState(textState);
    textState.wrap = 1;
    renderer.ApplyState(textState);
    PixelSurface target(1000, 400);
    renderer.Render(target, 0, 0, text); // the face is open and, when warm, every glyph kept
    for (auto _ : state) {
        if (!warm)
            renderer.ClearGlyphCache();
        renderer.Render(target, 0, 0, text);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}

void FreeTypeOwn(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    std::vector<char32_t> codes;
    for (const std::string& character : Characters(SampleText()))
        codes.push_back(platform::GbkCharToUcs4(character));
    const FontFile file = MatchFontFile("宋体", false, false);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    for (auto _ : state) {
        for (char32_t code : codes) {
            FT_Load_Char(face, code, FreeTypeRasterizer::kLoadFlags | FT_LOAD_RENDER);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void RenderCold(benchmark::State& state)
{
    RenderText(state, false);
}
void RenderWarm(benchmark::State& state)
{
    RenderText(state, true);
}

} // namespace

BENCHMARK(FreeTypeOwn)->Arg(16)->Arg(20);
BENCHMARK(RenderCold)->Arg(16)->Arg(20);
BENCHMARK(RenderWarm)->Arg(16)->Arg(20);
