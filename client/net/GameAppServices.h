// What the game connection asks of the application object: the launch
// values for the request headers, the own player record, the room's words
// and the buffer that keeps the table state. The application object
// implements it and hands itself to the connection (CGameConnection::SetApp).
#pragma once

#include "client/records/PlayerRecord.h"

#include <cstdint>
#include <span>

class CGameAppServices {
public:
    virtual ~CGameAppServices() = default;

    virtual std::int32_t GetUserId() const = 0;
    virtual std::int32_t GetRoomId() const = 0;
    virtual std::int32_t GetTableNo() const = 0;
    virtual std::int32_t GetMyChair() const = 0;
    virtual std::int32_t GetGameId() const = 0;
    virtual int IsLookOn() const = 0;
    virtual int GetQuickCatch() = 0;
    virtual int IsRandomSeatRoom() const = 0;
    // The room block's word that ends the enter request's head.
    virtual std::int32_t GetRoomEnterWord() const = 0;
    virtual int GetClientVersionMajor() const = 0;
    virtual int GetClientVersionMinor() const = 0;

    // The record of a seated player or looker-on; null when none has the id.
    virtual const PlayerRecord* FindPlayer(std::int32_t userId) const = 0;
    virtual int GetChairOfUser(std::int32_t userId) const = 0;

    virtual void SetInTable(int inTable) = 0;
    // The running-game query's reply replaces the room's flag word.
    virtual void SetRoomFlags(std::int32_t flags) = 0;
    // The buffer the enter and table-state replies are copied into (empty: none).
    virtual std::span<std::uint8_t> GetGameStartRecord() = 0;
};
