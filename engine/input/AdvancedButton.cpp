/*
 * Paints a button on a canvas and answers the events that reach it. Nearly everything that
 * describes the button sits in m_look, which the setters fill and Redraw turns into pixels;
 * pointer and enable events take the shorter path through SetStateLook, which changes the
 * brightness without repainting. The canvas is held by id and looked up on each use, so the
 * drawing methods do nothing once it cannot be found. Create must run before anything can show,
 * while most settings can be stored earlier and painted by a later Redraw. Clicks and the hot key
 * both end in PostClickEntry.
 */
#include "engine/input/AdvancedButton.h"

#include "engine/core/EngineLog.h"
#include "engine/events/EventTypes.h"
#include "engine/input/MouseState.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/text/FitCaption.h"
#include "platform/base/GbkText.h"

#include <algorithm>
#include <cstring>

void CAdvancedButton::Release()
{
    m_extra.Release();
}

// Points the control's pointer events back at this button, so that they arrive in OnEvent under
// their own numbers.
int CAdvancedButton::OnCreate()
{
    RouteButtonEvents();
    return 0;
}

// Answers null before Create, without a core, or when the id now names no canvas; callers have to
// test the result.
CCanvasEntity* CAdvancedButton::GetFaceCanvas() const
{
    if (GetCore() == nullptr || m_face == 0)
        return nullptr;
    return dynamic_cast<CCanvasEntity*>(GetCore()->FindEntity(m_face));
}

void CAdvancedButton::SetFaceCanvas(CCanvasEntity* face)
{
    m_face = face != nullptr ? face->GetId() : 0;
}

void CAdvancedButton::Refresh() const
{
    if (CCanvasEntity* face = GetFaceCanvas())
        face->Refresh();
}

std::string CAdvancedButton::GetCaption() const
{
    return platform::GbkFromField(m_look.caption, sizeof m_look.caption);
}

// Answers 0 when no canvas could be made, leaving the look untouched. Otherwise the answer is that
// of ShowState, so an override of it decides what the caller sees.
int CAdvancedButton::Create(LONG command, LONG x, LONG y, LONG width, LONG height, bool visible)
{
    CCanvasEntity* face = CreateCanvasFace(x, y, width, height, kNoColour, "高级按钮", false);
    if (face == nullptr)
        return 0;
    if (visible)
        face->Show();
    // The id has to be stored before ResetLook, which finds the canvas through it.
    SetFaceCanvas(face);
    face->SetBackColor(m_look.backColour);
    ResetLook();
    Bind(face);
    m_look.clickCommand = command;
    return ShowState(0);
}

// Sets the brightness of the canvas alone; the state bits in m_look stay as they are, and the next
// Redraw goes by them.
void CAdvancedButton::ResetLook()
{
    if (CCanvasEntity* face = GetFaceCanvas()) {
        face->SetBrightness(kLookNormal);
        face->Refresh();
    }
}

int CAdvancedButton::ShowState(int /*look*/)
{
    return 1;
}

// Needs the face: without one the colour is not kept either, unlike the solid and border colours.
// The face is refreshed but not repainted from the look.
void CAdvancedButton::SetBackColor(DWORD colour)
{
    CCanvasEntity* face = GetFaceCanvas();
    if (face == nullptr)
        return;
    m_look.backColour = colour;
    face->SetBackColor(colour);
    face->Refresh();
}

// Solid and picture faces exclude each other through lookMode; the last one set wins. With redraw
// 0 several settings can be stored first and painted once.
void CAdvancedButton::SetSolidFace(COLORREF colour, int redraw)
{
    m_look.lookMode = LOOK_SOLID;
    m_look.solidColour = colour;
    if (redraw != 0)
        Redraw();
}

void CAdvancedButton::SetImageFace(const PictureCell& picture, double angle, double brightness, int redraw)
{
    m_look.lookMode = LOOK_PICTURE;
    m_look.picture = picture;
    m_look.pictureAngle = angle;
    m_look.pictureBrightness = brightness;
    if (redraw != 0)
        Redraw();
}

void CAdvancedButton::SetBorderColor(COLORREF colour, int redraw)
{
    m_look.borderColour = colour;
    if (redraw != 0)
        Redraw();
}

// The text colour lives in the canvas and not in m_look, so the look events do not carry it.
void CAdvancedButton::SetTextColor(COLORREF colour, int redraw)
{
    if (CCanvasEntity* face = GetFaceCanvas())
        face->SetTextColor(colour);
    if (redraw != 0)
        Redraw();
}

