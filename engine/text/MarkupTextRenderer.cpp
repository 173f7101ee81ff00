/*
 * Lays marked-up text out line by line and blends its glyphs onto the target. Layout is the one
 * loop behind both Render and Measure: it reads a tag or a character, applies or places it, and
 * calls NewLine when the line is full. When rendering, NewLine first rewinds to the line's start
 * for the drawing pass and moves down on the next call, so tags are applied twice and the state at
 * the line's start has to be restored in between. Render needs a successful Init; Measure touches
 * neither buffer nor rasterizer.
 */
#include "engine/text/MarkupTextRenderer.h"

#include "engine/core/EngineHostHooks.h"
#include "engine/core/EngineLog.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/PixelSurface.h"
#include "engine/text/FreeTypeRasterizer.h"
#include "platform/base/GbkText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kFontFailure[] = "字体创建错误，m_hBitmap==NULL||m_data==NULL";
constexpr std::size_t kTagLookAhead = 256;
constexpr int kBoldWeight = 700;

bool IsLeadByte(char c)
{
    return static_cast<unsigned char>(c) >= 0x81;
}

// The position of the ">" that closes a tag opened at open, or npos: it must
// come within the next 256 characters, before the text's end, after a body
// of at least one character.
std::size_t FindTagClose(std::string_view text, std::size_t open)
{
    // With open at 0 the last index looked at is 256, so a body has at most 255 characters. An
    // empty "<>" is no tag and stays text.
    const std::size_t last = std::min(text.size(), open + 1 + kTagLookAhead);
    for (std::size_t i = open + 1; i < last; ++i) {
        if (text[i] == '>')
            return i > open + 1 ? i : std::string_view::npos;
    }
    return std::string_view::npos;
}

std::string WithoutEnclosingQuotes(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Blends the coverage of a glyph whose cell's top-left corner lies at (x,
// top): only columns below columns and rows below rows of the cell, and only
// pixels inside the target.
void BlendGlyph(DWORD* pixels, std::int64_t width, std::int64_t height, std::int64_t x, std::int64_t top,
    const GlyphView& glyph, int columns, int rows, COLORREF colour)
{
    const DWORD source = PixelFromColour(colour & kColourMask, 0);
    // Rows i and columns j count from the cell's corner. With x = -3 and a glyph starting at
    // column 1, j0 is 3: the columns left of the target are skipped.
    const std::int64_t i0 = std::max<std::int64_t>({ glyph.top, 0, -top });
    const std::int64_t i1 = std::min<std::int64_t>({ glyph.top + glyph.height, rows, height - top });
    const std::int64_t j0 = std::max<std::int64_t>({ glyph.left, 0, -x });
    const std::int64_t j1 = std::min<std::int64_t>({ glyph.left + glyph.width, columns, width - x });
    for (std::int64_t i = i0; i < i1; ++i) {
        // Both pointers are shifted so that the same cell column j indexes the coverage and the
        // target row.
        const BYTE* coverage = glyph.data + (i - glyph.top) * glyph.stride - glyph.left;
        DWORD* row = pixels + (top + i) * width + x;
        for (std::int64_t j = j0; j < j1; ++j) {
            const DWORD c = coverage[j];
            if (c != 0)
                row[j] = Over(source, row[j], c);
        }
    }
}

} // namespace

CMarkupTextRenderer::CMarkupTextRenderer()
    : CMarkupTextRenderer(std::make_unique<FreeTypeRasterizer>())
{
}

CMarkupTextRenderer::CMarkupTextRenderer(std::unique_ptr<GlyphRasterizer> rasterizer)
    : m_rasterizer(std::move(rasterizer))
{
    m_state.colour = kDefaultColour;
    m_drawColour = kDefaultColour;
}

CMarkupTextRenderer::~CMarkupTextRenderer()
{
    Destroy();
}

int CMarkupTextRenderer::Init()
{
    // Destroying first lets Init be called again; a buffer that is still null afterwards is the
    // mark of failure that Render tests.
    Destroy();
    if (m_rasterizer && m_rasterizer->Open())
        m_buffer = std::make_unique<GlyphBuffer>();
    m_state.colour = kDefaultColour;
    m_drawColour = kDefaultColour;
    m_state.pitch = 0;
    m_state.rowSpace = 0;
    m_lineStartState = TextState {};
    m_lineStartRead = 0;
    m_lineStartPen = 0;
    m_scriptItems.clear();
    m_fontChanged = true;
    if (!m_buffer) {
        WriteGameLog("%s", kFontFailure);
        ShowSystemError("字体创建");
        return 0;
    }
    return 1;
}

