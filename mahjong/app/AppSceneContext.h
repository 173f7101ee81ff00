// The application's answers to the game object (CMJGameApp, its main table
// view, its connection and its dispatcher), which the application hands to
// its game object.
#pragma once

#include "mahjong/scene/SceneContext.h"

SceneContext& AppSceneContext();
