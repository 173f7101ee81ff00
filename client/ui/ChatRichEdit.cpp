/*
 * Appends chat mark-up to a rich text view and remembers where its links lead. AppendMarkup cuts
 * the text into pieces; AppendSegment gives each a fresh format, lets ParseTag change it and
 * appends the piece's text. A piece shown as a link is also entered in m_links under its visible
 * text, where GetLinkTarget finds it after a click. Once all pieces are in, old lines and the
 * links that went with them are dropped.
 */
#include "client/ui/ChatRichEdit.h"

#include "client/ui/ChatMarkup.h"
#include "client/ui/FaceBitmap.h"
#include "platform/base/GbkText.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WindowStyles.h"

#include <algorithm>
#include <cstdlib>

namespace {

using chat_markup::FindKey;
using chat_markup::ValueAt;

constexpr std::size_t kFaceDigits = 3;

// A decimal number as the C library reads one: leading blanks, a sign, the
// digits up to the first other character; held within int's range.
int ReadDecimal(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    long long value = 0;
    // The cap at 2^31 after each digit keeps the product far inside 64 bits however long the
    // number is. It is one above the largest int so that -2147483648 can still be reached; without
    // the minus the clamp below gives 2147483647.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<long long>(value * 10 + (text[at] - '0'), 1LL << 31);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

int EnsureRichEdit20()
{
    return 1;
}

CChatRichEdit::CChatRichEdit(QWidget* parent)
    : platform::ui::RichTextView(parent)
{
}

void CChatRichEdit::SetAutoUrlDetect(BOOL on)
{
    RichTextView::SetAutoUrlDetect(on != FALSE);
}

BOOL CChatRichEdit::Create(DWORD style, const RECT& rect, QWidget* parent, int controlId)
{
    if (!EnsureRichEdit20())
        return FALSE;
    // QWidget::setParent hides the widget, so the visibility has to be set after it.
    setParent(parent);
    // RECT holds edges, while Qt wants a width and a height.
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    setObjectName(QString::number(controlId));
    setVisible((style & platform::ui::WS_VISIBLE) != 0);
    return TRUE;
}

void CChatRichEdit::SetDefaultFont()
{
    platform::ui::RichTextFormat format;
    format.face = "宋体";
    // A twip is 1/1440 inch, so at 96 dots per inch one pixel makes 15 twips. Multiplying first
    // keeps the integer division from losing the fraction early.
    format.heightTwips = kDefaultFontPixels * 1440 / platform::ui::ScreenDpiY();
    SetDefaultFormat(format);
}

void CChatRichEdit::AppendMarkup(std::string_view markup)
{
    for (std::string_view piece : chat_markup::CutPieces(markup))
        AppendSegment(piece);
    // Trimming waits for the whole message and comes before the scroll, which then goes to the end
    // of what is left.
    BoundText();
    ScrollToEnd();
}

void CChatRichEdit::AppendSegment(std::string_view piece)
{
    ChatFormatRecord record;
    record.format = DefaultFormat();
    record.format.bold = record.format.italic = record.format.underline = record.format.link = false;
    const chat_markup::Piece parts = chat_markup::SplitPiece(piece);
    // A tag without text still has to be parsed, because a face is inserted by ParseTag itself;
    // the return for empty text comes only after it.
    if (!parts.tag.empty())
        ParseTag(parts.tag, record);
    if (parts.text.empty())
        return;
    AppendText(parts.text, record.format);
    // The text must already be appended, since RememberLink takes the serial of the line where it
    // ends.
    if (record.format.link)
        RememberLink(parts.text, record);
}

// Each tag starts over: a key it lacks gets its default here, and nothing carries on from the tag
// before.
void CChatRichEdit::ParseTag(std::string_view tag, ChatFormatRecord& record)
{
    platform::ui::RichTextFormat& format = record.format;
    std::size_t at = FindKey(tag, "s=");
    // The rest of the tag may be passed whole, because ReadDecimal stops at the comma or '>' after
    // the digits.
    format.heightTwips
        = at == std::string_view::npos ? kDefaultHeightTwips : std::min(ReadDecimal(tag.substr(at)), m_maxSize);
    at = FindKey(tag, "c=");
    // Only the 24 colour bits are kept, so -1 becomes 0xFFFFFF, white.
    format.color = at == std::string_view::npos ? 0 : static_cast<COLORREF>(ReadDecimal(tag.substr(at))) & 0xFFFFFF;
    at = FindKey(tag, "f=");
    format.face = at == std::string_view::npos
        ? std::string("宋体")
        : platform::GbkTruncate(ValueAt(tag, at), ChatFormatRecord::kMaxFaceBytes);
    at = FindKey(tag, "l=");
    record.linkTarget = at == std::string_view::npos
        ? std::string()
        : platform::GbkTruncate(ValueAt(tag, at), ChatFormatRecord::kMaxTargetBytes);
    format.bold = format.italic = format.underline = format.link = false;
    record.nSigned = 0;
    at = FindKey(tag, "e=");
    if (at != std::string_view::npos) {
        // Letters add up in any order, so "e=ub" gives underlined and bold. While links are
        // disabled, 'l' has no effect and the text is not remembered as a link.
        for (char letter : ValueAt(tag, at)) {
            switch (letter) {
            case 'u':
                format.underline = true;
                break;
            case 'b':
                format.bold = true;
                break;
            case 'i':
                format.italic = true;
                break;
            case 'l':
                format.link = m_linksEnabled != FALSE;
                break;
            case 'p':
                record.nSigned = 1;
                break;
            default:
                break;
            }
        }
    }
    at = FindKey(tag, "z=");
    if (at != std::string_view::npos) {
        // Up to three digits, those that are there before the tag ends.
        std::size_t digits = 0;
        // "z=0123" reads 012 and inserts face 12. The picture goes in during parsing and so stands
        // before the piece's text.
        while (digits < kFaceDigits && at + digits < tag.size() && tag[at + digits] >= '0' && tag[at + digits] <= '9')
            ++digits;
        if (digits > 0)
            InsertFace(ReadDecimal(tag.substr(at, digits)));
    }
}

void CChatRichEdit::RememberLink(std::string_view shownText, const ChatFormatRecord& record)
{
    // A click reports the link's text within one line: each line of the
    // text is a key of its own.
    const std::uint64_t line = EndLineSerial();
    std::size_t start = 0;
    // For "ab", CR, LF, "cd" the keys are "ab" and "cd"; the empty stretch between CR and LF is
    // passed over. A text shown again replaces its earlier entry.
    while (start <= shownText.size()) {
        std::size_t end = shownText.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = shownText.size();
        if (end > start)
            m_links[std::string(shownText.substr(start, end - start))] = LinkEntry { record, line };
        start = end + 1;
    }
}

std::string CChatRichEdit::GetLinkTarget(const std::string& shownText, std::int32_t* isSigned) const
{
    const auto found = m_links.find(shownText);
    if (found == m_links.end())
        return std::string();
    // Written only when the link is found; for an unknown text the caller's value stays.
    if (isSigned != nullptr)
        *isSigned = found->second.record.nSigned;
    return found->second.record.linkTarget;
}

void CChatRichEdit::InsertFace(int number)
{
    const std::string path = FaceBitmapPath(m_faceDir, number);
    const QImage picture = LoadBitmapFile(path);
    // A picture that could not be loaded is a null image, and the face is then left out.
    if (!picture.isNull())
        AppendPicture(picture, path);
}

void CChatRichEdit::BoundText()
{
    if (LineCount() <= kMaxLines)
        return;
    RemoveOldestLines(kKeptLines);
    // A link whose last line went is no longer on the screen to be clicked.
    std::erase_if(m_links, [this](const auto& entry) { return entry.second.line < RemovedLines(); });
}
