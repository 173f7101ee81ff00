// CVariantNotify: this game's notice dispatcher, the mahjong one with the
// game's own additions: another player's quit request (his pop-up at the
// player list and a chat line) and an answer to one (a chat line), a
// player's ready mark on the table, and at the game's end the game-over flag
// set and the start button hidden.
#pragma once

#include "mahjong/app/MJNotifyDispatcher.h"
#include "mahjong/protocol/MJRequestBodies.h"

#include <cstddef>

class CVariantNotify : public CMJNotifyDispatcher {
public:
    // The asking player's request as he sent it (mjwire::QuitAskBody): he, his reason.
    static constexpr std::size_t kQuitAskSize = sizeof(mjwire::QuitAskBody);
    static constexpr std::size_t kQuitReasonField = mjwire::kQuitReasonField;
    // The answering player's answer as he sent it (mjwire::QuitAnswerBody),
    // up to the answer: he, the asking one, 1 agreed.
    static constexpr std::size_t kQuitAnswerSize = mjwire::ThroughWord(offsetof(mjwire::QuitAnswerBody, nAgree));

    using CMJNotifyDispatcher::CMJNotifyDispatcher;

    int Dispatch(std::int32_t code, Body body) override;

    virtual int OnQuitAsk(Body body);
    virtual int OnQuitAnswer(Body body);
    // The mahjong layer's, then the ready mark on the table.
    void ShowPlayerReady(const mjnotice::PlayerReady& ready) override;
    int OnGameOver(Body body) override;
};
