// CMJSceneButton: a toolbar button of the scene. It is the engine's
// advanced button with a note: when the pointer rests on it the scene is
// asked to show the note, and when it moves on to hide it again.
#pragma once

#include "engine/input/AdvancedButton.h"

#include <string>

class CMJSceneButton : public CAdvancedButton {
public:
    static constexpr LONG kShowNoteEvent = 210053;
    static constexpr LONG kHideNoteEvent = 210054;
    static constexpr LONG kHoverHold = 12;
    static constexpr LONG kHoverMove = 13;

    int OnEvent(EngineEvent& event) override;

    void SetNote(std::string note) { m_note = std::move(note); }

private:
    std::string m_note;
};
