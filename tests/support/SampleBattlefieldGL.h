// The OpenGL side of the sample battlefield: texture hooks that load through the renderer's texture
// store, and a frame read back from the window as a picture.
#pragma once

#include "support/SampleBattlefield.h"

#include "base/MyImage.h"
#include "engine/gl/GLRenderer.h"
#include "platform/platform.h"

#include <GL/gl.h>

#include <vector>

namespace sampleview
{
inline STextureHooks GLTextureHooks(CGLRenderer& renderer)
{
    STextureHooks hooks;
    hooks.loadTexture = [&renderer](const char* path, int32_t id) { renderer.LoadTexture(path, id, 0, ""); };
    hooks.loadBillboard = [&renderer](CBillboard* type, const char* sheetPath)
    {
        CMyImage sheet;
        if (FAILED(sheet.LoadBmp(sheetPath)))
            return;
        // Packed 24-bit sheets are keyed by their first pixel.
        if (sheet.GetFormat() != MYIMAGE_FORMAT_BGRA)
            sheet.SetColorKey(sheet.GetPixel(0, 0));
        renderer.CreateBillboardTextures(type, &sheet);
    };
    return hooks;
}

// The frame in the back buffer (its viewport) as a 24-bit picture, top row first.
inline bool ReadFrame(CMyImage& image)
{
    return CGLRenderer::ReadFrame(image);
}
} // namespace sampleview
