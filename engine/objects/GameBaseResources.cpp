// The main object's operations on the view, the shared text renderer, the
// planes (canvas entities), images and resources.
#include "engine/core/EngineFiles.h"
#include "engine/core/EngineLog.h"
#include "engine/objects/GameBase.h"
#include "engine/render/ColorTable.h"
#include "engine/render/DrawImage.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/GameScreen.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// As the key given to LoadImage, this value means no keying: pixels and flags stay as they were
// loaded.
constexpr COLORREF kNoKey = 0xFF00FF;

// Pixels whose colour is the key become transparent; every other pixel of
// alpha 0 becomes opaque.
void KeyTrueColourPixels(ImageRecord& image, COLORREF key)
{
    // Four bytes per pixel, alpha last. The bound leaves out an incomplete pixel at the end.
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        BYTE* pixel = &image.pixels[i];
        // The first byte becomes the highest: the bytes 0x12, 0x34, 0x56 match a key of 0x123456.
        const COLORREF colour = static_cast<COLORREF>(pixel[0]) << 16 | static_cast<COLORREF>(pixel[1]) << 8 | pixel[2];
        if (colour == key)
            pixel[3] = 0;
        else if (pixel[3] == 0)
            pixel[3] = 255;
    }
}

void KeyPalettePixels(ImageRecord& image, BYTE keyIndex)
{
    // Two bytes per pixel here: the palette index, then its alpha.
    for (std::size_t i = 0; i + 1 < image.pixels.size(); i += 2) {
        if (image.pixels[i] == keyIndex)
            image.pixels[i + 1] = 0;
        else if (image.pixels[i + 1] == 0)
            image.pixels[i + 1] = 255;
    }
}

// Records the key in the image and, where there is alpha, writes it into the pixels. For a palette
// image the stored key is an index, for other images a colour, so a reader of colourKey must know
// which kind it has.
void ApplyColourKey(ImageRecord& image, COLORREF key)
{
    image.flags |= IMAGE_COLOUR_KEY;
    if (image.IsPaletteImage()) {
        CColorTable table;
        table.Set(image.Palette(), image.PaletteEntries(), "");
        // The nearest entry is taken, so a key colour that the palette lacks still makes some
        // entry transparent.
        const int index = table.FindNearest(key);
        image.colourKey = static_cast<DWORD>(index);
        // Without alpha bytes there is nothing to write, and the key lives in colourKey alone.
        if (image.HasAlpha())
            KeyPalettePixels(image, static_cast<BYTE>(index));
        return;
    }
    // The key is carried by the alpha bytes from here on, so the image must be marked as having
    // them.
    image.flags |= IMAGE_ALPHA;
    image.colourKey = key;
    KeyTrueColourPixels(image, key);
}

// The frames lie one below the other, each as high as image->height: with a height of 32, frame 3
// starts at source row 96. A null image gives an empty cell.
PictureCell PictureOf(const ImageRecord* image, LONG frame)
{
    if (image == nullptr)
        return PictureCell {};
    // A count of 0 or less is taken as one frame, which also keeps the division below from having
    // a zero divisor.
    const LONG frames = image->frameCount > 0 ? image->frameCount : 1;
    // A negative frame counts from the end, as a wrapped frame number does.
    LONG index = frame % frames;
    // The remainder keeps the sign of the frame in C++: with 4 frames, -1 % 4 is -1 and becomes 3.
    if (index < 0)
        index += frames;
    return PictureCell { static_cast<std::int32_t>(image->id), 0, index * image->height, image->width, image->height };
}

