/*
 * Answers for a table description that holds no records, and builds the round line and pane sizes
 * that derived descriptions inherit. The texts and sizes are computed from virtual getters, so a
 * subclass that overrides the round, dealer or stake getters changes the line without restating
 * its format. The compact flag and the names come from the optional host, the width from the
 * primary screen, and each has a fallback when its source is absent.
 */
#include "mahjong/desc/MJGameDesc.h"

#include "client/ui/ChatMarkup.h"
#include "mahjong/desc/TableDescHost.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMahjongLineIndent = 9;

} // namespace

void CMJGameDesc::GetDice(std::span<std::int32_t, kDiceWords> out) const
{
    std::fill(out.begin(), out.end(), 0);
}

int CMJGameDesc::GetOwnHand(std::span<std::int32_t, kHandIds> out) const
{
    // A -1 ends a hand list, so filling with it gives an empty hand that agrees with the count of
    // 0.
    std::fill(out.begin(), out.end(), -1);
    return 0;
}

int CMJGameDesc::GetFinalHand(int chair, std::span<std::int32_t, kHandIds> out) const
{
    (void)chair;
    std::fill(out.begin(), out.end(), -1);
    return 0;
}

std::string CMJGameDesc::GetRoundStartLine() const
{
    return FormatRoundStartLine(kMahjongLineIndent);
}

std::string CMJGameDesc::FormatRoundStartLine(int indent) const
{
    const bool silver = IsSilverStake() != 0;
    const std::string dealer = MarkupSafeName(SeatName(GetDealerChair()));
    const std::string label = GetStakeLabel();
    char text[512];
    // The "%*s" with an empty string writes the indent as spaces. A negative width would still
    // pad, on the other side, so it is raised to 0 first.
    std::snprintf(text, sizeof text, "【第%d局】庄：<c=255>%s <>\r\n%*s%s：<c=255>%d<> %s\r\n", GetRoundNumber(),
        dealer.c_str(), std::max(indent, 0), "", label.c_str(), silver ? GetBaseSilver() : GetBaseScore(),
        silver ? "两" : "分");
    return text;
}

int CMJGameDesc::GetTableViewWidth() const
{
    // Multiplying before dividing keeps the precision: 1920 pixels give 26880 / 18 = 1493, or 1483
    // in the compact layout.
    const int width = ScreenWidth() * 14 / 18;
    return IsCompactLayout() ? width - 10 : width;
}

int CMJGameDesc::GetOperateBarHeight() const
{
    return IsCompactLayout() && GetLayoutWordB() == 2 ? 72 : 36;
}

int CMJGameDesc::GetPlayerListHeight() const
{
    // Four players take 4 * 16 + 56 = 120 compact, or 4 * 32 + 72 = 200 in full.
    const int n = GetPlayerCount();
    return IsCompactLayout() ? n * 16 + 56 : n * 32 + 72;
}

int CMJGameDesc::GetAdvertPaneHeight() const
{
    const int n = GetPlayerCount();
    return IsCompactLayout() ? n * 16 + 68 : n * 24 + 68;
}

int CMJGameDesc::ScreenWidth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

bool CMJGameDesc::IsCompactLayout() const
{
    return m_descHost != nullptr && m_descHost->IsCompactLayout();
}

std::string CMJGameDesc::SeatName(int chair) const
{
    return m_descHost != nullptr ? m_descHost->SeatName(chair) : std::string();
}

std::string CMJGameDesc::MarkupSafeName(const std::string& name)
{
    // The mark-up has no escape: a piece is a tag only when a '>' closes it,
    // so a name without '>' can open none. GBK trail bytes never equal '>'.
    std::string safe = chat_markup::RemoveLinks(name);
    std::string out;
    out.reserve(safe.size() + 8);
    for (const char c : safe) {
        if (c == '>')
            out += "＞";
        else
            out += c;
    }
    return out;
}
