// CSeatPositions: where each chair of the table is drawn. Position 3, the
// bottom, shows the own chair (for a looker-on the chair he watches), 0 the
// chair that played just before it, 2 the one that plays next, 1 the
// opposite one. Play passes from chair c to chair (c - 1) mod n, so on the
// screen it runs 3 -> 2 -> 1 -> 0 (three players: 3 -> 2 -> 0).
#pragma once

#include "mahjong/table/TableModel.h"

class CSeatPositions {
public:
    static constexpr int kOwnPosition = mjtable::kOwnPosition;
    static constexpr int kNoPosition = -1;

    CSeatPositions(int ownChair, int playerCount)
        : m_ownChair(ownChair)
        , m_players(playerCount)
    {
    }

    int OwnChair() const { return m_ownChair; }
    int PlayerCount() const { return m_players; }

    // -1 for a chair that has no place; the own chair wins over the others.
    int ChairToPosition(int chair) const;
    int PositionToChair(int position) const;
    // The chair that played before this one.
    int PrevChair(int chair) const;
    // The chair that plays after this one.
    int NextChair(int chair) const;
    // Always modulo 4, also at a table of three.
    static int OppositeChair(int chair);

    int NextPosition(int position) const;
    int PrevPosition(int position) const;
    static int OppositePosition(int position);
    // The two positions other than the own and the given one; false (nothing
    // written) for the own position or one off the table. At a table of three
    // the empty top position comes second.
    bool OtherPositions(int position, int& first, int& second) const;

private:
    int m_ownChair;
    int m_players;
};
