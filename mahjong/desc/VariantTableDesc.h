// CVariantTableDesc: this game's table description. It keeps the table image
// (the running table as the server describes it, into which every deal's
// start record is copied and the enter and resynchronisation replies are
// written whole), the last hand's result with its chair entries, and reads
// the current hand's words from them.
#pragma once

#include "mahjong/desc/MJGameDesc.h"
#include "rules/ResultRecordReader.h"
#include "rules/TableRecords.h"

#include <cstdint>
#include <span>

class CVariantTableDesc : public CMJGameDesc {
public:
    static constexpr std::size_t kStartRecordSize = sizeof(rules::GameStartRecord);
    static constexpr std::size_t kResultFixedSize = rules::kResultFixedSize;
    static constexpr std::size_t kChairEntrySize = sizeof(rules::ChairResultEntry);
    static constexpr int kKeptChairEntries = rules::kResultChairEntries;

    CVariantTableDesc();

    // The start record of a deal into its places in the table image; 0 (the
    // image unchanged) for a body shorter than a start record.
    virtual int KeepStartRecord(std::span<const std::uint8_t> body);
    // A start record already read and checked (mjnotice::ReadHandStart).
    void KeepStart(const rules::GameStartRecord& record);
    // A result body read with the one reader (rules::ReadResultRecord) and
    // kept; 0 (the kept result unchanged) for a body the reader refuses.
    virtual int KeepResultRecord(std::span<const std::uint8_t> body);
    // A result already read and checked: its fixed part and its first
    // chairEntries chair entries; the kept entries after those stay as they were.
    void KeepResult(const rules::GameResultRecord& record, int chairEntries);

    std::span<std::uint8_t> GetTableImage();
    // The image just after its header.
    std::span<std::uint8_t> GetTableImageBody();
    const rules::TableSnapshotRecord& Image() const { return m_image; }
    const rules::GameResultRecord& GetResult() const { return m_result; }

    std::int32_t GetRoundNumber() const override { return m_image.header.nBoutCount; }
    std::int32_t GetBaseSilver() const override { return m_image.header.nDepositUnit; }
    std::int32_t GetBaseScore() const override { return m_image.header.nScoreUnit; }
    std::int32_t GetDealerChair() const override { return m_image.header.nBanker; }
    std::int32_t GetCurrentChair() const override { return m_image.header.nCurrentChair; }
    std::int32_t GetTableState() const override { return m_image.header.nState; }
    void SetTableState(std::int32_t state) override { m_image.header.nState = state; }
    int IsPlaying() const override { return (m_image.header.nState & kStatePlaying) != 0; }
    int MustThrow() const override { return (m_image.header.nState & kStateMustThrow) != 0; }
    std::int32_t GetThrowSeconds() const override { return m_image.header.nThrowWait; }
    int IsSilverStake() const override { return m_image.header.bDepositsInPlay; }
    std::int32_t GetQuitRequestCount(int chair) const override;
    void AddQuitRequest(int chair) override;
    int IsForceQuitBarred() const override { return m_image.header.bAllFlag4000; }
    void GetDice(std::span<std::int32_t, kDiceWords> out) const override;
    int ChiAllowed() const override { return m_image.header.bChiAllowed; }
    int JokersSortByFace() const override { return m_image.header.bOption40000000; }
    int SubstituteKeepsFace() const override { return m_image.header.bOption80000000; }
    std::int32_t GetFirstJokerTile() const override { return m_image.header.nJokerTile; }
    std::int32_t GetSecondJokerTile() const override { return m_image.header.nJokerTile2; }
    std::int32_t GetClaimSeconds() const override { return m_image.header.nClaimWait; }
    std::int32_t GetExtraDelay() const override { return m_image.header.nProxyDelay; }
    int IsDrawnGame() const override { return (m_result.nHandEnd & kHandEndDrawn) != 0; }
    std::int32_t GetWallBreak() const override { return m_image.header.nWallBreak; }
    std::int32_t GetJokerIndicatorPos() const override { return m_image.header.nJokerPos; }
    std::int32_t GetJokerIndicatorTile() const override { return m_image.header.nIndicatorTile; }
    std::int32_t GetTailDrawCount() const override { return m_image.header.nTailDrawn; }
    std::int32_t GetHeadDrawPos() const override { return m_image.header.nNextDraw; }
    std::int32_t GetChairTileCount(int chair) const override
    {
        return chair >= 0 && chair < 4 ? m_image.nHandCounts[chair] : 0;
    }
    const rules::ListsBlock* GetTableLists() const override { return &m_image.lists; }
    int GetOwnHand(std::span<std::int32_t, kHandIds> out) const override;
    int GetFinalHand(int chair, std::span<std::int32_t, kHandIds> out) const override;

    std::string GetStakeLabel() const override { return "基础银"; }
    std::string GetRoundStartLine() const override;
    std::string GetRoundEndLine() const override;

    static constexpr std::int32_t kStatePlaying = 0x1;
    static constexpr std::int32_t kStateMustThrow = 0x100;
    static constexpr std::int32_t kStateClaimsOpen = 0x400;
    static constexpr std::int32_t kHandEndDrawn = 0x2;

private:
    rules::TableSnapshotRecord m_image {};
    rules::GameResultRecord m_result {};
};
