/*
 * Shows one frame of an image by keeping a source rectangle into it and moving that rectangle down
 * the stacked frames. SetImage creates the ImageState payload inside the kind data, and the other
 * methods reach it through State or MutableState. SetFrame, NextFrame and RandomWeightedFrame end
 * in ShowFrame, which moves the rectangle and returns the frame's delay. Until SetImage has run
 * there is no state, and the frame, delay and colour methods return 0.
 */
#include "engine/scene/ImageEntity.h"

#include "engine/render/ImageRecord.h"
#include "engine/resources/ResourceManager.h"

namespace {

// The size tells whether there is a state to delete: SetImage stores sizeof(ImageState) with the
// one it allocates, and a payload of size 0 is left alone.
void FreeImageState(void* payload, LONG payloadSize)
{
    if (payloadSize != 0)
        delete static_cast<ImageState*>(payload);
}

bool HasDelays(const ImageRecord& image)
{
    return (image.flags & IMAGE_DELAYS) != 0 && !image.delays.empty();
}

} // namespace

CImageEntity::CImageEntity(ResourceManager* resources)
    : CEntity(ENTITY_IMAGE, &FreeImageState)
    , m_resources(resources != nullptr ? resources : &GetResourceManager())
{
}

const ImageState* CImageEntity::State() const
{
    const KindData* data = GetKindData();
    return data != nullptr ? static_cast<const ImageState*>(data->payload) : nullptr;
}

ImageState* CImageEntity::MutableState()
{
    KindData* data = GetKindData();
    return data != nullptr ? static_cast<ImageState*>(data->payload) : nullptr;
}

const ImageRecord* CImageEntity::Image() const
{
    // Looked up each time: registering a name again frees the image it had.
    const ImageState* state = State();
    if (state == nullptr || state->imageId == 0)
        return nullptr;
    return m_resources->GetImage(state->imageId);
}

int CImageEntity::SetImage(std::int32_t imageId, LONG sourceX, LONG sourceY, LONG width, LONG height, DWORD backColour)
{
    if (!HasKindData()) {
        auto data = std::make_unique<KindData>();
        data->payload = new ImageState;
        data->payloadSize = sizeof(ImageState);
        SetKindData(std::move(data));
    }
    KindData& data = *GetKindData();
    ImageState& state = *static_cast<ImageState*>(data.payload);
    // Replacing the whole state also puts the frame back to 0.
    state = ImageState { imageId, sourceX, sourceY, width, height, backColour, 0 };
    // The kind data repeats the id, size and back colour, so they must change together with the
    // state.
    data.kind = ENTITY_IMAGE;
    data.sourceId = imageId;
    data.width = width;
    data.height = height;
    data.extra = static_cast<LONG>(backColour);
    // Loads the image now, so that the first frame that shows it does not.
    if (imageId != 0)
        m_resources->GetImage(imageId);
    return 1;
}

int CImageEntity::SetData(
    std::int32_t imageId, LONG sourceX, LONG sourceY, LONG width, LONG height, LONG, DWORD backColour)
{
    return SetImage(imageId, sourceX, sourceY, width, height, backColour);
}

int CImageEntity::SetBackColor(DWORD colour)
{
    ImageState* state = MutableState();
    if (state == nullptr)
        return 0;
    state->backColour = colour;
    GetKindData()->extra = static_cast<LONG>(colour);
    return 1;
}

DWORD CImageEntity::GetBackColor() const
{
    const ImageState* state = State();
    return state != nullptr ? state->backColour : 0;
}

int CImageEntity::GetFrame() const
{
    const ImageState* state = State();
    return state != nullptr ? state->frame : 0;
}

int CImageEntity::GetFrameCount() const
{
    const ImageRecord* image = Image();
    return image != nullptr ? image->frameCount : 0;
}

// Callers check first that the image exists and has frames, since neither pointer is tested here.
// The image's height is that of one frame: at 32 rows, frame 3 starts at row 96. The rectangle's
// own width and height stay as SetImage left them.
DWORD CImageEntity::ShowFrame(int frame, bool refreshAlways)
{
    const ImageRecord* image = Image();
    ImageState* state = MutableState();
    state->frame = static_cast<WORD>(frame);
    state->sourceX = 0;
    state->sourceY = frame * image->height;
    if (refreshAlways || (IsOnLayer() && IsVisible()))
        Refresh();
    return HasDelays(*image) && static_cast<std::size_t>(frame) < image->delays.size() ? image->delays[frame] : 0;
}

DWORD CImageEntity::SetFrame(LONG n)
{
    const ImageRecord* image = Image();
    if (image == nullptr || image->frameCount == 0)
        return 0;
    // The cast keeps a negative n in range: -1 becomes 65535, which is frame 3 of 4.
    return ShowFrame(static_cast<WORD>(n) % image->frameCount, true);
}

DWORD CImageEntity::NextFrame()
{
    const ImageRecord* image = Image();
    if (image == nullptr || image->frameCount == 0)
        return 0;
    return ShowFrame((State()->frame + 1) % image->frameCount, false);
}

DWORD CImageEntity::GetFrameDelay(LONG n) const
{
    const ImageRecord* image = Image();
    if (image == nullptr)
        return 0;
    if (!HasDelays(*image) || n < 0 || static_cast<std::size_t>(n) >= image->delays.size())
        return 100;
    return image->delays[static_cast<std::size_t>(n)];
}

DWORD CImageEntity::GetTotalDelay() const
{
    const ImageRecord* image = Image();
    if (image == nullptr || image->frameCount < 2 || !HasDelays(*image))
        return 0;
    DWORD sum = 0;
    for (int i = 0; i < image->frameCount && static_cast<std::size_t>(i) < image->delays.size(); ++i)
        sum += image->delays[static_cast<std::size_t>(i)];
    return sum;
}

DWORD CImageEntity::SumDelays(LONG a, LONG b) const
{
    const ImageRecord* image = Image();
    // Because b is exclusive and must be below the frame count, the last frame's delay is never
    // part of the sum.
    if (image == nullptr || image->frameCount < 2 || b >= image->frameCount || a < 0 || a > b)
        return 0;
    DWORD sum = 0;
    // Frames without a delay count as 100 here, whereas GetTotalDelay adds only the delays the
    // image holds.
    for (LONG i = a; i < b; ++i)
        sum += GetFrameDelay(i);
    return sum;
}

DWORD CImageEntity::RandomWeightedFrame(DWORD r)
{
    const ImageRecord* image = Image();
    if (r == 0 || image == nullptr || image->frameCount < 2)
        return 0;
    const DWORD total = GetTotalDelay();
    if (total == 0)
        return 0;
    // Each frame owns a span of r as long as its delay. With delays 100 and 300, r = 650 becomes
    // 250; the running sum reaches 100, then 400, which exceeds 250, so frame 1 is chosen.
    r %= total;
    DWORD running = 0;
    int chosen = image->frameCount - 1;
    for (int i = 0; i < image->frameCount && static_cast<std::size_t>(i) < image->delays.size(); ++i) {
        running += image->delays[static_cast<std::size_t>(i)];
        if (running > r) {
            chosen = i;
            break;
        }
    }
    // Staying on the frame skips the refresh that SetFrame would do.
    if (chosen == State()->frame)
        return 0;
    return SetFrame(chosen);
}
