/*
 * Keeps a growing, read-only text in a QTextDocument and edits it through cursors of its own. A
 * RichTextFormat becomes a QTextCharFormat on the way in and is rebuilt from it by Runs().
 * AppendText inserts at the end and, with detection on, passes the new range to MarkAddresses,
 * which turns addresses into anchors; the mouse handlers later find those through CharacterAt and
 * LinkRangeAt. Positions are document character positions, so RemoveOldestLines and ClearText make
 * earlier ones stale. Line serials outlast a removal from the top, since m_removedLines makes up
 * for the lines gone.
 */
#include "platform/ui/RichTextView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <array>

namespace platform::ui {

namespace {

// The face and height as asked for travel with the characters under these properties, so
// FromCharFormat need not recover them from Qt's family list and point size.
constexpr int kFaceProperty = QTextFormat::UserProperty + 1;
constexpr int kTwipsProperty = QTextFormat::UserProperty + 2;
constexpr COLORREF kAddressColor = RGB(0, 0, 255);

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Line ends of every convention become the document's own.
QString ToDocumentText(std::string_view gbk)
{
    QString text = ToQString(gbk);
    // Pairs go first: were a lone "\r" replaced before them, "a\r\nb" would end two lines instead
    // of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

std::string FromDocumentText(QString text)
{
    // Qt's selected text has U+2029 between paragraphs and U+2028 for a break within one; both
    // leave as "\r\n".
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return FromQString(text);
}

// Where an address begins: the schemes and the bare host prefix that the
// system's detection knows, compared without regard to case.
constexpr std::array<std::string_view, 8> kAddressPrefixes
    = { "http://", "https://", "ftp://", "file://", "mailto:", "news:", "telnet:", "www." };

// The prefixes are written in lower case, so folding the text's side is enough. A prefix that
// would run past the end of the text does not match.
bool StartsWithNoCase(const QString& text, qsizetype at, std::string_view prefix)
{
    if (at + static_cast<qsizetype>(prefix.size()) > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (text[at + static_cast<qsizetype>(i)].toLower() != QChar(prefix[i]))
            return false;
    return true;
}

bool IsAddressCharacter(QChar c)
{
    // An address ends at a blank, at a character outside ASCII and at the
    // marks that enclose addresses in text.
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
        return false;
    return c != '<' && c != '>' && c != '"';
}

bool IsWordCharacter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

} // namespace

RichTextView::RichTextView(QWidget* parent)
    : QTextEdit(parent)
{
    // This stops the user's edits; insertions and removals through QTextCursor still work.
    setReadOnly(true);
    setAcceptRichText(false);
    // A chat text only grows: an undo history would grow with it for nothing.
    document()->setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events come only while a button is held, and the pointer would not
    // change over a link.
    viewport()->setMouseTracking(true);
    SetDefaultFormat(RichTextFormat {});
}

RichTextView::~RichTextView() = default;

QTextCharFormat RichTextView::ToCharFormat(const RichTextFormat& format)
{
    QTextCharFormat chars;
    const QString face = ToQString(format.face);
    InstallFontSubstitutes();
    chars.setFontFamilies(QStringList { face });
    // A twip is a twentieth of a point, so 180 gives 9 points. The clamp to 20..32760 keeps the
    // size between 1 and 1638 points, and the clamped value is the one stored.
    const int twips = std::clamp(format.heightTwips, kMinHeightTwips, kMaxHeightTwips);
    chars.setFontPointSize(twips / 20.0);
    chars.setForeground(ToQColor(format.color));
    chars.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    chars.setFontItalic(format.italic);
    chars.setFontUnderline(format.underline);
    // The anchor carries no address; a click reports the link's visible text instead.
    chars.setAnchor(format.link);
    chars.setProperty(kFaceProperty, face);
    chars.setProperty(kTwipsProperty, twips);
    return chars;
}

RichTextFormat RichTextView::FromCharFormat(const QTextCharFormat& chars)
{
    RichTextFormat format;
    format.face = FromQString(chars.property(kFaceProperty).toString());
    format.heightTwips = chars.property(kTwipsProperty).toInt();
    const QColor color = chars.foreground().color();
    format.color
        = RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()), static_cast<BYTE>(color.blue()));
    format.bold = chars.fontWeight() >= QFont::Bold;
    format.italic = chars.fontItalic();
    format.underline = chars.fontUnderline();
    format.link = chars.isAnchor();
    return format;
}

void RichTextView::SetDefaultFormat(const RichTextFormat& format)
{
    m_defaultFormat = format;
    // Goes through ToCharFormat so that the widget's font gets the same clamping and face handling
    // as appended text.
    const QFont font = ToCharFormat(format).font();
    setFont(font);
    document()->setDefaultFont(font);
}

int RichTextView::AppendText(std::string_view gbk, const RichTextFormat& format)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const int start = cursor.position();
    cursor.insertText(ToDocumentText(gbk), ToCharFormat(format));
    if (m_autoUrlDetect)
        MarkAddresses(start, cursor.position());
    return start;
}