void CAdvancedButton::SetCaption(LONG x, LONG y, std::string_view text, int redraw)
{
    m_look.captionX = x;
    m_look.captionY = y;
    platform::GbkCopyToField(m_look.caption, sizeof m_look.caption, text);
    if (redraw != 0)
        Redraw();
}

// The text is stored first, so without a face the caption still changes and keeps its former
// position. With one, the fitted text, text state and offset replace what was stored.
void CAdvancedButton::FitCaption(std::string_view text, int a, int b, int redraw, int c)
{
    platform::GbkCopyToField(m_look.caption, sizeof m_look.caption, text);
    CCanvasEntity* face = GetFaceCanvas();
    if (face != nullptr && face->State() != nullptr) {
        // Read back from the field, so the fitting works on the text as the record holds it.
        std::string caption = GetCaption();
        TextState state = face->State()->text;
        // The leading :: picks the free function; the method of the same name would hide it.
        const POINT offset = ::FitCaption(face->State()->width, face->State()->height, caption, state, a, b, c);
        face->SetTextState(state);
        platform::GbkCopyToField(m_look.caption, sizeof m_look.caption, caption);
        m_look.captionX = offset.x;
        m_look.captionY = offset.y;
    }
    if (redraw != 0)
        Redraw();
}

void CAdvancedButton::SetSounds(LONG hover, LONG press, LONG leave)
{
    m_look.hoverSound = hover;
    m_look.pressSound = press;
    m_look.leaveSound = leave;
}

// Command and target go into the look record, so BUTTON_SET_LOOK can replace them; the data stays
// outside it in m_clickData.
void CAdvancedButton::SetClickEntry(HandlerEntry entry)
{
    m_look.clickCommand = entry.command;
    m_look.clickTarget = entry.target;
    m_clickData = std::move(entry.data);
}

void CAdvancedButton::PostClickEntry()
{
    PostClick(HandlerEntry { m_look.clickCommand, m_clickData, m_look.clickTarget });
}

// Paints from back to front: background, solid colour or picture, border, caption. A lookMode that
// is neither solid nor picture leaves just the background under the border and caption. Refresh
// comes last, when the picture is complete.
void CAdvancedButton::Redraw()
{
    CCanvasEntity* face = GetFaceCanvas();
    if (face == nullptr)
        return;
    face->SetBackColor(m_look.backColour);
    face->Clear();
    if (m_look.lookMode == LOOK_SOLID)
        face->SetBaseColor(m_look.solidColour);
    else if (m_look.lookMode == LOOK_PICTURE)
        face->DrawPicture(0, 0, m_look.picture, 0, 0, m_look.pictureAngle, m_look.pictureBrightness, kNoColour);
    if (m_look.borderColour != kNoColour)
        face->DrawBorder(m_look.borderColour);
    if (face->IsVisible()) {
        // The bits can be set together, so the order ranks them: pressed or disabled beats
        // hovered, which beats left. The initial state 3 (hovered and left) therefore shows 1.0.
        if (m_look.state & BUTTON_PRESSED)
            face->SetBrightness(kLookPressed);
        else if (m_look.state & BUTTON_HOVERED)
            face->SetBrightness(kLookHovered);
        else if (m_look.state & BUTTON_LEFT)
            face->SetBrightness(kLookNormal);
    } else {
        // A hidden face drops its hover, so it does not come back lit; its brightness follows the
        // enabled flag instead of the state bits. A button with no control counts as enabled.
        m_look.state = (m_look.state & ~BUTTON_HOVERED) | BUTTON_LEFT;
        const bool enabled = GetControl() == nullptr || GetControl()->GetEnabledFlag();
        face->SetBrightness(enabled ? kLookNormal : kLookPressed);
    }
    if (m_look.caption[0] != '\0')
        face->DrawText(m_look.captionX, m_look.captionY, GetCaption());
    face->Refresh();
}

// Keeps the bits for later Redraws and sets the brightness at once. From the initial state 3,
// entering gives 1, pressing gives 5 and releasing gives 2.
void CAdvancedButton::SetStateLook(LONG type)
{
    double brightness = kLookNormal;
    switch (type) {
    case EV_MOUSEENTER:
        m_look.state = (m_look.state & ~(BUTTON_HOVERED | BUTTON_LEFT)) | BUTTON_HOVERED;
        PlaySoundResource(m_look.hoverSound);
        brightness = kLookHovered;
        break;
    case EV_MOUSELEAVE:
        m_look.state = (m_look.state & ~BUTTON_HOVERED) | BUTTON_LEFT;
        PlaySoundResource(m_look.leaveSound);
        brightness = kLookNormal;
        break;
    case EV_LBUTTONDOWN:
        m_look.state |= BUTTON_PRESSED;
        PlaySoundResource(m_look.pressSound);
        brightness = kLookPressed;
        break;
    case EV_LBUTTONUP:
        // Plain assignment: the pressed and hovered bits both go, though the brightness shown now
        // is the hovered one.
        m_look.state = BUTTON_LEFT;
        brightness = kLookHovered;
        break;
    case EV_DISABLE:
        // Disabling shares the pressed bit, which EV_ENABLE clears again.
        m_look.state |= BUTTON_PRESSED;
        brightness = kLookPressed;
        break;
    case EV_ENABLE:
        m_look.state &= ~BUTTON_PRESSED;
        brightness = kLookNormal;
        break;
    default:
        return;
    }
    if (CCanvasEntity* face = GetFaceCanvas()) {
        face->SetBrightness(brightness);
        face->Refresh();
    }
}

