/*
 * Builds a clickable picture from a face image with a canvas laid over it, and drives its look,
 * sounds and click from events. BuildFace has to run before ShowState has a face to change, and
 * both pieces are remembered by id and not by pointer. OnEvent plays a sound, picks a frame or
 * posts the stored click entry, as the event requires; a matching hot key posts the same entry as
 * a click.
 */
#include "engine/input/ImageButton.h"

#include "engine/events/EventTypes.h"
#include "engine/input/MouseState.h"
#include "engine/objects/ObjectManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/ImageEntity.h"

namespace {

// The overlay follows its face in everything but size and hit testing.
constexpr LONG kOverlayLink = 0x1C06F;

PictureCell FirstFrameOf(std::string_view name)
{
    const ImageRecord* image = GetResourceManager().GetImageByName(name);
    if (image == nullptr)
        return PictureCell {};
    return PictureCell { static_cast<std::int32_t>(image->id), 0, 0, image->width, image->height };
}

} // namespace

void CImageButton::Release()
{
    m_extra.Release();
}

int CImageButton::OnCreate()
{
    RouteButtonEvents();
    return 0;
}

// Without a face nothing is stored. If only the overlay fails, the bound face still works as a
// button and the overlay id stays as it was, 0 after a first build.
void CImageButton::BuildFace(std::string_view pictureName, LONG command, EventData data, LONG target)
{
    CImageEntity* face = CreateImageFace(FirstFrameOf(pictureName), kOffscreen, kOffscreen, pictureName);
    if (face == nullptr)
        return;
    m_face = face->GetId();
    m_click = HandlerEntry { command, std::move(data), target };
    Bind(face);
    CCanvasEntity* overlay
        = CreateCanvasFace(face->GetX(), face->GetY(), face->GetWidth(), face->GetHeight(), kNoBackColour, "", false);
    if (overlay == nullptr)
        return;
    m_overlay = overlay->GetId();
    GetCore()->AddChild(face, overlay, kOverlayLink);
}

// The look is the frame number itself: kPressed (2) shows frame 2, so the enum must keep the order
// of the frames in the picture. The face is looked up on each call, and a face that is gone is
// skipped.
void CImageButton::ShowState(int look)
{
    if (auto* face = dynamic_cast<CImageEntity*>(GetCore() != nullptr ? GetCore()->FindEntity(m_face) : nullptr))
        face->SetFrame(look);
}

void CImageButton::SetSounds(const CScriptValue& press, const CScriptValue& hover, const CScriptValue& leave)
{
    m_pressSound = press;
    m_hoverSound = hover;
    m_leaveSound = leave;
}

void CImageButton::SetTipText(const std::string& text)
{
    m_tip = text;
}

void CImageButton::PlaySound(const CScriptValue& value) const
{
    if (value.Text().empty() || GetCore() == nullptr)
        return;
    // DetectType runs on a copy because the caller's value is const. The text 12 plays resource
    // 12; a file name, or a number equal to 0, goes to the sound player as text.
    CScriptValue typed = value;
    typed.DetectType();
    if (typed.GetType() == SVT_INT && typed.ToInt() != 0)
        PlaySoundResource(typed.ToInt());
    else
        GetCore()->GetSoundPlayer().PlayRelative(typed.Text());
}

int CImageButton::OnEvent(EngineEvent& event)
{
    const MouseState* state = event.data.Block<MouseState>();
    switch (event.type) {
    case EV_MOUSEENTER:
        PlaySound(m_hoverSound);
        ShowState(kHovered);
        break;
    case EV_MOUSELEAVE:
        PlaySound(m_leaveSound);
        ShowState(kNormal);
        break;
    case EV_LBUTTONDOWN:
        PlaySound(m_pressSound);
        ShowState(kPressed);
        break;
    case EV_LBUTTONUP:
        // Hovered and not normal, because the input manager sends a release to a scene control
        // only while the pointer is over the pressed entity.
        ShowState(kHovered);
        break;
    case EV_CLICK:
        PostClick(m_click);
        break;
    case EV_KEYDOWN:
        if (state != nullptr && state->keyDown == m_hotKey && m_hotKey != 0 && IsEnabled() && IsVisible()) {
            PlaySound(m_pressSound);
            PostClick(m_click);
        }
        break;
    case EV_DRAG:
        if (state != nullptr)
            MoveTo(state->x, state->y);
        break;
    case EV_DISABLE:
        ShowState(kDisabled);
        break;
    case EV_ENABLE:
        ShowState(kNormal);
        break;
    default:
        break;
    }
    return 1;
}
