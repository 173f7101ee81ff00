/*
 * Gives the plate of each chair that maps to a screen position its voice folder, built from voice
 * kind and language.
 */
#include "mahjong/app/VariantSeatLabels.h"

#include <cstdio>

void CVariantSeatLabels::PickVoices()
{
    // With no language source set, the voices count as not Mandarin.
    const bool mandarin = m_language && m_language() != 0;
    const std::string base = ProgramFolder() + "sound\\";
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        const int position = ChairToPosition(chair);
        if (position < 0 || position >= kPositions)
            continue;
        SeatPlate& plate = Plate(position);
        std::string digits;
        if (plate.nVoiceKind == 0 || plate.nVoiceKind == 1) {
            // Kind 1 gives "10" with Mandarin and "11" without.
            digits += static_cast<char>('0' + plate.nVoiceKind);
            digits += mandarin ? '0' : '1';
        }
        std::snprintf(plate.szVoiceFolder, sizeof plate.szVoiceFolder, "%s%s\\", base.c_str(), digits.c_str());
    }
}
