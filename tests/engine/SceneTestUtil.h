// Small pictures and sheets for the scene, sprite and shrink-data tests.
#pragma once

#include "base/MyImage.h"
#include "engine/DDImageSet.h"

#include <cstdint>
#include <functional>

namespace scenetest
{

// A picture of the format whose every pixel gets the raw value `pixel(x, y)` (little-endian bytes).
inline CMyImage* MakeImage(int width, int height, int32_t format,
                           const std::function<uint32_t(int, int)>& pixel)
{
    auto* image = new CMyImage();
    const int bpp = CMyImage::GetBPPForImageFormat(format) / 8;
    if (FAILED(image->Create(height, width, width * bpp, format)))
    {
        delete image;
        return nullptr;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t v = pixel(x, y);
            uint8_t* p = image->GetPixelAddress(x, y);
            for (int b = 0; b < bpp; ++b)
                p[b] = static_cast<uint8_t>(v >> (8 * b));
        }
    return image;
}

inline CMyImage* MakeSolid(int width, int height, int32_t format, uint32_t value)
{
    return MakeImage(width, height, format, [value](int, int) { return value; });
}

// An opaque, unkeyed set of one cell of the size (for geometry tests).
inline CDDImageSet* MakeOpaqueSet(int width, int height, int id = 0)
{
    return new CDDImageSet(id, 1, 1, width, height, false, false,
                           MakeSolid(width, height, MYIMAGE_FORMAT_BGR, 0x808080), nullptr);
}

} // namespace scenetest