void CMarkupTextRenderer::Destroy()
{
    m_buffer.reset();
    if (m_rasterizer)
        m_rasterizer->Close();
    // Clearing also raises the cache's generation, so the font number held here is looked up again
    // before its next use.
    m_cache.Clear();
    m_fontReady = false;
    m_fontChanged = true;
}

void CMarkupTextRenderer::MakeFont(int size, int weight, std::string_view face, int italic, int underline)
{
    size = std::min(size, kMaxSize);
    // The new face is cut to the field's length before the comparison, so a long name matches its
    // stored form. The local copy also matters because face may be a view of m_state.face itself,
    // as when SetSize calls.
    char field[sizeof m_state.face];
    platform::GbkCopyToField(field, sizeof field, face.substr(0, std::min(face.size(), face.find('\0'))));
    if (size == m_state.size && weight == m_state.weight && std::strcmp(field, m_state.face) == 0
        && italic == m_state.italic && underline == m_state.underline)
        return;
    m_state.size = size;
    m_state.wideAdvance = size;
    m_state.weight = weight;
    std::memcpy(m_state.face, field, sizeof field);
    m_state.italic = italic;
    m_state.underline = underline;
    // Rounded up: sizes 15 and 16 both give narrow cells of 8 pixels.
    m_narrowAdvance = (size + 1) / 2;
    // Two flags, because the two users catch up at different times: the cache on the next glyph
    // drawn with it, the rasterizer only when a glyph really has to be rendered.
    m_fontChanged = true;
    m_cacheFontStale = true;
}

void CMarkupTextRenderer::SetSize(int size)
{
    MakeFont(size, m_state.weight, m_state.face, 0, 0);
}

void CMarkupTextRenderer::SetColour(COLORREF colour)
{
    m_state.colour = colour;
    m_drawColour = colour;
}

void CMarkupTextRenderer::GetState(TextState& state) const
{
    state = m_state;
}

void CMarkupTextRenderer::ApplyState(const TextState& state)
{
    // MakeFont compares with the current state, so it has to run before m_state is overwritten;
    // otherwise it would see no change and leave the narrow advance and the font flags stale.
    MakeFont(
        state.size, state.weight, platform::GbkFromField(state.face, sizeof state.face), state.italic, state.underline);
    SetColour(state.colour);
    const TextState made = m_state;
    m_state = state;
    // The font keeps what MakeFont made of it: a size past 300 stays clamped.
    m_state.size = made.size;
    m_state.wideAdvance = made.wideAdvance;
    std::memcpy(m_state.face, made.face, sizeof made.face);
}

void CMarkupTextRenderer::RestoreState(const TextState& state)
{
    ApplyState(state);
}

void CMarkupTextRenderer::SetGlyphCacheEnabled(bool enabled)
{
    m_cacheEnabled = enabled;
    if (!enabled)
        m_cache.Clear();
}

void CMarkupTextRenderer::Render(DWORD* pixels, int width, int height, int x, int y, std::string_view text)
{
    if (!m_buffer || pixels == nullptr || width <= 0 || height <= 0)
        return;
    m_measuring = false;
    Layout(pixels, width, height, x, y, text);
}

void CMarkupTextRenderer::Render(PixelSurface& target, int x, int y, std::string_view text)
{
    Render(target.Pixels(), target.Width(), target.Height(), x, y, text);
}

void CMarkupTextRenderer::Measure(int x, int y, std::string_view text, int& width, int& height)
{
    // No pixels are needed: PlaceGlyph draws nothing while this flag is set, and NewLine moves
    // straight down instead of rewinding for a drawing pass.
    m_measuring = true;
    Layout(nullptr, kMeasureWidth, kMeasureHeight, x, y, text);
    m_measuring = false;
    width = static_cast<int>(std::clamp<std::int64_t>(m_widest, INT32_MIN, INT32_MAX));
    height = static_cast<int>(std::clamp<std::int64_t>(m_finalBaseline, INT32_MIN, INT32_MAX));
}

