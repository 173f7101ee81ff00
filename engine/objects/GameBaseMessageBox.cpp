// The engine's message box: a plane on the top layer holding a mark-up text,
// with 确定 (and 取消) buttons when asked for. It fades in; a box with
// buttons then waits for one of them, which posts its event and closes the
// box; a box without buttons fades out again and goes.
#include "engine/events/EventTypes.h"
#include "engine/input/MsgBoxButton.h"
#include "engine/objects/GameBase.h"
#include "engine/objects/MessageBoxRequest.h"
#include "engine/scene/CanvasEntity.h"
#include "platform/base/GbkText.h"
#include "platform/base/Random.h"

#include <cstring>

namespace {

constexpr int kBoxLayer = 4;
// The plane starts transparent, is filled red while it is sized to its text,
// then painted green.
constexpr COLORREF kTransparent = 0xFF00FF;
constexpr COLORREF kSizingColour = 0x0000FF;
constexpr COLORREF kBoxColour = 0x3FC069;
constexpr COLORREF kBoxTextColour = 0xFFFFFF;
constexpr COLORREF kBoxBorderColour = 0x000000;
constexpr COLORREF kButtonColour = 0xFFFFFF;
// Boxes lie above everything of the game's on their layer, each at a depth of its own.
constexpr LONG kLowestBoxZ = 10000;
constexpr DWORD kBoxZRange = 10000;
// The buttons go with the box: destroyed, turned, shown, dimmed, refreshed,
// raised and moved with it.
constexpr LONG kButtonLink
    = LINK_DESTROY | LINK_ROTATION | LINK_SHOW | LINK_BRIGHTNESS | LINK_REFRESH | LINK_Z | LINK_POSITION;
// Dragging the box moves it by the pointer's way.
constexpr LONG kDragMove = SYS_CONTROL_DEFAULT + EV_DRAG;

constexpr double kFirstBrightness = 0.1;
constexpr double kFadeInStep = 0.1;

// The brightness lost per step when the box fades out: a tenth for a short
// box, a hundredth for a long one, and between them 100 / duration (the
// longer the duration, the slower the fade).
double FadeOutStep(LONG duration)
{
    if (duration < 1000)
        return -0.1;
    if (duration <= 10000)
        return -100.0 / duration;
    return -0.01;
}

} // namespace

LONG CGameBase::ShowTextBox(std::string_view text, LONG flags, LONG duration, LONG x, LONG y, LONG width, LONG height,
    LONG okEvent, LONG cancelEvent, LONG target)
{
    MessageBoxRequest request;
    request.flags = flags;
    // Cut to the field, never inside a double-byte character.
    platform::GbkCopyToField(request.text, sizeof request.text, text);
    request.okEvent = okEvent;
    request.cancelEvent = cancelEvent;
    request.eventTarget = target;
    request.width = width;
    request.height = height;
    request.duration = duration;
    if (x == kTextBoxCentred)
        x = GetScreenWidth() / 2;
    if (y == kTextBoxCentred)
        y = GetScreenHeight() / 2;

    CCanvasEntity* plane = CreatePlane(kBoxLayer, x, y, width, height, kTransparent, "");
    if (plane == nullptr)
        return 0;
    request.planeId = plane->GetId();
    BuildMessageBox(request);
    // A game's own build may have replaced the plane.
    CEntity* box = FindEntity(request.planeId);
    if (box == nullptr)
        return 0;
    box->SetBrightness(kFirstBrightness);
    ShowEntity(box, 1);

    const double fadeOut = FadeOutStep(duration);
    if ((flags & MSGBOX_BUTTONS) != 0) {
        // It stays until a button closes it: the fade-out waits, held, for ever.
        ApplyFade(box, kFadeInStep, 1.0, 0, 0, 0, EventData {}, 0, 0);
        HoldApply(ApplyFade(box, fadeOut, 0.0, 0, 0, 0, EventData {}, 0, 0), 0);
    } else {
        // A box without buttons could never be closed if it waited: it goes by itself.
        const LONG chain = NewEventId();
        ApplyFade(box, kFadeInStep, 1.0, chain, 0, 0, EventData {}, 0, 0);
        ApplyFade(box, fadeOut, 0.0, chain, 0, 0, EventData {}, 1, 0);
    }
    return request.planeId;
}

void CGameBase::BuildMessageBox(MessageBoxRequest& request)
{
    CCanvasEntity* box = FindCanvas(request.planeId);
    if (box == nullptr)
        return;
    const std::string_view text(request.text, strnlen(request.text, sizeof request.text));
    box->SetZ(kLowestBoxZ + static_cast<LONG>(m_objectManager.GetRandomSource().Below(kBoxZRange)));
    box->SetBaseColor(kSizingColour);
    // The box writes with the engine's text settings.
    box->AttachTextRenderer(&GetTextRenderer(), true);
    box->FitToText(text);
    const LONG f = GetFontSize();

    const CanvasState* canvas = box->State();
    const LONG width = canvas->width;
    LONG height = canvas->height;
    if ((request.flags & (MSGBOX_BUTTONS | MSGBOX_TWO_BUTTONS)) != 0)
        height += 2 * f; // the buttons' row
    // A line's room under the text. The canvas takes the box's whole size, so
    // that the text is drawn as it is, not stretched over the box.
    height += f;
    box->Resize(width, height);
    box->SetSize(width, height);

    box->SetBaseColor(kBoxColour);
    box->SetTextColor(kBoxTextColour);
    box->DrawText(0, 0, text);
    box->DrawBorder(kBoxBorderColour);
    box->Refresh();

    CEngineControl* control = CreateBoundControl(box->GetId(), kControlFaceBinding);
    SetControlEvent(control, EV_DRAG, kDragMove);

    if ((request.flags & MSGBOX_BUTTONS) == 0)
        return;
    const LONG left = box->GetX() - (width + 1) / 2;
    const LONG bottom = box->GetY() - (height + 1) / 2 + height;
    auto addButton = [&](std::string_view caption, LONG x, LONG event) {
        CMsgBoxButton* button = CreateMsgBoxButton(event, request.eventTarget, x, bottom - f, 3 * f, 2 * f, 0);
        if (button == nullptr)
            return;
        button->SetSolidFace(kButtonColour, 0);
        button->FitCaption(caption, 0, 0, 1, 0);
        CEntity* face = button->GetFace();
        face->SetZ(box->GetZ() + 1);
        face->Refresh();
        button->SetCloseBox(1);
        AddChildEntity(box, face, kButtonLink);
    };
    if ((request.flags & MSGBOX_TWO_BUTTONS) != 0) {
        addButton("确定", left + width / 3, request.okEvent);
        addButton("取消", left + 2 * width / 3, request.cancelEvent);
    } else {
        addButton("确定", box->GetX(), request.okEvent);
    }
}

int CGameBase::OnShowTextCommand(EventData& data)
{
    if (const std::string* text = data.Block<std::string>())
        ShowTextBox(*text, MSGBOX_BUTTONS, 1000, kTextBoxCentred, kTextBoxCentred, 100, 80, 0, 0, 0);
    return 1;
}
