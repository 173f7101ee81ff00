// The chat text of the chat pane: a read-only rich text that takes the chat
// mark-up (ChatMarkup.h), appends each piece in the look its tag gives,
// inserts face pictures and keeps, for each link's shown text, the target
// and whether it is opened signed. The text is bounded: past kMaxLines the
// oldest lines go, and the links that were only in them.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/ui/RichTextView.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The look of a piece, its link target and whether the link is signed.
struct ChatFormatRecord {
    static constexpr std::size_t kMaxFaceBytes = 31;
    static constexpr std::size_t kMaxTargetBytes = 255;

    platform::ui::RichTextFormat format;
    std::string linkTarget; // GBK, at most kMaxTargetBytes
    std::int32_t nSigned = 0; // 1: opened with the user's web signature
};

// The rich-edit library stands in Qt itself: always there.
int EnsureRichEdit20();

class CChatRichEdit : public platform::ui::RichTextView {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxSize = 2000; // twips
    static constexpr int kDefaultHeightTwips = 180;
    static constexpr int kDefaultFontPixels = 12;
    static constexpr int kMaxLines = 2000;
    static constexpr int kKeptLines = 1500; // what is left when the text grew past kMaxLines

    explicit CChatRichEdit(QWidget* parent = nullptr);

    virtual void SetAutoUrlDetect(BOOL on);
    // Places the control in its parent; FALSE when the rich-edit library is missing.
    virtual BOOL Create(DWORD style, const RECT& rect, QWidget* parent, int controlId);

    void SetMaxFontSize(int twips) { m_maxSize = twips; }
    int MaxFontSize() const { return m_maxSize; }
    void SetFaceDir(const std::string& folder) { m_faceDir = folder; }
    const std::string& FaceDir() const { return m_faceDir; }
    void SetLinksEnabled(BOOL enabled) { m_linksEnabled = enabled; }
    BOOL LinksEnabled() const { return m_linksEnabled; }
    // "宋体", 12 pixels high, regular.
    void SetDefaultFont();

    void AppendMarkup(std::string_view markup);
    // The target of the link with that shown text, and its signed flag;
    // empty (the flag untouched) when there is none.
    std::string GetLinkTarget(const std::string& shownText, std::int32_t* isSigned) const;
    std::size_t LinkCount() const { return m_links.size(); }
    // The face picture "<face folder><number>.bmp" at the end; nothing when
    // it is missing or does not load.
    void InsertFace(int number);

protected:
    void AppendSegment(std::string_view piece);
    // The look of a tag; a face it names is inserted at once.
    void ParseTag(std::string_view tag, ChatFormatRecord& record);

private:
    struct LinkEntry {
        ChatFormatRecord record;
        std::uint64_t line = 0; // the line (by serial) the link was last appended to
    };
    void RememberLink(std::string_view shownText, const ChatFormatRecord& record);
    void BoundText();

    int m_maxSize = kDefaultMaxSize;
    std::string m_faceDir;
    BOOL m_linksEnabled = TRUE;
    std::map<std::string, LinkEntry> m_links;
};
