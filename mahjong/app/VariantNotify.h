// CVariantNotify: this game's notice dispatcher, the mahjong one with the
// game's own additions: a player's ready mark on the table, and at the
// game's end the game-over flag set and the start button hidden.
#pragma once

#include "mahjong/app/MJNotifyDispatcher.h"

class CVariantNotify : public CMJNotifyDispatcher {
public:
    using CMJNotifyDispatcher::CMJNotifyDispatcher;

    int OnPlayerReady(Body body) override;
    int OnGameOver(Body body) override;
};
