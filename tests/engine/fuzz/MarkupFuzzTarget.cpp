// libFuzzer target of the engine's text mark-up (built by
// tests/fuzz/run-fuzz.sh with clang). Four bytes choose a button's box, a
// fixed size and margins; the rest is a marked-up text. The text is measured
// and drawn as a message is, then fitted into the box as a caption is and
// drawn there, all on real pixel buffers with the FreeType glyphs.
#include "engine/core/EngineLog.h"
#include "engine/render/PixelSurface.h"
#include "engine/text/FitCaption.h"
#include "engine/text/MarkupTextRenderer.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CMarkupTextRenderer> renderer;
constexpr std::size_t kSetupBytes = 4;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetGameLogSink([](std::string_view) {});
    renderer = std::make_unique<CMarkupTextRenderer>();
    renderer->Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kSetupBytes)
        return 0;
    const int boxWidth = 1 + data[0], boxHeight = 1 + data[1] / 2;
    const int fixedSize = data[2] % 40, marginX = data[3] & 15, marginY = data[3] >> 4;
    const std::string text(reinterpret_cast<const char*>(data) + kSetupBytes, size - kSetupBytes);

    renderer->Init();
    int width = 0, height = 0;
    renderer->Measure(0, 0, text, width, height);
    PixelSurface message(96, 64);
    renderer->Render(message, 2, 2, text);

    std::string caption = text;
    TextState state;
    const POINT offset = FitCaption(boxWidth, boxHeight, caption, state, marginX, marginY, fixedSize);
    if (caption.size() > text.size() + 2)
        std::abort(); // shortening only ever cuts, and adds the two dots
    renderer->Init();
    renderer->ApplyState(state);
    PixelSurface box(boxWidth, boxHeight);
    renderer->Render(box, offset.x, offset.y, caption);
    return 0;
}
