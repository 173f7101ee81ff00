// RequestIdentity: who sends the game object's requests: the own header
// (user, room, table, own chair), the chair that plays before the own one
// with the user seated there, the machine identity. The program fills it
// (SceneContext::GetRequestIdentity).
#pragma once

#include "client/net/RequestBodies.h"

#include <cstdint>
#include <string>

struct RequestIdentity {
    RequestHeader own {};
    std::int32_t nPrevChair = 0;
    std::int32_t nPrevUserId = 0;
    std::string machineId;
};