void RichTextView::MarkAddresses(int start, int end)
{
    QTextCursor range(document());
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    // The selected text has one character per document position, with separators for line ends, so
    // index i here is document position start + i. A separator lies outside ASCII and thus also
    // ends an address.
    const QString text = range.selectedText();
    qsizetype at = 0;
    while (at < text.size()) {
        const bool boundary = at == 0 || !IsWordCharacter(text[at - 1]);
        const auto prefix = std::find_if(kAddressPrefixes.begin(), kAddressPrefixes.end(),
            [&](std::string_view p) { return StartsWithNoCase(text, at, p); });
        if (!boundary || prefix == kAddressPrefixes.end()) {
            ++at;
            continue;
        }
        qsizetype stop = at + static_cast<qsizetype>(prefix->size());
        while (stop < text.size() && IsAddressCharacter(text[stop]))
            ++stop;
        // A bare prefix with nothing after it stays plain text.
        if (stop > at + static_cast<qsizetype>(prefix->size())) {
            QTextCursor address(document());
            address.setPosition(start + static_cast<int>(at));
            address.setPosition(start + static_cast<int>(stop), QTextCursor::KeepAnchor);
            QTextCharFormat look;
            look.setAnchor(true);
            look.setFontUnderline(true);
            look.setForeground(ToQColor(kAddressColor));
            // Merging sets just these three properties, so the face, height, bold and italic of
            // the appended text remain.
            address.mergeCharFormat(look);
        }
        at = stop;
    }
}

void RichTextView::AppendPicture(const QImage& picture, const std::string& key)
{
    // The size is taken before the insertion, so new keys are numbered from 0 and a known key
    // keeps its number: a, b, a give picture0, picture1, picture0.
    const auto entry = m_pictureNames.try_emplace(key, static_cast<int>(m_pictureNames.size())).first;
    const QString name = QStringLiteral("picture%1").arg(entry->second);
    // Registered on each call under the key's name, so a different picture under a known key
    // replaces the earlier one.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), QVariant(picture));
    QTextImageFormat image;
    image.setName(name);
    image.setWidth(picture.width());
    image.setHeight(picture.height());
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertImage(image);
}

void RichTextView::ClearText()
{
    document()->clear();
    // Line serials start again from 0. The picture names may stay, because AppendPicture registers
    // its resource anew each time.
    m_removedLines = 0;
}

int RichTextView::LineCount() const
{
    // Counts paragraphs, not wrapped rows on the screen. An empty document still has one, so the
    // subtraction in EndLineSerial cannot go below 0.
    return document()->blockCount();
}

std::uint64_t RichTextView::EndLineSerial() const
{
    return m_removedLines + static_cast<std::uint64_t>(LineCount() - 1);
}

int RichTextView::RemoveOldestLines(int keepLines)
{
    // At least one line is kept, because the removal needs a following line to stop at. With 5
    // lines and keepLines 3, remove is 2: the selection runs from 0 to the start of block 2 and
    // takes the ends of both removed lines with it.
    const int remove = LineCount() - std::max(keepLines, 1);
    if (remove <= 0)
        return 0;
    QTextCursor cursor(document());
    cursor.setPosition(0);
    cursor.setPosition(document()->findBlockByNumber(remove).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_removedLines += static_cast<std::uint64_t>(remove);
    return remove;
}

int RichTextView::EndPosition() const
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    return cursor.position();
}

