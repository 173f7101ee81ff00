// The values the settings dialog edits, as the application keeps them.
#pragma once

struct GameSetValues {
    int nSilence = 0;
    int nRejectKanPaiAsk = 0;
    int nQuickCatch = 1;
    int nLanguage = 0;
};