// The caller sizes the block beforehand, to at least the 352 bytes of the record; it is not grown
// here. A smaller one is logged and left untouched, and the answer is 0 either way.
int CAdvancedButton::CopyLookOut(EventData& data) const
{
    ButtonDataBlock* block = data.Block<ButtonDataBlock>();
    if (block == nullptr || block->size() < sizeof m_look) {
        WriteGameLog("CAdvancedButton::OnEvent: look block too small (%d bytes)",
            block != nullptr ? static_cast<int>(block->size()) : 0);
        return 0;
    }
    std::memcpy(block->data(), &m_look, sizeof m_look);
    return 0;
}

// Replaces the whole record, including state, hot key and click command, but paints nothing: the
// new look shows at the next Redraw, for instance through EV_REFRESH.
int CAdvancedButton::CopyLookIn(const EventData& data)
{
    const ButtonDataBlock* block = data.Block<ButtonDataBlock>();
    if (block == nullptr || block->size() < sizeof m_look) {
        WriteGameLog("CAdvancedButton::OnEvent: look block too small (%d bytes)",
            block != nullptr ? static_cast<int>(block->size()) : 0);
        return 0;
    }
    std::memcpy(&m_look, block->data(), sizeof m_look);
    // The bytes come from outside, so the terminator is forced into the last place of the caption.
    m_look.caption[sizeof m_look.caption - 1] = '\0';
    return 0;
}

int CAdvancedButton::CopyExtraOut(EventData& data) const
{
    if (ButtonDataBlock* block = data.Block<ButtonDataBlock>())
        m_extra.CopyOut(*block);
    return 0;
}

// Copies the shorter of the two lengths: a 64-byte block into a 16-byte buffer writes 16 bytes.
// The buffer never grows here.
int CAdvancedButton::CopyExtraIn(const EventData& data)
{
    if (const ButtonDataBlock* block = data.Block<ButtonDataBlock>())
        m_extra.CopyIn(*block);
    return 0;
}

// The look and extra-buffer events answer 0, all others 1, even those that are ignored.
int CAdvancedButton::OnEvent(EngineEvent& event)
{
    switch (event.type) {
    case EV_MOUSEENTER:
    case EV_MOUSELEAVE:
    case EV_LBUTTONDOWN:
    case EV_LBUTTONUP:
    case EV_DISABLE:
    case EV_ENABLE:
        SetStateLook(event.type);
        return 1;
    case EV_DRAG:
        if (const MouseState* state = event.data.Block<MouseState>())
            MoveTo(state->x, state->y);
        return 1;
    case EV_REFRESH:
        Redraw();
        return 1;
    case EV_KEYDOWN: {
        const MouseState* state = event.data.Block<MouseState>();
        // Hot key 0 means none, so it must not match a keyDown of 0. A hidden or disabled button
        // ignores its key.
        if (state == nullptr || state->keyDown != m_look.hotKey || m_look.hotKey == 0 || !IsEnabled() || !IsVisible())
            return 1;
        PlaySoundResource(m_look.pressSound);
        PostClickEntry();
        return 1;
    }
    case EV_CLICK:
        PostClickEntry();
        return 1;
    case BUTTON_FIT_CAPTION:
        // Zero margins and size 0, which lets the fitting choose the size, with a redraw at once.
        if (const std::string* text = event.data.Block<std::string>())
            FitCaption(*text, 0, 0, 1, 0);
        return 1;
    case BUTTON_GET_LOOK:
        return CopyLookOut(event.data);
    case BUTTON_SET_LOOK:
        return CopyLookIn(event.data);
    case BUTTON_GET_EXTRA:
        return CopyExtraOut(event.data);
    case BUTTON_SET_EXTRA:
        return CopyExtraIn(event.data);
    default:
        return 1;
    }
}