// A folder name below the program folder: relative, and no part of it
// leads out ("." and ".." parts, empty parts, drive letters).
bool IsFolderBelowProgram(std::string_view name)
{
    // An empty name stands for the program folder itself.
    if (name.empty())
        return true;
    if (name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Equality is let in so that the empty part after a trailing separator is looked at too:
    // "a/b/" yields "a", "b" and an empty last part, and passes, while "a//b" fails at its middle
    // part.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        // A trailing separator leaves an empty last part; one in the middle does not pass.
        if (part == "." || part == ".." || (part.empty() && end != name.size()))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// ---- View ----

void CGameBase::ScrollTo(LONG x, LONG y)
{
    GetScreen().ScrollTo(x, y, 1);
}

ViewportRecord CGameBase::GetViewport() const
{
    ViewportRecord view;
    m_objectManager.GetScreen().GetViewport(view);
    return view;
}

void CGameBase::ResetView()
{
    GetScreen().InvalidateAll();
}

void CGameBase::RefreshBackground()
{
    // Scrolling to where the view stands renders a pre-rendered background again.
    const ViewportRecord view = GetViewport();
    GetScreen().ScrollTo(view.centreX, view.centreY, 1);
}

void CGameBase::SetFullRedraw(int flag)
{
    GetScreen().SetFullRedraw(flag != 0);
}

// ---- Text ----

CMarkupTextRenderer& CGameBase::GetTextRenderer() const
{
    return GetResourceManager().TextRenderer();
}

// Changes the shared renderer, so the font also holds for later WritePlaneText calls that bring no
// renderer of their own. SetTextColor works the same way.
void CGameBase::SetFont(int size, int weight, std::string_view face)
{
    GetTextRenderer().MakeFont(size, weight, face, 0, 0);
}

void CGameBase::SetTextColor(COLORREF colour)
{
    GetTextRenderer().SetColour(colour);
}

int CGameBase::GetFontSize() const
{
    return GetTextRenderer().State().size;
}

// ---- Planes ----

CCanvasEntity* CGameBase::FindCanvas(LONG planeId) const
{
    // Only a canvas has pixels to write: any other kind's data is no picture.
    CEntity* entity = FindEntity(planeId);
    if (entity == nullptr || entity->GetKind() != ENTITY_PLANE || !entity->HasKindData())
        return nullptr;
    // A second check after the kind: should the object be of another class, the caller gets null
    // and not a wrong pointer.
    return dynamic_cast<CCanvasEntity*>(entity);
}

// Writes straight into the canvas's pixels and does not refresh the entity; that is left to the
// caller, as in BuildMessageBox.
LONG CGameBase::WritePlaneText(LONG planeId, int x, int y, std::string_view text, CMarkupTextRenderer* renderer)
{
    CCanvasEntity* canvas = FindCanvas(planeId);
    if (canvas == nullptr) {
        WriteGameLog("写平面错误,目标不存在!");
        return 0;
    }
    CMarkupTextRenderer& used = renderer != nullptr ? *renderer : GetTextRenderer();
    const CanvasState* state = canvas->State();
    used.Render(canvas->GetPixels(), static_cast<int>(state->width), static_cast<int>(state->height), x, y, text);
    return kEngineDone;
}

// Here x and y are the centre of the picture on the plane; DrawPlaneImageAt takes the corner. A
// width or height of 0 takes that of the source. The result is 0 for a missing plane or image and
// also when the picture lies wholly outside the plane.
LONG CGameBase::DrawPlaneImage(LONG planeId, LONG x, LONG y, LONG width, LONG height, std::int32_t imageId,
    LONG sourceX, LONG sourceY, LONG sourceWidth, LONG sourceHeight, double angle, double brightness, DWORD key)
{
    CCanvasEntity* canvas = FindCanvas(planeId);
    if (canvas == nullptr) {
        WriteGameLog("画平面错误,目标不存在!");
        return 0;
    }
    if (width == 0)
        width = sourceWidth;
    if (height == 0)
        height = sourceHeight;
    const CanvasState* state = canvas->State();
    // Halves are rounded up: a width of 5 reaches from x - 3 to x + 2.
    const LONG halfWidth = (width + 1) / 2;
    const LONG halfHeight = (height + 1) / 2;
    LONG left = x - halfWidth;
    LONG top = y - halfHeight;
    LONG right = left + width;
    LONG bottom = top + height;
    LONG radius = 0;
    // A turned picture is bounded by the circle through its corners, which holds it at whatever
    // angle: 60 by 80 has halves 30 and 40, so the radius is 50.
    if (angle != 0.0) {
        radius = static_cast<LONG>(std::lround(
            std::sqrt(static_cast<double>(halfHeight) * halfHeight + static_cast<double>(halfWidth) * halfWidth)));
        left = x - radius;
        right = x + radius;
        top = y - radius;
        bottom = y + radius;
    }
    // Tested before the image is fetched, so a picture off the plane costs no lookup.
    if (right < 0 || left >= state->width || top >= state->height || bottom < 0)
        return 0;
    const ImageRecord* image = GetResourceManager().GetImage(imageId);
    if (image == nullptr)
        return 0;
    DrawRecord record;
    record.angle = angle;
    // A plane has no scrolled view of its own, so both pairs of coordinates are the same.
    record.x = record.viewX = x;
    record.y = record.viewY = y;
    record.width = width;
    record.height = height;
    record.radius = radius;
    // Describes the canvas's own pixels, four bytes each, so the image is drawn in place.
    const SurfaceDesc target { reinterpret_cast<BYTE*>(canvas->GetPixels()), static_cast<int>(state->width),
        static_cast<int>(state->height), 4 };
    DrawImage(target, record, *image, static_cast<int>(sourceX), static_cast<int>(sourceY),
        static_cast<int>(sourceWidth), static_cast<int>(sourceHeight), brightness, key);
    return kEngineDone;
}

LONG CGameBase::DrawPlaneImageAt(LONG planeId, LONG x, LONG y, LONG width, LONG height, std::int32_t imageId,
    LONG sourceX, LONG sourceY, LONG sourceWidth, LONG sourceHeight, double angle, double brightness, DWORD key)
{
    // The sizes must be settled before the centre is worked out, since a 0 would leave the corner
    // as the centre.
    if (width == 0)
        width = sourceWidth;
    if (height == 0)
        height = sourceHeight;
    // For example, x 10 and width 40 give the centre 30, from which DrawPlaneImage comes back to a
    // left edge of 10.
    return DrawPlaneImage(planeId, x + width / 2, y + height / 2, width, height, imageId, sourceX, sourceY, sourceWidth,
        sourceHeight, angle, brightness, key);
}

// ---- Images and resources ----

std::int32_t CGameBase::LoadImage(std::string_view file, bool preload, const char* name, COLORREF key, int relative)
{
    const std::int32_t id = GetResourceManager().RegisterResource(file, name, ".imge", preload, relative);
    if (id == 0 || key == kNoKey)
        return id;
    // A key needs the pixels, so the image is fetched here even when preload is false. If that
    // fails the id is still returned, without the key applied.
    if (ImageRecord* image = GetResourceManager().GetImage(id))
        ApplyColourKey(*image, key);
    return id;
}

// The name decides whether an image is already there, not the path. Without a name the file's stem
// is used, so files with equal stems in different folders need names of their own.
std::int32_t CGameBase::LoadImageOnce(std::string_view file, const char* name, int relative)
{
    const std::string key = name != nullptr ? std::string(name) : GetFileStem(file);
    const std::int32_t existing = GetResourceManager().FindImageId(key);
    if (existing != 0)
        return existing;
    return GetResourceManager().RegisterResource(file, key.c_str(), ".imge", true, relative);
}

// Hands out a copy, or an empty record for an unknown id. To change the image itself, use
// GetImageRecordPtr, which may return null.
ImageRecord CGameBase::GetImageRecord(std::int32_t imageId) const
{
    const ImageRecord* image = GetResourceManager().GetImage(imageId);
    return image != nullptr ? *image : ImageRecord {};
}

ImageRecord* CGameBase::GetImageRecordPtr(std::int32_t imageId) const
{
    return GetResourceManager().GetImage(imageId);
}

PictureCell CGameBase::GetPicture(std::int32_t imageId, LONG frame) const
{
    return PictureOf(GetResourceManager().GetImage(imageId), frame);
}

PictureCell CGameBase::GetPictureByName(std::string_view name, LONG frame) const
{
    return PictureOf(GetResourceManager().GetImageByName(name), frame);
}

void* CGameBase::NewMemRes(DWORD size, MemoryBlockDeleter deleter)
{
    return GetResourceManager().NewMemRes(size, deleter);
}

PictureList* CGameBase::NewPictureList(LONG flag)
{
    // The list is built by hand in a raw block, so its destructor must be run by hand as well
    // before the block is freed; std::free alone would leak what the list holds.
    void* block = NewMemRes(sizeof(PictureList), [](void* list) {
        static_cast<PictureList*>(list)->~PictureList();
        std::free(list);
    });
    if (block == nullptr)
        return nullptr;
    // Nothing may come between getting the block and this line that could leave early: the deleter
    // expects a finished list.
    return new (block) PictureList { {}, flag };
}

int CGameBase::SetResourceDir(std::string_view name)
{
    // Checked before any path is built, so a refused name leaves the base path as it was.
    if (!IsFolderBelowProgram(name)) {
        std::string text(name);
        WriteGameLog("资源目录错误,不在程序目录下:%s", text.c_str());
        return 0;
    }
    std::string path = GetExeDir();
    if (!name.empty()) {
        // The base path is to end in a separator: "data" becomes the program folder followed by
        // "data\", and "data/" is kept as written.
        path.append(name);
        if (name.back() != '/' && name.back() != '\\')
            path += '\\';
    }
    return GetResourceManager().SetBasePath(path);
}

// Releases the ids from start up to but not including end, with end cut to count: for 5 ids, start
// 2 and end 100 release entries 2, 3 and 4. If start is not below end, nothing happens. The array
// itself is not changed, so its ids must not be used as if still held.
void CGameBase::ReleaseResources(const std::int32_t* ids, std::size_t count, std::size_t start, std::size_t end)
{
    if (ids == nullptr)
        return;
    if (end > count)
        end = count;
    for (std::size_t i = start; i < end; ++i) {
        // An entry of 0 stands for no resource, as a failed LoadImage returns it, and is passed
        // over.
        if (ids[i] != 0)
            GetResourceManager().ReleaseResource(ids[i]);
    }
}

ResourceManager& CGameBase::GetResourceManager() const
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::GetResourceManager();
}
