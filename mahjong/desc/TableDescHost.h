// What the table description reads of the program around it: whether the
// panes take the compact layout, and the names of the seated players. The
// application hands the description its own answers; a description without
// a host has the full layout and no names.
#pragma once

#include <string>

class TableDescHost {
public:
    virtual ~TableDescHost() = default;

    virtual bool IsCompactLayout() const = 0;
    // The name of the player on a chair (empty when unknown).
    virtual std::string SeatName(int chair) const = 0;
};
