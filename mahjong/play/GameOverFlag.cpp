/*
 * Keeps the flag as a function-local static, made false on first use, which the functions share by
 * reference.
 */
#include "mahjong/play/GameOverFlag.h"

namespace mjplay {

namespace {

bool& Flag()
{
    static bool over = false;
    return over;
}

} // namespace

bool IsGameOver()
{
    return Flag();
}

void SetGameOver()
{
    Flag() = true;
}

} // namespace mjplay

namespace mjplay {

void ClearGameOverForTesting()
{
    Flag() = false;
}

} // namespace mjplay
