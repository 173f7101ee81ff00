// The chat mark-up as the chat text shows it: the runs of the document
// (text, height, colour, face, effects), the pictures and the link map.
#include "client/ui/ChatRichEdit.h"

#include "client/ui/ChatMarkup.h"
#include "tests/support/GbkPrint.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using platform::ui::RichTextRun;
using testing_support::Gbk;

namespace {

// One bit for each effect, so a run's whole look is compared as a single number and an unexpected
// extra effect fails too.
constexpr int kBold = 1;
constexpr int kItalic = 2;
constexpr int kUnderline = 4;
constexpr int kLink = 8;

// For a picture the other fields are not compared. Heights are in twips, twenty to a point, so the
// default of 180 is 9 point.
struct ExpectedRun {
    const char* text; // nullptr: a picture
    int twips;
    COLORREF color;
    int effects = 0;
    const char* face = "宋体";
};

// One row of the table: the two settings made before the mark-up is appended, then the runs and
// links expected from it. Rows without links expect an empty link map.
struct MarkupCase {
    const char* name;
    const char* markup;
    int maxSize;
    bool linksEnabled;
    std::vector<ExpectedRun> runs;
    std::map<std::string, std::string> links; // shown text -> target
};

int EffectsOf(const RichTextRun& run)
{
    return (run.format.bold ? kBold : 0) | (run.format.italic ? kItalic : 0) | (run.format.underline ? kUnderline : 0)
        | (run.format.link ? kLink : 0);
}

// The folder holds 123.bmp and no other face, so any other number stands for a missing one. The
// folder is declared before the control and therefore outlives it.
class ChatRichEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Face 123 is there, as a 20 x 20 bitmap of one colour.
        QImage face(20, 20, QImage::Format_RGB32);
        face.fill(QColor(200, 40, 40));
        ASSERT_TRUE(face.save(QString::fromStdString(faces.File("123.bmp")), "BMP"));
        edit.SetDefaultFont();
        edit.SetFaceDir(faces.Path());
    }

    testing_support::TempDir faces;
    CChatRichEdit edit;
};

TEST_F(ChatRichEditTest, MarkupGivesTheRunsAndLinksOfTheTable)
{
    // The less obvious rows: 255 is pure red and 65280, or 0xFF00, pure green, since red is the
    // low byte. In "a.htm?s=5" the s= belongs to the address, so the height stays 180. Of z=12345
    // the digits 123 pick the face and 45 is dropped. A missing face leaves no gap, so x and y
    // join into one run. After <s=240,e=b> the tag <c=255> returns to 180 and no bold, because
    // nothing carries over between tags.
    const std::vector<MarkupCase> cases = {
        { "colour, then the empty tag", "<c=255>red<>plain", 300, false, { { "red", 180, 255 }, { "plain", 180, 0 } },
            {} },
        { "a size above the maximum is cut", "<s=999>big", 300, false, { { "big", 300, 0 } }, {} },
        { "a key after a blank counts", "<x s=200>a", 300, false, { { "a", 200, 0 } }, {} },
        { "a key after a letter does not", "<as=200>a", 300, false, { { "a", 180, 0 } }, {} },
        { "the first s= follows a question mark", "<l=a.htm?s=5,e=l>go", 300, true, { { "go", 180, 0, kLink } },
            { { "go", "a.htm?s=5" } } },
        { "no closing bracket: literal", "<abc", 300, false, { { "<abc", 180, 0 } }, {} },
        { "a tag without known keys", "a<b>c", 300, false, { { "ac", 180, 0 } }, {} },
        { "three digits of a face number", "x<z=12345>y", 300, false,
            { { "x", 180, 0 }, { nullptr, 0, 0 }, { "y", 180, 0 } }, {} },
        { "a missing face inserts nothing", "x<z=77>y", 300, false, { { "xy", 180, 0 } }, {} },
        { "two links of one text: the later wins", "<l=one,e=l>go<l=two,e=ul>go", 300, true,
            { { "go", 180, 0, kLink }, { "go", 180, 0, kLink | kUnderline } }, { { "go", "two" } } },
        { "links disabled", "<l=x.htm,e=l>go", 300, false, { { "go", 180, 0 } }, {} },
        { "effects and face", "<e=biu,f=黑体,c=65280>粗", 300, false,
            { { "粗", 180, 65280, kBold | kItalic | kUnderline, "黑体" } }, {} },
        { "text before the first tag keeps the default", "前<s=240>后", 300, false,
            { { "前", 180, 0 }, { "后", 240, 0 } }, {} },
        { "every tag starts from the defaults", "<s=240,e=b>a<c=255>b", 3000, false,
            { { "a", 240, 0, kBold }, { "b", 180, 255 } }, {} },
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh control for each row, since text and links would otherwise pile up from one row
        // to the next.
        CChatRichEdit one;
        one.SetDefaultFont();
        one.SetFaceDir(faces.Path());
        one.SetMaxFontSize(c.maxSize);
        one.SetLinksEnabled(c.linksEnabled);
        one.AppendMarkup(c.markup);
        const std::vector<RichTextRun> runs = one.Runs();
        // Has to stop the test on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            const ExpectedRun& want = c.runs[i];
            if (want.text == nullptr) {
                EXPECT_TRUE(runs[i].picture);
                continue;
            }
            EXPECT_FALSE(runs[i].picture);
            EXPECT_EQ(Gbk(runs[i].text), Gbk(want.text));
            EXPECT_EQ(runs[i].format.heightTwips, want.twips);
            EXPECT_EQ(runs[i].format.color, want.color);
            EXPECT_EQ(EffectsOf(runs[i]), want.effects);
            EXPECT_EQ(Gbk(runs[i].format.face), Gbk(want.face));
        }
        // Links are keyed by their shown text, so two links reading "go" count as one and the
        // later target remains.
        EXPECT_EQ(one.LinkCount(), c.links.size());
        for (const auto& [text, target] : c.links)
            EXPECT_EQ(one.GetLinkTarget(text, nullptr), target);
    }
}

