// The game's long-lived objects as the panes and the table views reach
// them: the game object, the seat name plates and the table description.
// The application hands its own to the panes it makes; each is null while
// there is none.
#pragma once

class CMJGameDesc;
class CSeatLabels;
class CVariantScene;

class TableObjects {
public:
    virtual ~TableObjects() = default;

    virtual CVariantScene* GetGame() = 0;
    virtual CSeatLabels* GetSeatLabels() = 0;
    virtual CMJGameDesc* GetTableDesc() = 0;
};
