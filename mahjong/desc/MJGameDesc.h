// CMJGameDesc: the mahjong layer of the table description. It answers what
// the server decided about the current hand (dealer, turn, round, stakes,
// countdowns, jokers, rule words, dice, the result) and the main frame's
// pane sizes. The record accessors answer 0 or empty texts here: the game's
// own description keeps the records and answers for real.
#pragma once

#include "client/records/SeatMap.h"

#include <cstdint>
#include <span>
#include <string>

namespace rules {
struct ListsBlock;
}

class TableDescHost;

class CMJGameDesc : public CSeatMap {
public:
    static constexpr int kHandIds = 32;
    static constexpr int kDiceWords = 4;
    static constexpr int kPlateLength = 250;
    // The thrown tile's distance from its hand and the views' button row.
    static constexpr int kSpacing = 24;

    CMJGameDesc() = default;

    // Where the layout flag and the players' names come from (not owned; null: none).
    void SetDescHost(const TableDescHost* host) { m_descHost = host; }

    // --- The hand as the server describes it (all 0 here) ---
    virtual std::int32_t GetRoundNumber() const { return 0; }
    virtual std::int32_t GetBaseSilver() const { return 0; }
    virtual std::int32_t GetBaseScore() const { return 0; }
    virtual std::int32_t GetDealerChair() const { return 0; }
    virtual std::int32_t GetCurrentChair() const { return 0; }
    virtual std::int32_t GetTableState() const { return 0; }
    virtual void SetTableState(std::int32_t state) { (void)state; }
    virtual int IsPlaying() const { return 0; }
    virtual int MustThrow() const { return 0; }
    virtual std::int32_t GetThrowSeconds() const { return 0; }
    virtual int IsSilverStake() const { return 0; }
    // The quit requests a chair has sent in the current game.
    virtual std::int32_t GetQuitRequestCount(int chair) const
    {
        (void)chair;
        return 0;
    }
    // One more quit request sent from that chair.
    virtual void AddQuitRequest(int chair) { (void)chair; }
    // Forcing the quit is not offered.
    virtual int IsForceQuitBarred() const { return 0; }
    // The two dice of the deal, then the second pair's two words.
    virtual void GetDice(std::span<std::int32_t, kDiceWords> out) const;
    virtual int ChiAllowed() const { return 0; }
    virtual int JokersSortByFace() const { return 0; }
    virtual int SubstituteKeepsFace() const { return 0; }
    virtual std::int32_t GetFirstJokerTile() const { return 0; }
    virtual std::int32_t GetSecondJokerTile() const { return 0; }
    virtual std::int32_t GetClaimSeconds() const { return 0; }
    virtual std::int32_t GetExtraDelay() const { return 0; }
    virtual int IsDrawnGame() const { return 0; }
    // The wall's state: the break, the joker indicator's place and tile
    // (-1 none), the tiles drawn from the tail and the next place drawn from
    // the head.
    virtual std::int32_t GetWallBreak() const { return 0; }
    virtual std::int32_t GetJokerIndicatorPos() const { return 0; }
    virtual std::int32_t GetJokerIndicatorTile() const { return 0; }
    int HasJokerIndicator() const { return GetJokerIndicatorTile() != -1; }
    virtual std::int32_t GetTailDrawCount() const { return 0; }
    virtual std::int32_t GetHeadDrawPos() const { return 0; }
    // The tiles a chair holds; 0 for a chair off the table.
    virtual std::int32_t GetChairTileCount(int chair) const
    {
        (void)chair;
        return 0;
    }
    // The current chair holds the tile it caught (or was given by a claim)
    // and has to throw. The turn's state bit alone does not say so: the
    // table begins the next chair's turn when the claim window closes, before
    // its catch; a hand of 3n + 2 standing tiles is the one past its catch.
    int CurrentChairHoldsDrawnTile() const
    {
        return MustThrow() != 0 && GetChairTileCount(GetCurrentChair()) % 3 == 2 ? 1 : 0;
    }
    // The face of a concealed gang's top tile at another chair: 0 face down.
    virtual int GetConcealedGangFace() const { return 0; }
    // The running table's melds, discards and flowers by chair; null when
    // the description holds no table image.
    virtual const rules::ListsBlock* GetTableLists() const { return nullptr; }
    // The own hand as dealt or restored; the count of ids before the first -1.
    virtual int GetOwnHand(std::span<std::int32_t, kHandIds> out) const;
    // A chair's hand at the end of the hand; the count as for the own hand.
    virtual int GetFinalHand(int chair, std::span<std::int32_t, kHandIds> out) const;

    // --- Texts (GBK, chat mark-up for the round lines) ---
    virtual std::string GetStakeLabel() const { return std::string(); }
    virtual std::string GetMeldLabel() const { return "杠"; }
    virtual std::string GetThirdLabel() const { return std::string(); }
    // The line the chat pane writes when a hand starts.
    virtual std::string GetRoundStartLine() const;
    // The line written when a hand ends.
    virtual std::string GetRoundEndLine() const { return std::string(); }

    // --- The main frame's pane sizes ---
    virtual int GetTableViewWidth() const;
    virtual int GetOperateBarHeight() const;
    virtual int GetPlayerListHeight() const;
    virtual int GetAdvertPaneHeight() const;
    virtual int GetPlateLength() const { return kPlateLength; }
    virtual int GetPlateThickness() const { return kSpacing; }

    // A name made safe to stand inside chat mark-up: no link, no tag.
    static std::string MarkupSafeName(const std::string& name);

protected:
    // The screen's width in pixels and the host's compact-layout flag.
    virtual int ScreenWidth() const;
    virtual bool IsCompactLayout() const;
    // The name of the player on a chair (empty when unknown).
    virtual std::string SeatName(int chair) const;
    // The round start line with that many spaces before its second line.
    std::string FormatRoundStartLine(int indent) const;

private:
    const TableDescHost* m_descHost = nullptr;
};
