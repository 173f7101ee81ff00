// A read-only rich text in the manner of the system's rich edit control:
// text appended in runs of one look each (height in twips, colour, face,
// bold, italic, underline, link), pictures at the end, the view kept at the
// bottom, and a click on a link reported with the link's text and range.
// While automatic URL detection is on, addresses in appended text become
// links of their own. Text goes in and out as GBK.
#pragma once

#include "platform/base/Win32Types.h"

#include <QTextEdit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QTextCharFormat;

namespace platform::ui {

struct RichTextFormat {
    int heightTwips = 180;
    COLORREF color = 0; // 0x00BBGGRR
    std::string face = "宋体"; // GBK
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool link = false;

    bool operator==(const RichTextFormat&) const = default;
};

// One stretch of the text in one look, within one line.
struct RichTextRun {
    int line = 0; // the line of the text as it stands
    int position = 0; // the run's first character position
    std::string text; // GBK; empty for a picture
    RichTextFormat format;
    bool picture = false;
};

class RichTextView : public QTextEdit {
    Q_OBJECT
public:
    // The clicked link's text (GBK) and its character range [start, end).
    using LinkClick = std::function<void(const std::string& gbkText, int start, int end)>;

    static constexpr int kMinHeightTwips = 20;
    static constexpr int kMaxHeightTwips = 1638 * 20; // the system's largest point size

    explicit RichTextView(QWidget* parent = nullptr);
    ~RichTextView() override;

    // The look of text appended without one of its own; also the widget's font.
    void SetDefaultFormat(const RichTextFormat& format);
    const RichTextFormat& DefaultFormat() const { return m_defaultFormat; }

    // Appends text in that look ("\r\n", "\r" and "\n" end a line); returns
    // the position of its first character.
    int AppendText(std::string_view gbk, const RichTextFormat& format);
    // Appends a picture; pictures of one key share one copy.
    void AppendPicture(const QImage& picture, const std::string& key);
    // Empties the text.
    void ClearText();

    void SetAutoUrlDetect(bool on) { m_autoUrlDetect = on; }
    bool AutoUrlDetect() const { return m_autoUrlDetect; }
    void SetLinkClick(LinkClick onClick) { m_onLinkClick = std::move(onClick); }

    // Lines of the text as it stands, and how many were removed from its top.
    int LineCount() const;
    std::uint64_t RemovedLines() const { return m_removedLines; }
    // The line the next appended character goes to, counted from the first
    // line ever appended (removed ones included).
    std::uint64_t EndLineSerial() const;
    // Removes whole lines from the top until at most that many remain; how many went.
    int RemoveOldestLines(int keepLines);

    int EndPosition() const;
    // The text of [start, end), GBK; line ends come out as "\r\n".
    std::string TextRange(int start, int end) const;
    std::string PlainText() const;
    std::vector<RichTextRun> Runs() const;
    // The range of the link whose character is at that position; false when it is no link.
    bool LinkRangeAt(int position, int& start, int& end) const;
    // The character under a point of the viewport; -1 when there is none.
    int CharacterAt(QPoint viewportPoint) const;
    // Where the character at that position is drawn in the viewport.
    QRect CharacterRect(int position) const;

    // Shows the last line.
    void ScrollToEnd();

    // The look of a character format of this view, and the other way round.
    static RichTextFormat FromCharFormat(const QTextCharFormat& format);
    static QTextCharFormat ToCharFormat(const RichTextFormat& format);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void MarkAddresses(int start, int end);

    RichTextFormat m_defaultFormat;
    bool m_autoUrlDetect = false;
    LinkClick m_onLinkClick;
    std::uint64_t m_removedLines = 0;
    std::map<std::string, int> m_pictureNames; // one document resource per picture key
};

} // namespace platform::ui