void CMarkupTextRenderer::Layout(
    DWORD* pixels, std::int64_t width, std::int64_t height, int x, int y, std::string_view text)
{
    text = text.substr(0, std::min(text.size(), text.find('\0')));
    m_widest = 0;
    m_finalBaseline = 0;
    // MakeFont clamps to this very size, so a font asked for at 300 or more lays out nothing and
    // measures 0 by 0.
    if (m_state.size >= kMaxSize)
        return;
    // Closing tags go back to this snapshot, not to the value before the matching opening tag.
    m_saved = m_state;
    m_remembered = m_state.colour;
    m_drawColour = m_state.colour;
    if (height < std::int64_t { m_state.size } + y)
        return;

    m_pixels = pixels;
    m_width = width;
    m_height = height;
    // The left margin moves the first line only when it lies to the right of x; later lines start
    // at the margin itself.
    m_pen = m_state.leftMargin > 0 && m_state.leftMargin > x ? m_state.leftMargin : x;
    m_lineTop = y;
    // The height starts at 1 and grows as PlaceGlyph meets larger characters.
    m_lineHeight = 1;
    m_baseline = std::int64_t { y } + 1;
    m_read = 0;
    m_lineStartRead = 0;
    m_lineStartPen = m_pen;
    m_lineStartState = m_state;
    m_lineStartRemembered = m_remembered;
    m_drawing = false;
    m_wrapPending = false;

    while (m_read < text.size()) {
        if (text[m_read] == '<') {
            const std::size_t close = FindTagClose(text, m_read);
            if (close != std::string_view::npos) {
                const MarkupTag tag = ReadMarkupTag(text.substr(m_read + 1, close - m_read - 1));
                if (tag.kind != MarkupTag::Kind::NotATag) {
                    ApplyTag(tag);
                    // Must come before NewLine, which either rewinds m_read or records it as the
                    // start of the next line.
                    m_read = close + 1;
                    const bool endsText = m_read >= text.size();
                    // A break item has put the pen at the right edge, which is caught here. The
                    // second test covers text that ends in a tag: without it the last line would
                    // be measured but not drawn.
                    if (m_pen >= m_width - m_state.rightMargin || (!m_measuring && !m_drawing && endsText))
                        NewLine();
                    continue;
                }
            }
        }

        // When the '<' opened no tag, control falls through to here and it is placed like any
        // other character.
        const std::size_t length = IsLeadByte(text[m_read]) ? 2 : 1;
        if (m_read + length > text.size()) {
            // A lead byte with nothing after it draws nothing and ends the
            // text; a line still being measured is drawn first.
            if (!m_measuring && !m_drawing) {
                NewLine();
                continue;
            }
            break;
        }
        const std::int64_t advance = length == 2 ? m_state.size : m_narrowAdvance;
        const std::int64_t pitch = length == 2 ? 2 * std::int64_t { m_state.pitch } : m_state.pitch;
        // On a surface 100 wide with size 16 and no pitch or margin, twelve narrow characters
        // reach 96; the thirteenth would need 104 and wraps.
        if (m_pen + pitch + advance > m_width - m_state.rightMargin) {
            bool goOn = false;
            // With a line top of 0, line height 16, row space 2 and size 16, the surface must be
            // at least 34 high for another line.
            const bool nextLineFits
                = m_height >= std::int64_t { m_state.rowSpace } + m_lineHeight + m_lineTop + m_state.size;
            // A second wrap at the same character with nothing placed since
            // means it fits on no line: wrapping again would never end.
            const bool wrappedHereBefore = m_wrapPending && m_wrapRead == m_read;
            // In the measuring pass NewLine only rewinds, so no room below is asked for; once the
            // line is drawn, the next one has to fit. The wrap position is noted just for real
            // moves to a new line, since the rewind reads the same character again by design.
            if (m_state.wrap && (m_measuring || !m_drawing || nextLineFits) && !wrappedHereBefore) {
                if (m_measuring || m_drawing) {
                    m_wrapPending = true;
                    m_wrapRead = m_read;
                }
                NewLine();
                goOn = m_width >= m_pen + advance;
            }
            // The text stops here for good: what is left is not laid out, and the state from
            // before the text comes back.
            if (!goOn) {
                m_finalBaseline = m_baseline;
                RestoreState(m_saved);
                return;
            }
            continue;
        }
        // Pitch goes between characters, not before the first. With size 16 and pitch 2, "ab" puts
        // a at 0 to 8 and b at 10 to 18.
        if (m_pen != m_lineStartPen)
            m_pen += pitch;
        PlaceGlyph(text.substr(m_read, length), advance, pitch);
        m_widest = std::max(m_widest, m_pen + m_state.rightMargin);
        m_read += length;
        // The text ended in the measuring pass, so this rewinds and the loop goes on with the
        // drawing pass.
        if (m_read >= text.size() && !m_measuring && !m_drawing)
            NewLine();
    }
    m_finalBaseline = m_baseline;
}

