// The advanced button: a canvas face painted with a solid colour or a
// picture, an optional border and a caption, whose brightness shows its
// state (1.0 hovered or released, 0.8 normal, 0.3 pressed or disabled),
// with sounds, a tip text, a click entry and a hot key. Its look travels
// as a plain record through events 72 and 73, and a buffer of the game's
// through events 75 and 76.
#pragma once

#include "engine/input/AdvancedButtonLook.h"
#include "engine/input/ButtonExtraBuffer.h"
#include "engine/input/ControlBase.h"

#include <string>

class CCanvasEntity;

// Events of the advanced button beyond the input events.
inline constexpr LONG BUTTON_FIT_CAPTION = 71; // data: the caption (std::string)
inline constexpr LONG BUTTON_GET_LOOK = 72; // data: a ButtonDataBlock the look is copied into
inline constexpr LONG BUTTON_SET_LOOK = 73; // data: a ButtonDataBlock holding a look
inline constexpr LONG BUTTON_GET_EXTRA = 75; // data: a ButtonDataBlock the extra buffer is copied into
inline constexpr LONG BUTTON_SET_EXTRA = 76; // data: a ButtonDataBlock copied into the extra buffer

inline constexpr double kLookHovered = 1.0;
inline constexpr double kLookNormal = 0.8;
inline constexpr double kLookPressed = 0.3;

class CAdvancedButton : public CControlBase {
public:
    void Release() override;
    int OnCreate() override;
    int OnEvent(EngineEvent& event) override;

    // The face: a w x h canvas named "高级按钮" on the top layer; a click
    // posts the command to the game.
    int Create(LONG command, LONG x, LONG y, LONG width, LONG height, bool visible);
    // Brightness 0.8.
    virtual void ResetLook();
    // Nothing here; answers 1.
    virtual int ShowState(int look);

    void SetBackColor(DWORD colour);
    void SetSolidFace(COLORREF colour, int redraw);
    void SetImageFace(const PictureCell& picture, double angle, double brightness, int redraw);
    void SetBorderColor(COLORREF colour, int redraw);
    void SetTextColor(COLORREF colour, int redraw);
    void SetCaption(LONG x, LONG y, std::string_view text, int redraw);
    // The caption placed and sized to fill the face (shortened with ".."
    // when it cannot); margins a and b and a fixed size c, 0 to choose.
    void FitCaption(std::string_view text, int a, int b, int redraw, int c);
    void SetTipText(std::string text) { m_tip = std::move(text); }
    const std::string& GetTipText() const { return m_tip; }
    void SetSounds(LONG hover, LONG press, LONG leave);
    void SetHotKey(LONG key) { m_look.hotKey = key; }
    // The buffer events 75 and 76 copy out of and into: the button's own
    // (freed at its release) or the game's, which the button only points at.
    CButtonExtraBuffer& ExtraBuffer() { return m_extra; }
    const CButtonExtraBuffer& ExtraBuffer() const { return m_extra; }

    // Paints the face from the look and the state.
    void Redraw();

    const AdvancedButtonLook& GetLook() const { return m_look; }
    CCanvasEntity* GetFaceCanvas() const;
    std::string GetCaption() const;

protected:
    // The face canvas made by a creator; it becomes the face when bound.
    void SetFaceCanvas(CCanvasEntity* face);
    void SetClickEntry(HandlerEntry entry);
    void PostClickEntry();
    void Refresh() const;

private:
    void SetStateLook(LONG type);
    int CopyLookOut(EventData& data) const;
    int CopyLookIn(const EventData& data);
    int CopyExtraOut(EventData& data) const;
    int CopyExtraIn(const EventData& data);

    LONG m_face = 0;
    AdvancedButtonLook m_look;
    EventData m_clickData;
    std::string m_tip;
    CButtonExtraBuffer m_extra;
};
