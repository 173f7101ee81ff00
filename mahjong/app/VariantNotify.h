// CVariantNotify: this game's notice dispatcher, the mahjong one with the
// game's own additions: another player's quit request (his pop-up at the
// player list and a chat line) and an answer to one (a chat line), a
// player's ready mark on the table, and at the game's end the game-over flag
// set and the start button hidden.
#pragma once

#include "mahjong/app/MJNotifyDispatcher.h"

class CVariantNotify : public CMJNotifyDispatcher {
public:
    // +0 the asking player, +16 his reason of 64 bytes.
    static constexpr std::size_t kQuitAskSize = 80;
    static constexpr std::size_t kQuitReasonOffset = 16;
    static constexpr std::size_t kQuitReasonField = 64;
    // +0 the answering player, +16 the asking one, +20 1 agreed.
    static constexpr std::size_t kQuitAnswerSize = 24;

    using CMJNotifyDispatcher::CMJNotifyDispatcher;

    int Dispatch(std::int32_t code, Body body) override;

    virtual int OnQuitAsk(Body body);
    virtual int OnQuitAnswer(Body body);
    int OnPlayerReady(Body body) override;
    int OnGameOver(Body body) override;
};
