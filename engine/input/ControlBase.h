// The base of the engine's own controls: a core-class object whose control
// record is bound to a face entity. Geometry and appearance calls go to the
// face and refresh it; after each change that can move the face under or
// away from the pointer the hover state is tested again.
#pragma once

#include "engine/objects/CoreClass.h"
#include "engine/objects/HandlerEntry.h"
#include "engine/scene/PictureCell.h"

#include <string_view>

class CCanvasEntity;
class CEntity;
class CImageEntity;
class CInputManager;

// How a control is bound to its face: deleting the control destroys the
// face, destroying the face deletes the control.
inline constexpr LONG kControlFaceBinding = 144;

class CControlBase : public CCoreClass {
public:
    virtual int Bind(CEntity* entity);
    virtual void MoveBy(LONG dx, LONG dy);
    virtual void MoveTo(LONG x, LONG y);
    virtual void SetZ(LONG z);
    virtual void SetSize(LONG width, LONG height);
    virtual void ScaleBy(double sx, double sy);
    virtual void SetBrightness(double brightness);
    virtual void SetDrawFlags(LONG flags);
    virtual void SetClipRect(const RECT& clip);
    virtual void RotateBy(double degrees);
    virtual void SetAngle(double degrees);
    virtual void RotateAround(LONG x, LONG y, double degrees);
    virtual void Show();
    virtual void Hide();
    virtual void Enable(int flag);
    virtual void SetFocus();
    virtual void KillFocus();
    // Answers the previous capture control.
    virtual LONG SetCapture();
    virtual void ReleaseCapture();
    virtual int SetParentControl(LONG parentId);
    virtual int AddChildControl(CEngineControl* child);
    // Entry n (below 30) = {command, or n when it is 0; data; this control}.
    virtual void SetHandler(int n, LONG command, EventData data = {});
    // Posts SYS_HOVER_RETEST when the face came under the pointer or left it.
    virtual void UpdateHover();

    // The face's visible flag; 0 without a face.
    int IsVisible() const;
    // The control's enabled state; 0 without a control.
    int IsEnabled() const;

    // The entity bound to this control, when it still exists.
    CEntity* GetFace() const;

protected:
    CInputManager* GetInputManager() const;
    // Whether (x, y) lies strictly inside the entity's rectangle, turned by its angle.
    static bool IsPointOver(const CEntity& entity, POINT point);
    // Runs a change on the face, refreshes it and, when asked, tests the hover.
    template <typename Change> void ChangeFace(Change change, bool retestHover);
    // The click entry of a button: posted at once to its target, queued without one.
    void PostClick(const HandlerEntry& entry);
    // Routes enter, leave, press, release and click back to this object's OnEvent.
    void RouteButtonEvents();

    // Faces and pieces, on the top screen layer, hidden, z 1, brightness 1.0.
    // An image entity showing the picture, keyed with kNoBackColour.
    CImageEntity* CreateImageFace(const PictureCell& picture, LONG x, LONG y, std::string_view name) const;
    // A canvas of w x h filled with the colour (null when no canvas of that
    // size can be made); with the shared renderer it draws text with the
    // engine's shared text settings.
    CCanvasEntity* CreateCanvasFace(
        LONG x, LONG y, LONG width, LONG height, COLORREF fill, std::string_view name, bool sharedRenderer) const;
    // A sound resource id, when not 0, played as a program resource of type "sound".
    void PlaySoundResource(LONG id) const;
};
