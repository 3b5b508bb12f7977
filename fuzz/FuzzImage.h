// What the image targets do with a picture that loaded: draw it as the renderer does (copy, colour
// key, alpha, scaled) and write it as "bvi" and read it back.
#pragma once

#include "FuzzSupport.h"

#include "base/MyImage.h"
#include "base/Rect.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace fuzz
{

// A small picture with a palette, so that "unchanged" after a failed load can be checked.
inline void MakeMarkerImage(CMyImage& image)
{
    FUZZ_CHECK(image.Create(2, 3, 4, MYIMAGE_FORMAT_PAL8) == S_OK);
    FUZZ_CHECK(image.CreatePalette() == S_OK);
    image.GetPixels()[5] = 7;
    image.GetPalette()[7] = 0x00123456;
    image.SetColorKey(7);
}

inline bool SameImage(const CMyImage& a, const CMyImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetFormat() != b.GetFormat() ||
        a.GetPitch() != b.GetPitch() || a.HasColorKey() != b.HasColorKey() || a.GetColorKey() != b.GetColorKey() ||
        a.IsEmpty() != b.IsEmpty() || (a.GetPalette() == nullptr) != (b.GetPalette() == nullptr))
        return false;
    if (!a.IsEmpty() &&
        std::memcmp(a.GetPixels(), b.GetPixels(), static_cast<size_t>(a.GetPitch()) * a.GetHeight()) != 0)
        return false;
    return a.GetPalette() == nullptr ||
           std::memcmp(a.GetPalette(), b.GetPalette(), MYIMAGE_PALETTE_ENTRIES * sizeof(uint32_t)) == 0;
}

inline void CheckLoadedImageShape(const CMyImage& image)
{
    FUZZ_CHECK(image.GetWidth() >= 1 && image.GetHeight() >= 1);
    FUZZ_CHECK(image.GetWidth() <= MYIMAGE_MAX_DIMENSION && image.GetHeight() <= MYIMAGE_MAX_DIMENSION);
    FUZZ_CHECK(image.GetPitch() >= image.GetWidth() * image.GetBytesPerPixel());
}

// Draws (a corner of) the picture into a 32-bit and a 16-bit buffer in every style, unscaled and scaled.
// (A "bvi" record may come without pixels: it reads as a picture of no size, which is not drawn.)
inline void UseImage(CMyImage& image)
{
    if (image.IsEmpty())
    {
        FUZZ_CHECK(image.GetWidth() == 0 && image.GetHeight() == 0 && image.GetPitch() == 0);
        return;
    }
    CheckLoadedImageShape(image);
    const int32_t w = std::min(image.GetWidth(), 96);
    const int32_t h = std::min(image.GetHeight(), 96);
    const float opacity = 0.5f;
    for (int32_t destFormat : {MYIMAGE_FORMAT_BGRA, MYIMAGE_FORMAT_565, MYIMAGE_FORMAT_PAL8})
    {
        const int32_t bpp = CMyImage::GetBPPForImageFormat(destFormat) / 8;
        const int32_t pitch = 2 * w * bpp;
        std::unique_ptr<uint8_t[]> dest(new uint8_t[static_cast<size_t>(pitch) * 2 * h]());
        for (int32_t style : {MYIMAGE_DRAW_COPY, MYIMAGE_DRAW_COPY_MIRRORED, MYIMAGE_DRAW_COLORKEY,
                              MYIMAGE_DRAW_ALPHA, MYIMAGE_DRAW_OPACITY_MIRRORED})
        {
            // Blending into an 8-bit screen builds a table of two million entries per palette: the
            // game does that once, so the target leaves it out.
            const bool blended = style >= MYIMAGE_DRAW_ALPHA;
            if (blended && destFormat == MYIMAGE_FORMAT_PAL8)
                continue;
            image.Draw(dest.get(), destFormat, pitch, 0, 0, w, h, style, &opacity);
            // Enlarged to twice the size and reduced to half.
            image.Draw2(dest.get(), destFormat, pitch, CRect(0, 0, w, h), CRect(0, 0, 2 * w, 2 * h), style, &opacity);
            image.Draw2(dest.get(), destFormat, pitch, CRect(0, 0, w, h), CRect(0, 0, (w + 1) / 2, (h + 1) / 2),
                        style, &opacity);
        }
    }
    image.Blend(0x00336699, 0.25f, CRect(0, 0, w, h));
    image.BlendBlack(0.5f, CRect(0, 0, w, h));
    (void)image.GetPixelRGB(w - 1, h - 1);
}

// Writes the picture as "bvi" and reads it back: the same picture.
inline void CheckBviRoundTrip(const CMyImage& image)
{
    CMyFile out;
    FUZZ_CHECK(out.OpenMemoryWrite());
    FUZZ_CHECK(image.WriteBvi(out) == S_OK);
    Bytes bytes = out.TakeBytes();
    CMyFile in;
    FUZZ_CHECK(in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    CMyImage again;
    FUZZ_CHECK(again.ReadBvi(in) == S_OK);
    FUZZ_CHECK(SameImage(image, again));
}

} // namespace fuzz
