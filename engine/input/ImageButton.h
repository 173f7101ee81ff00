// The image button: a face image whose four frames, stacked vertically, are
// its looks (normal, hovered, pressed, disabled), with a transparent canvas
// over it for the game to draw on, three sounds, a tip text, a click entry,
// a hot key and a buffer of the game's.
#pragma once

#include "engine/core/ScriptValue.h"
#include "engine/input/ButtonExtraBuffer.h"
#include "engine/input/ControlBase.h"

#include <string>
#include <utility>

class CImageButton : public CControlBase {
public:
    enum Look { kNormal = 0, kHovered = 1, kPressed = 2, kDisabled = 3 };

    // Frees an owned extra buffer.
    void Release() override;
    int OnCreate() override;
    int OnEvent(EngineEvent& event) override;

    // The named picture's first frame becomes the hidden face on the top
    // layer, far outside the view until the game places it; a click posts
    // {command, data, target}.
    virtual void BuildFace(std::string_view pictureName, LONG command, EventData data, LONG target);
    virtual void ShowState(int look);

    // Each sound is a program sound resource id (a text of digits) or a file
    // of the sound folder; an empty value plays nothing.
    void SetSounds(const CScriptValue& press, const CScriptValue& hover, const CScriptValue& leave);
    void SetTipText(const std::string& text);
    std::string GetTipText() const { return m_tip.GetText(); }
    void SetHotKey(LONG key) { m_hotKey = key; }
    // What a click posts from now on (an empty command posts nothing).
    void SetClickEntry(HandlerEntry entry) { m_click = std::move(entry); }
    const HandlerEntry& GetClickEntry() const { return m_click; }
    LONG GetOverlayId() const { return m_overlay; }
    // The game's buffer: the button's own (freed at its release) or one the
    // game keeps, which the button only points at.
    CButtonExtraBuffer& ExtraBuffer() { return m_extra; }
    const CButtonExtraBuffer& ExtraBuffer() const { return m_extra; }

    void PlaySound(const CScriptValue& value) const;

private:
    static constexpr LONG kOffscreen = -100000;

    LONG m_overlay = 0;
    LONG m_face = 0;
    CScriptValue m_hoverSound;
    CScriptValue m_leaveSound;
    CScriptValue m_pressSound;
    CScriptValue m_tip;
    HandlerEntry m_click;
    LONG m_hotKey = 0;
    CButtonExtraBuffer m_extra;
};
