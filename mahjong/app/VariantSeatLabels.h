// CVariantSeatLabels: the seat name plates with this game's voice folders:
// the seat's voice kind and the player's language choose the folder instead
// of the framework's random pick.
#pragma once

#include "client/ui/SeatLabels.h"

#include <functional>

class CVariantSeatLabels : public CSeatLabels {
public:
    using CSeatLabels::CSeatLabels;

    // The Language setting the folders follow (nonzero: Mandarin voices).
    void SetLanguageSource(std::function<int()> language) { m_language = std::move(language); }

    // "sound\" + the voice kind + ("0" Mandarin, "1" otherwise) + "\" under
    // the program folder for every chair below the player count; a voice
    // kind other than 0 or 1 gets no digits.
    void PickVoices() override;

private:
    std::function<int()> m_language;
};
