/*
 * Keeps the flag in a file-local variable, false at start, reached only through these functions.
 */
#include "mahjong/notices/GameOverFlag.h"

namespace mjnotice {

namespace {

bool g_gameOver = false;

} // namespace

bool IsGameOver()
{
    return g_gameOver;
}

void SetGameOver()
{
    g_gameOver = true;
}

void ClearGameOverForTest()
{
    g_gameOver = false;
}

} // namespace mjnotice
