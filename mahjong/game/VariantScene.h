// CVariantScene: the game object of this client, the engine's main object
// (a CGameBase the table view hosts) and the table. Here it declares what the
// application and the frame ask of it before the table is played: its
// display mode, its seat-map words, the playing flag, the table's reset and
// restore after a resynchronisation, and what the seat name plates ask of
// the game.
#pragma once

#include "client/records/SeatMap.h"
#include "client/ui/SeatLabels.h"
#include "engine/objects/GameBase.h"

#include <cstdint>
#include <span>

class CMJGameDesc;

class CVariantScene : public CGameBase, public CSeatPlateGame {
public:
    // The engine-hosted table view; 1 would be the classic one.
    static constexpr int kDisplayMode = 2;
    static constexpr int kRelayoutAfterRestore = 100;

    CVariantScene() = default;
    CVariantScene(const CVariantScene&) = delete;
    CVariantScene& operator=(const CVariantScene&) = delete;
    ~CVariantScene() override = default;

    std::int32_t GetDisplayMode() const { return m_displayMode; }
    // The player count and the two layout words the application gives it.
    CSeatMap& SeatMap() { return m_seatMap; }
    const CSeatMap& SeatMap() const { return m_seatMap; }
    // 1 while a hand is played.
    std::int32_t PlayingFlag() const { return m_playing; }
    void SetPlayingFlag(std::int32_t value) { m_playing = value; }

    // The table thrown away and rebuilt from the table image, then laid out again.
    virtual void ResetTable() { }
    virtual void RestoreTable() { }
    virtual void Relayout(int reason) { (void)reason; }
    // A notice of the server, or the echo of a request this client sent and
    // had answered, for the game's record of the hand.
    virtual void RecordNotice(std::int32_t code, std::span<const std::uint8_t> body)
    {
        (void)code;
        (void)body;
    }

    // The table description, through the application.
    virtual CMJGameDesc* GetTableDesc() const;

    bool GetHandRect(int position, RECT& rect) override;
    void DrawSeatPlate(int position) override { (void)position; }
    int GetDealerChair() override;

private:
    std::int32_t m_displayMode = kDisplayMode;
    CSeatMap m_seatMap;
    std::int32_t m_playing = 0;
};
