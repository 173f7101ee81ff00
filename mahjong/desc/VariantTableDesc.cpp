/*
 * Keeps two records, the table image and the last result, and answers the description's questions
 * from them. A start record overwrites part of the image, while a result replaces the kept one
 * except for chair entries it does not bring. The raw bodies are read completely before anything
 * is stored, so a refused body changes nothing. The round texts then combine the image's round
 * number with the result's flags and the host's names, so the end line needs the hand's result
 * kept first.
 */
#include "mahjong/desc/VariantTableDesc.h"

#include "foundation/DailyLog.h"
#include "platform/base/SaturatingInt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kVariantLineIndent = 5;

// The ids before the first -1, at most the whole list.
int CopyHand(const std::int32_t (&hand)[32], std::span<std::int32_t, 32> out)
{
    // The whole list is copied, with the -1 entries after the hand. Thirteen ids followed by -1
    // return 13; a list without any -1 returns 32.
    std::copy(std::begin(hand), std::end(hand), out.begin());
    const auto end = std::find(out.begin(), out.end(), -1);
    return static_cast<int>(end - out.begin());
}

} // namespace

CVariantTableDesc::CVariantTableDesc()
{
    // The image is also handed out as raw bytes, so a change in the layout's size must stop the
    // build rather than shift the fields.
    static_assert(kResultFixedSize == 1684);
    static_assert(sizeof(rules::TableSnapshotRecord) == 6692);
}

std::span<std::uint8_t> CVariantTableDesc::GetTableImage()
{
    // The span aliases the image instead of copying it: bytes written through it show at once in
    // the getters, and it must not outlive this object.
    return { reinterpret_cast<std::uint8_t*>(&m_image), sizeof m_image };
}

std::span<std::uint8_t> CVariantTableDesc::GetTableImageBody()
{
    return GetTableImage().subspan(sizeof(rules::StartHeader));
}

int CVariantTableDesc::KeepStartRecord(std::span<const std::uint8_t> body)
{
    rules::GameStartRecord record;
    if (!rules::ReadRecord(body.data(), body.size(), record)) {
        WriteLog("CVariantTableDesc::KeepStartRecord: a start record of %zu bytes (%zu needed) is dropped", body.size(),
            kStartRecordSize);
        return 0;
    }
    KeepStart(record);
    return 1;
}

void CVariantTableDesc::KeepStart(const rules::GameStartRecord& record)
{
    // Parts not copied here, such as the quit request counts in the variant words, keep their
    // earlier values across a deal. The copies are sized by the destination arrays, so the
    // record's arrays must be at least as large.
    m_image.header = record.header;
    std::memcpy(m_image.nHandCounts, record.nHandCounts, sizeof m_image.nHandCounts);
    std::memcpy(m_image.nHand, record.nHand, sizeof m_image.nHand);
    std::memcpy(m_image.lists.nFlowers, record.nFlowers, sizeof m_image.lists.nFlowers);
    std::memcpy(m_image.lists.nFlowerCounts, record.nFlowerCounts, sizeof m_image.lists.nFlowerCounts);
}

int CVariantTableDesc::KeepResultRecord(std::span<const std::uint8_t> body)
{
    std::string why;
    const auto read = rules::ReadResultRecord(body, why);
    if (!read) {
        WriteLog("CVariantTableDesc::KeepResultRecord: %s, dropped", why.c_str());
        return 0;
    }
    KeepResult(read->record, read->chairEntries);
    return 1;
}

void CVariantTableDesc::KeepResult(const rules::GameResultRecord& record, int chairEntries)
{
    // Clamping comes before the cast, because a negative count would turn into a huge offset.
    const auto given = static_cast<std::size_t>(std::clamp(chairEntries, 0, kKeptChairEntries));
    rules::GameResultRecord kept = record;
    // The tail must be taken from the old result before that is overwritten. With chairEntries 2,
    // entries 0 and 1 come from the new record and those from 2 on from the old one.
    std::copy(std::begin(m_result.chairs) + given, std::end(m_result.chairs), std::begin(kept.chairs) + given);
    m_result = kept;
}

std::int32_t CVariantTableDesc::GetQuitRequestCount(int chair) const
{
    // The server's counts of the current game, kept in the image's variant words.
    return chair >= 0 && chair < kKeptChairEntries ? m_image.nVariantWords[chair] : 0;
}

void CVariantTableDesc::AddQuitRequest(int chair)
{
    // The own sends count on top of the server's counts until the next enter or resync replaces them.
    if (chair >= 0 && chair < kKeptChairEntries)
        m_image.nVariantWords[chair] = platform::SaturatingAdd(m_image.nVariantWords[chair], 1);
}

void CVariantTableDesc::GetDice(std::span<std::int32_t, kDiceWords> out) const
{
    std::copy(std::begin(m_image.header.nDice), std::end(m_image.header.nDice), out.begin());
}

int CVariantTableDesc::GetOwnHand(std::span<std::int32_t, kHandIds> out) const
{
    return CopyHand(m_image.nHand, out);
}

int CVariantTableDesc::GetFinalHand(int chair, std::span<std::int32_t, kHandIds> out) const
{
    // The index is checked before the array is touched; a chair outside it gets the base class's
    // empty hand and 0.
    if (chair < 0 || chair >= kKeptChairEntries)
        return CMJGameDesc::GetFinalHand(chair, out);
    return CopyHand(m_result.nHands[chair], out);
}

std::string CVariantTableDesc::GetRoundStartLine() const
{
    return FormatRoundStartLine(kVariantLineIndent);
}

std::string CVariantTableDesc::GetRoundEndLine() const
{
    char text[384];
    if (IsDrawnGame()) {
        std::snprintf(text, sizeof text, "【第%d局】流局。<>\r\n", GetRoundNumber());
        return text;
    }
    std::string winners;
    bool first = true;
    // Several chairs can win one hand, so the names are joined in chair order: wins at chairs 0
    // and 2 give two names with one comma between them.
    for (int chair = 0; chair < kKeptChairEntries; ++chair) {
        if (m_result.nWinFlags[chair] <= 0)
            continue;
        if (!first)
            winners += ',';
        first = false;
        winners += MarkupSafeName(SeatName(chair));
    }
    std::snprintf(text, sizeof text, "【第%d局】胡：<c=255>%s <>\r\n", GetRoundNumber(), winners.c_str());
    return text;
}
