// The button frame: a row of button controls laid into a three-piece skin
// (left end, one middle piece per slot, right end) whose pieces and buttons
// are children of one frame entity. With style 1 it fades in while the
// pointer is over it and out when it leaves; with style 2 its refresh event
// enables its buttons.
#pragma once

#include "engine/input/ControlBase.h"
#include "engine/scene/PictureList.h"

#include <vector>

inline constexpr LONG FRAME_STYLE_FADE = 1;
inline constexpr LONG FRAME_STYLE_REFRESH_ENABLES = 2;

struct ButtonFrameSlot {
    LONG offsetX = 0; // from the frame's centre to the slot's centre
    LONG offsetY = 0;
    LONG width = 0; // 0: the button keeps its own size
    LONG height = 0;
    LONG controlId = 0;
    LONG reserved = 0;
};

class BUTTONFRAME : public CControlBase {
public:
    // Resize modes for the controls left over.
    static constexpr int kKeepLeftOver = 0;
    static constexpr int kDeleteLeftOver = 1;

    void Release() override;
    int OnEvent(EngineEvent& event) override;

    // The hidden frame entity named "某平面" on the top layer, bound to this
    // object's control; the pieces when a skin is given. The skin's cells
    // are copied: the caller keeps its list.
    int Init(LONG slotCount, const PictureList* skin, LONG style);
    void AddStyle(LONG bits) { m_style |= bits; }
    LONG SetHandler(int event, LONG command, LONG target);

    virtual void BuildPieces();
    virtual void Layout();
    // Moves every slot's button onto its place; answers how many were placed.
    virtual int PlaceButtons();
    // The control that held the slot before, or null.
    virtual CEngineControl* OnButton(int n, CEngineControl* control);
    // The control taken out of the slot, or null.
    virtual CEngineControl* OffButton(int n);
    CEngineControl* GetButton(int n);
    // A new slot count (-1: the same) and skin (null: the same); answers how
    // many controls were left over, -1 when nothing changes.
    int Resize(LONG slotCount, const PictureList* skin, int mode);

    LONG GetWidth() const;
    LONG GetHeight() const;
    LONG GetSlotCount() const { return static_cast<LONG>(m_slots.size()); }
    const ButtonFrameSlot* GetSlot(int n) const;
    // Slot sizes are the game's to choose.
    void SetSlotSize(int n, LONG width, LONG height);
    CEntity* GetFrameEntity() const;
    LONG GetStyle() const { return m_style; }
    bool IsShown() const { return m_shown != 0; }
    const std::vector<LONG>& GetPieces() const { return m_pieces; }

private:
    bool IsSlot(int n) const { return n >= 0 && n < static_cast<int>(m_slots.size()); }
    CEntity* EntityOf(const CEngineControl* control) const;
    int OnPointerEnter(POINT pointer);
    int OnPointerLeave(POINT pointer);
    void FadeTo(double step, double target);
    void RefreshButtons(int on);
    void DestroyPieces();

    LONG m_frame = 0;
    std::vector<ButtonFrameSlot> m_slots;
    std::vector<LONG> m_pieces; // left, right, then one middle piece per slot
    LONG m_initialised = 0;
    LONG m_style = 0;
    double m_scale = 1.0;
    // The skin's identity, compared only, never read; the cells are copied.
    const PictureList* m_skinIdentity = nullptr;
    PictureList m_skin;
    bool m_hasSkin = false;
    LONG m_skinFlag = 0;
    LONG m_shown = 0;
};
