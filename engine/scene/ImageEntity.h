// The image entity: one frame rectangle of an image, whose frames are
// stacked vertically.
#pragma once

#include "engine/scene/Entity.h"

#include <cstdint>

class ResourceManager;
struct ImageRecord;

inline constexpr DWORD kNoBackColour = 0xFF00FF;

// The image entity's payload.
struct ImageState {
    std::int32_t imageId = 0; // 0 draws nothing
    LONG sourceX = 0;
    LONG sourceY = 0;
    LONG width = 0;
    LONG height = 0;
    DWORD backColour = kNoBackColour;
    WORD frame = 0;
};

class CImageEntity : public CEntity {
public:
    // Images are looked up in the given manager (the process's one by default).
    explicit CImageEntity(ResourceManager* resources = nullptr);

    // Gives the entity its picture; the first call makes its kind data. No redraw.
    int SetImage(std::int32_t imageId, LONG sourceX, LONG sourceY, LONG width, LONG height, DWORD backColour);
    int SetData(
        std::int32_t imageId, LONG sourceX, LONG sourceY, LONG width, LONG height, LONG ignored, DWORD backColour);
    int SetBackColor(DWORD colour);
    DWORD GetBackColor() const;

    int GetFrame() const;
    int GetFrameCount() const;
    // The frame (n taken as 16 bits, then modulo the count) and its delay
    // (0 when the image has no delays); the entity is refreshed.
    DWORD SetFrame(LONG n);
    // The next frame, wrapping; refreshed only when shown on a layer.
    DWORD NextFrame();
    // A frame chosen by r with a chance proportional to its delay; its
    // delay, or 0 when the frame stayed.
    DWORD RandomWeightedFrame(DWORD r);
    // 100 when the image has no delay for the frame.
    DWORD GetFrameDelay(LONG n) const;
    DWORD GetTotalDelay() const;
    // Frames a to b - 1; 0 when b is past the last frame or a > b.
    DWORD SumDelays(LONG a, LONG b) const;

    const ImageState* State() const;

private:
    ImageState* MutableState();
    const ImageRecord* Image() const;
    DWORD ShowFrame(int frame, bool refreshAlways);

    ResourceManager* m_resources;
};
