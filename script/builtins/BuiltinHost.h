// What the built-in functions of scripts need of the engine: its object
// manager for the entities and the sound player, and the main object's
// operations that create entities, find pictures, animate and load images.
// The engine's script system object answers it over the main object; the
// tests answer it over an object manager of their own.
#pragma once

#include "engine/scene/PictureCell.h"
#include "platform/base/Win32Types.h"
#include "script/ScriptHost.h"

#include <string_view>

class CCanvasEntity;
class CImageEntity;
class CObjectManager;

class BuiltinHost : public ScriptHost {
public:
    virtual CObjectManager& Core() = 0;

    // A plane (canvas) entity on a layer, filled with the colour; null when
    // it cannot be made.
    virtual CCanvasEntity* CreatePlane(
        LONG layer, LONG x, LONG y, LONG width, LONG height, COLORREF fill, const char* name)
        = 0;
    // An image entity showing the picture; null when it cannot be made.
    virtual CImageEntity* CreateImageEntityEx(
        LONG layer, LONG x, LONG y, const PictureCell& picture, const char* name, DWORD backColour)
        = 0;
    // The frame of the image registered under the name; an empty cell for an
    // unknown name.
    virtual PictureCell GetPictureByName(std::string_view name, LONG frame) = 0;
    // A frame animation of the image entity from its current frame; the mode
    // and its argument are those of the engine's frame animation.
    virtual int ApplyFrameAnimation(CImageEntity& entity, int mode, LONG argument) = 0;
    // The screen's size in pixels.
    virtual LONG GetScreenWidth() = 0;
    virtual LONG GetScreenHeight() = 0;
    // The resource base folder becomes the program's folder, the name and a
    // separator.
    virtual void SetResourceDir(std::string_view name) = 0;
    // Registers the image file under its name unless it is registered already.
    virtual void LoadImageOnce(std::string_view name, DWORD colourKey) = 0;
};