void CMarkupTextRenderer::NewLine()
{
    if (!m_measuring && !m_drawing) {
        // The line is measured: draw it now, from its start again.
        m_drawing = true;
        // Line top, height and baseline are left alone: they are what the measuring pass was for,
        // and the drawing pass places its glyphs by them.
        m_read = m_lineStartRead;
        m_pen = m_lineStartPen;
        RestoreState(m_lineStartState);
        m_remembered = m_lineStartRemembered;
        return;
    }
    // A line at top 0 with height 20 and row space 4 puts the next top at 24; when rendering at
    // size 16 its baseline starts at 40.
    m_lineTop += std::int64_t { m_state.rowSpace } + m_lineHeight;
    m_lineHeight = m_measuring ? 1 : m_state.size;
    m_baseline = m_lineTop + m_lineHeight;
    m_pen = m_state.leftMargin;
    m_lineStartPen = m_pen;
    m_lineStartRead = m_read;
    // Tags still in force carry over to the new line, and the snapshot lets its drawing pass begin
    // with the same ones.
    m_lineStartState = m_state;
    m_lineStartRemembered = m_remembered;
    m_drawing = false;
}

void CMarkupTextRenderer::ApplyTag(const MarkupTag& tag)
{
    switch (tag.kind) {
    case MarkupTag::Kind::Script:
        // Kept once: a line is read twice (measured, then drawn).
        if (!m_drawing) {
            m_scriptItems.push_back(tag.body);
            if (m_scriptItems.size() > kScriptItemLimit)
                m_scriptItems.pop_front();
        }
        break;
    case MarkupTag::Kind::Items:
        for (const TagItem& item : tag.items)
            ApplyItem(item);
        break;
    case MarkupTag::Kind::Comment:
    case MarkupTag::Kind::NotATag:
        break;
    }
}

void CMarkupTextRenderer::ApplyItem(const TagItem& item)
{
    TextState& s = m_state;
    switch (item.kind) {
    case TagItemKind::Colour:
    case TagItemKind::Rgb:
        // One colour is remembered, not a stack: after c=1 and then c=2, the first closing tag
        // gives 1 and a second one gives 1 again.
        m_remembered = s.colour;
        SetColour(item.colour);
        break;
    case TagItemKind::EndColour:
        SetColour(m_remembered);
        break;
    case TagItemKind::Size:
        SetSize(item.number);
        break;
    case TagItemKind::EndSize:
        SetSize(m_saved.size);
        break;
    case TagItemKind::FontName:
        MakeFont(s.size, s.weight, WithoutEnclosingQuotes(item.value), 0, 0);
        break;
    case TagItemKind::EndFontName:
        MakeFont(s.size, s.weight, std::string(m_saved.face), 0, 0);
        break;
    case TagItemKind::Bold:
        // "bold" alone means weight 700, while "bold=500" sets 500. Like the size and face items,
        // this turns italic and underline off; the underline and italic items keep each other's
        // setting.
        MakeFont(s.size, item.value.empty() ? kBoldWeight : item.number, std::string(s.face), 0, 0);
        break;
    case TagItemKind::EndBold:
        MakeFont(s.size, m_saved.weight, std::string(s.face), 0, 0);
        break;
    case TagItemKind::Underline:
    case TagItemKind::EndUnderline:
        MakeFont(s.size, s.weight, std::string(s.face), s.italic, item.kind == TagItemKind::Underline);
        break;
    case TagItemKind::Italic:
    case TagItemKind::EndItalic:
        MakeFont(s.size, s.weight, std::string(s.face), item.kind == TagItemKind::Italic, s.underline);
        break;
    case TagItemKind::RowSpace:
        s.rowSpace = item.number;
        break;
    case TagItemKind::EndRowSpace:
        s.rowSpace = m_saved.rowSpace;
        break;
    case TagItemKind::Pitch:
        s.pitch = item.number;
        break;
    case TagItemKind::EndPitch:
        s.pitch = m_saved.pitch;
        break;
    case TagItemKind::RightMargin:
        s.rightMargin = item.number;
        break;
    case TagItemKind::EndRightMargin:
        s.rightMargin = m_saved.rightMargin;
        break;
    case TagItemKind::LeftMargin:
        s.leftMargin = item.number;
        // The line's start only moves right, and the drawing pass begins from the moved start. A
        // smaller margin takes effect on the next line.
        if (m_lineStartPen < item.number) {
            // Nothing placed on the line yet: the pen moves with its start.
            if (m_pen == m_lineStartPen)
                m_pen = item.number;
            m_lineStartPen = item.number;
        }
        break;
    case TagItemKind::EndLeftMargin:
        s.leftMargin = m_saved.leftMargin;
        break;
    case TagItemKind::Break:
        // The pen at the right edge makes Layout call NewLine once the tag is applied.
        m_pen = m_width - s.rightMargin;
        break;
    }
}

