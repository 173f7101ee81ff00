// Chairs (numbered from 0 as the server counts them) and screen positions
// (0 right, 1 top, 2 left, 3 bottom): every client draws its own player at
// the bottom, whatever chair the player took. A table of three has its own
// neighbours. The base of the table description and of the seat name plates.
#pragma once

#include <cstdint>

// What the seat map asks of the application and the frame it serves.
class SeatMapHost {
public:
    virtual ~SeatMapHost() = default;
    virtual int GetMyChair() const = 0; // for a looker-on, the chair watched
    virtual int GetTableViewWidth() const = 0;
    virtual int GetTableViewHeight() const = 0;
    virtual int PlaySoundRes(int resourceId, int flags) = 0;
};

class CSeatMap {
public:
    explicit CSeatMap(SeatMapHost* host = nullptr)
        : m_host(host)
    {
    }
    virtual ~CSeatMap() = default;

    void SetHost(SeatMapHost* host) { m_host = host; }

    virtual void NeighbourPair(int chair, int& first, int& second) const;
    virtual void OtherPair(int index, int& first, int& second) const;
    virtual int PositionToChair(int position) const;
    virtual int SeatBefore(int chair) const;
    virtual int SeatAfter(int chair) const;
    virtual int OppositeChair(int chair) const;
    virtual int ChairToPosition(int chair) const;
    virtual int ChairBefore(int chair) const;
    virtual int ChairAfter(int chair) const;
    virtual int OppositeChair2(int chair) const;
    virtual int GetViewWidth() const;
    virtual int GetViewHeight() const;
    virtual int PlaySound(int resourceId, int flags);

    std::int32_t GetPlayerCount() const { return m_playerCount; }
    void SetPlayerCount(std::int32_t count) { m_playerCount = count; }
    std::int32_t GetLayoutWordA() const { return m_layoutWordA; }
    void SetLayoutWordA(std::int32_t value) { m_layoutWordA = value; }
    std::int32_t GetLayoutWordB() const { return m_layoutWordB; }
    void SetLayoutWordB(std::int32_t value) { m_layoutWordB = value; }
    // The game's display mode word, kept for the game as it sets it; the
    // framework reads no meaning into it.
    std::int32_t GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(std::int32_t mode) { m_displayMode = mode; }

protected:
    // The own chair; -1 while no host tells it.
    int OwnChair() const;

private:
    SeatMapHost* m_host;
    std::int32_t m_playerCount = 4;
    std::int32_t m_layoutWordA = 4;
    std::int32_t m_layoutWordB = 1;
    std::int32_t m_displayMode = 2;
};
