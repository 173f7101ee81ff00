// Where the panes that feed the results rows (the two table views and the
// player list) find the advert and results pane: the frame that made them.
#pragma once

class CAdvertBetView;

class ResultsPaneSource {
public:
    virtual ~ResultsPaneSource() = default;

    // Null while the frame has none.
    virtual CAdvertBetView* GetAdvertView() = 0;
};