void CMarkupTextRenderer::PlaceGlyph(std::string_view character, std::int64_t advance, std::int64_t pitch)
{
    // A negative right margin lets characters run past the surface. With 5 pixels left, a cell of
    // 8 is cut to 5; with none left it is skipped, and the pen stays.
    const std::int64_t columns = std::min(advance, m_width - m_pen);
    if (columns <= 0)
        return;
    // Something takes up room on this line, so a later wrap is a new one and not a repeat.
    m_wrapPending = false;
    // Sizes 16 and 24 on one line give it height 24, and the smaller characters then start 8
    // pixels lower to share the baseline.
    if (m_state.size > m_lineHeight) {
        m_lineHeight = m_state.size;
        m_baseline = m_lineTop + m_state.size;
    }
    const std::int64_t top = m_baseline - m_state.size;
    // Characters left of the margin or starting above the surface take up room but are not drawn.
    if (m_pen < m_state.leftMargin || top < 0) {
        m_pen += columns + pitch;
        return;
    }
    // DrawGlyph takes its x from m_pen, so the pen moves on afterwards.
    if (m_drawing && !m_measuring)
        DrawGlyph(character, static_cast<int>(advance), static_cast<int>(columns), top);
    m_pen += columns;
}

bool CMarkupTextRenderer::SelectGlyphFont()
{
    if (!m_fontChanged)
        return m_fontReady;
    // Cleared before the attempt, so a font that cannot be had is tried and logged once per
    // change, not for each glyph.
    m_fontChanged = false;
    const GlyphFont font { m_state.face, m_state.size, m_state.weight, m_state.italic != 0, m_state.underline != 0 };
    m_fontReady = m_rasterizer->SelectFont(font);
    if (!m_fontReady)
        WriteGameLog("%s", kFontFailure);
    return m_fontReady;
}

void CMarkupTextRenderer::DrawGlyph(std::string_view character, int cellAdvance, int columns, std::int64_t top)
{
    const int rows = m_state.size;
    const auto renderInto = [&](GlyphBuffer& buffer) {
        if (SelectGlyphFont())
            m_rasterizer->RenderGlyph(character, cellAdvance, buffer);
        return buffer.View(cellAdvance, rows);
    };
    if (!m_cacheEnabled) {
        BlendGlyph(m_pixels, m_width, m_height, m_pen, top, renderInto(*m_buffer), columns, rows, m_drawColour);
        // The view points into the buffer, so clearing has to wait until the glyph is blended.
        m_buffer->Clear();
        return;
    }
    if (m_cacheFontStale || m_cacheGeneration != m_cache.Generation()) {
        m_cacheFontStale = false;
        const GlyphFont font { m_state.face, m_state.size, m_state.weight, m_state.italic != 0,
            m_state.underline != 0 };
        // FontId may itself empty the cache and start a new generation, so the generation is read
        // after it.
        m_cacheFontId = m_cache.FontId(font);
        m_cacheGeneration = m_cache.Generation();
    }
    // Bytes B0 A1 give 0xB0A1 and a plain A gives 0x41. Lead bytes start at 0x81, so double-byte
    // codes cannot meet single-byte ones.
    const unsigned code = character.size() == 2
        ? static_cast<unsigned char>(character[0]) << 8 | static_cast<unsigned char>(character[1])
        : static_cast<unsigned char>(character[0]);
    const GlyphCache::Glyph* glyph = m_cache.Find(m_cacheFontId, code);
    if (glyph == nullptr) {
        // Store copies the coverage, so the buffer can be cleared at once. Colour is no part of
        // the key: it is applied when blending, and one kept glyph serves all colours.
        glyph = &m_cache.Store(m_cacheFontId, code, renderInto(*m_buffer));
        m_buffer->Clear();
    }
    BlendGlyph(m_pixels, m_width, m_height, m_pen, top, glyph->View(), columns, rows, m_drawColour);
}