// The letter p beside l in an e= value marks a link as signed; with l alone the flag is set to 0.
// Two line ends give three lines, the last of them empty.
TEST_F(ChatRichEditTest, SignedLinksAndTheLinkOfEachLine)
{
    edit.SetLinksEnabled(TRUE);
    edit.AppendMarkup("<l=http://a/b,e=lp>商城\r\n<l=http://c,e=l>规则\r\n");
    std::int32_t isSigned = -1;
    EXPECT_EQ(edit.GetLinkTarget("商城", &isSigned), "http://a/b");
    EXPECT_EQ(isSigned, 1);
    EXPECT_EQ(edit.GetLinkTarget("规则", &isSigned), "http://c");
    EXPECT_EQ(isSigned, 0);
    // A value that no successful lookup gives, so a write to the flag would be noticed.
    isSigned = 7;
    EXPECT_EQ(edit.GetLinkTarget("none", &isSigned), "");
    EXPECT_EQ(isSigned, 7) << "no entry leaves the flag alone";
    EXPECT_EQ(edit.LineCount(), 3);
}

TEST_F(ChatRichEditTest, ValuesAreCutWithoutSplittingACharacterAndNeverReadPastTheTag)
{
    edit.SetLinksEnabled(TRUE);
    // 30 ASCII bytes then a two-byte character: 32 bytes do not fit in 31.
    const std::string face(30, 'F');
    // 254 bytes followed by a two-byte character: the target too is cut back to whole characters,
    // so it ends after the last t and not in half of the next character.
    const std::string target(254, 't');
    edit.AppendMarkup("<f=" + face + "宋,l=" + target + "链,e=l>x");
    const std::vector<RichTextRun> runs = edit.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].format.face, face);
    EXPECT_EQ(edit.GetLinkTarget("x", nullptr), target);
    // A face number that the tag ends before: only the digits there count.
    edit.AppendMarkup("<z=");
    edit.AppendMarkup("<z=1");
    EXPECT_EQ(Gbk(edit.PlainText()), Gbk("x<z=<z=1"));
}

TEST_F(ChatRichEditTest, APlayersTextLosesItsLinksButKeepsFacesAndLooks)
{
    // An l= key goes together with its value up to the comma or bracket, while the comma stays:
    // "<e=p,l=x,s=200>" becomes "<e=,,s=200>". From an e= value just the letters l and p go. In
    // "<ll==x>" taking out "l=" alone would leave "<l=x>", a new link, so the value has to go with
    // it.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "<l=http://x,e=lp>go", "<,e=>go" }, { "<><z=12>", "<><z=12>" }, { "<c=255,e=bul>红", "<c=255,e=bu>红" },
        { "<e=p,l=x,s=200>a", "<e=,,s=200>a" }, { "a<ll==x>b", "a<l>b" }, // removing one key must not leave another
        { "<e=lpb> l= e=l text", "<e=b> l= e=l text" }, // text after the tag stays
        { "<abc l=x", "<abc l=x" }, // no tag: text
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gbk(chat_markup::RemoveLinks(c.in)), Gbk(c.out)) << c.in;

    // The cleaned text goes through the real parser with links switched on, to show that the
    // remaining "<,e=>" yields no link.
    edit.SetLinksEnabled(TRUE);
    edit.AppendMarkup(chat_markup::RemoveLinks("<l=http://x,e=lp>go"));
    ASSERT_EQ(edit.Runs().size(), 1u);
    EXPECT_FALSE(edit.Runs()[0].format.link);
    EXPECT_EQ(edit.LinkCount(), 0u);
}