std::string RichTextView::TextRange(int start, int end) const
{
    QTextCursor cursor(document());
    // Qt refuses a position outside the document and leaves the cursor where it was, hence the
    // clamps. A start behind the end selects the same text as the two swapped.
    cursor.setPosition(std::clamp(start, 0, EndPosition()));
    cursor.setPosition(std::clamp(end, 0, EndPosition()), QTextCursor::KeepAnchor);
    return FromDocumentText(cursor.selectedText());
}

std::string RichTextView::PlainText() const
{
    return TextRange(0, EndPosition());
}

std::vector<RichTextRun> RichTextView::Runs() const
{
    std::vector<RichTextRun> runs;
    int line = 0;
    // An empty line yields no run but still advances the line number.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++line) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            RichTextRun run;
            run.line = line;
            run.position = fragment.position();
            run.format = FromCharFormat(fragment.charFormat());
            run.picture = fragment.charFormat().isImageFormat();
            if (!run.picture)
                run.text = FromDocumentText(fragment.text());
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

bool RichTextView::LinkRangeAt(int position, int& start, int& end) const
{
    // The search stays within one paragraph, so a link does not extend over a line end. On failure
    // start and end are left untouched.
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return false;
    std::vector<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.push_back(it.fragment());
    const auto hit = std::find_if(fragments.begin(), fragments.end(), [position](const QTextFragment& f) {
        return f.position() <= position && position < f.position() + f.length();
    });
    if (hit == fragments.end() || !hit->charFormat().isAnchor())
        return false;
    // The link is every neighbouring character that is a link too.
    auto first = hit;
    // A change of look splits a link into several fragments. Anchors at [10, 15) and [15, 18) are
    // reported as 10 to 18 for a hit on either; two links that touch therefore count as one.
    while (first != fragments.begin() && std::prev(first)->charFormat().isAnchor())
        --first;
    auto last = hit;
    while (std::next(last) != fragments.end() && std::next(last)->charFormat().isAnchor())
        ++last;
    start = first->position();
    end = last->position() + last->length();
    return true;
}

int RichTextView::CharacterAt(QPoint viewportPoint) const
{
    // The layout works in document coordinates, so the scrolled distance is added. An exact hit
    // gives -1 beside or below the text, where a fuzzy one would name the nearest character.
    const QPointF documentPoint(
        viewportPoint.x() + horizontalScrollBar()->value(), viewportPoint.y() + verticalScrollBar()->value());
    return document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
}

QRect RichTextView::CharacterRect(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    const QRect here = cursorRect(cursor);
    cursor.setPosition(std::min(position + 1, EndPosition()));
    const QRect next = cursorRect(cursor);
    // The width is the distance to the next cursor place. After the last character of a row that
    // place is on another row or the same spot, and 1 is used.
    const int width = next.top() == here.top() && next.left() > here.left() ? next.left() - here.left() : 1;
    return QRect(here.left(), here.top(), width, here.height());
}

void RichTextView::ScrollToEnd()
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Moving the widget's own cursor also drops the user's selection.
    setTextCursor(cursor);
    ensureCursorVisible();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void RichTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_onLinkClick) {
        int start = 0;
        int end = 0;
        const int position = CharacterAt(event->position().toPoint());
        if (position >= 0 && LinkRangeAt(position, start, end)) {
            event->accept();
            // The base class does not see this press, so no selection starts on a link. Without a
            // handler, links are pressed like ordinary text.
            m_onLinkClick(TextRange(start, end), start, end);
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void RichTextView::mouseMoveEvent(QMouseEvent* event)
{
    int start = 0;
    int end = 0;
    const int position = CharacterAt(event->position().toPoint());
    const bool overLink = position >= 0 && LinkRangeAt(position, start, end);
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    // Still passed on, so that dragging out a selection keeps working.
    QTextEdit::mouseMoveEvent(event);
}

} // namespace platform::ui