// The chat text reads an e= value byte by byte, so the removal does too: a
// double-byte character whose trail byte is l or p loses that byte rather
// than leaving a link letter behind.
TEST_F(ChatRichEditTest, LinkLettersGoFromValuesWithDoubleByteCharactersByteByByte)
{
    // The letter b is written \x62 because a b straight after \xBB would be read as another hex
    // digit of that escape; l and p are no hex digits and end it. In "<f=\xBBl=x,e=u>" the l is a
    // trail byte but still starts an l= key, so "l=x" is removed and \xBB stays alone.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "<e=\xBBl>go", "<e=\xBB>go" }, // 3c 65 3d bb 6c 3e: the trail byte is the letter l
        { "<e=l\xBBp>go", "<e=\xBB>go" }, // the trail byte p
        { "<e=\xBBl\xBBp,s=200>go", "<e=\xBB\xBB,s=200>go" },
        { "<e=u链l>go", "<e=u链>go" }, // a character with no such byte stays whole
        { "<l=链接,e=\xBBl>go", "<,e=\xBB>go" },
        { "<f=宋体,e=\xBB\x62\xBBl>go", "<f=宋体,e=\xBB\x62\xBB>go" }, // other letters stay, trail bytes or not
        { "<f=\xBBl=x,e=u>go", "<f=\xBB,e=u>go" }, // "l=" across a character goes as any other
    };
    edit.SetLinksEnabled(TRUE);
    for (const auto& c : cases) {
        const std::string removed = chat_markup::RemoveLinks(c.in);
        // Printed through PrintToString because these inputs hold lone lead bytes, which are no
        // valid text.
        EXPECT_EQ(removed, c.out) << testing::PrintToString(std::string(c.in));
        // All cases go into the same control, so the link count is checked after each one to name
        // the case that first added a link.
        edit.AppendMarkup(removed);
        EXPECT_EQ(edit.LinkCount(), 0u) << testing::PrintToString(std::string(c.in));
    }
    for (const RichTextRun& run : edit.Runs())
        EXPECT_FALSE(run.format.link) << Gbk(run.text);
}

TEST_F(ChatRichEditTest, AddressesBecomeLinksOnlyWhileDetectionIsOn)
{
    edit.SetAutoUrlDetect(TRUE);
    edit.AppendMarkup("看 http://127.0.0.1/a.htm 和 www.example.com。\r\n");
    edit.SetAutoUrlDetect(FALSE);
    edit.AppendMarkup("http://off.example/\r\n");
    std::vector<std::string> links;
    for (const RichTextRun& run : edit.Runs())
        if (run.format.link)
            links.push_back(run.text);
    EXPECT_EQ(links, (std::vector<std::string> { "http://127.0.0.1/a.htm", "www.example.com" }));
    EXPECT_EQ(edit.LinkCount(), 0u) << "a detected address has no stored target";
}

TEST_F(ChatRichEditTest, AClickOnALinkReportsItsTextAndRange)
{
    // The control needs a size and a layout before CharacterRect can give a place to click.
    edit.resize(300, 200);
    edit.show();
    edit.SetLinksEnabled(TRUE);
    edit.AppendMarkup("点击<l=http://t,e=l>这里<>看\r\n");
    std::string clicked;
    int start = -1;
    int end = -1;
    edit.SetLinkClick([&](const std::string& text, int s, int e) {
        clicked = text;
        start = s;
        end = e;
    });
    // The shown text is 点击这里看, so position 3 is the second character of the link. Positions count
    // characters, not GBK bytes, and the end is exclusive: the link runs from 2 to 4.
    const QRect link = edit.CharacterRect(3);
    const QPoint at = link.center();
    QMouseEvent press(
        QEvent::MouseButtonPress, at, edit.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Mouse events of a scroll area arrive at its viewport, so they are sent there. The press
    // alone reports the link, with no release needed.
    QCoreApplication::sendEvent(edit.viewport(), &press);
    EXPECT_EQ(Gbk(clicked), Gbk("这里"));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);

    // Emptied so that the text of the first click cannot pass for a second report.
    clicked.clear();
    const QPoint plain = edit.CharacterRect(0).center();
    QMouseEvent other(QEvent::MouseButtonPress, plain, edit.viewport()->mapToGlobal(plain), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit.viewport(), &other);
    EXPECT_TRUE(clicked.empty()) << "plain text is no link";
}

TEST_F(ChatRichEditTest, AFloodOfLinesKeepsTheTextAndItsLinksBounded)
{
    edit.SetLinksEnabled(TRUE);
    // Each line has a link text of its own, so without trimming the map would grow to twice
    // kMaxLines entries.
    for (int i = 0; i < CChatRichEdit::kMaxLines * 2; ++i)
        edit.AppendMarkup("<l=http://x/" + std::to_string(i) + ",e=l>link" + std::to_string(i) + "<>\r\n");
    // One more than the limit is allowed because the final line end leaves an empty line behind
    // it.
    EXPECT_LE(edit.LineCount(), CChatRichEdit::kMaxLines + 1);
    EXPECT_LE(edit.LinkCount(), static_cast<std::size_t>(CChatRichEdit::kMaxLines));
    EXPECT_EQ(edit.GetLinkTarget("link0", nullptr), "") << "the oldest lines' links went with them";
    const int last = CChatRichEdit::kMaxLines * 2 - 1;
    // The newest link has to survive the trimming that removed link0.
    EXPECT_EQ(edit.GetLinkTarget("link" + std::to_string(last), nullptr), "http://x/" + std::to_string(last));
    // Every link still on the screen still has its target.
    for (const RichTextRun& run : edit.Runs()) {
        if (!run.format.link)
            continue;
        ASSERT_NE(edit.GetLinkTarget(run.text, nullptr), "") << run.text;
    }
}

} // namespace
