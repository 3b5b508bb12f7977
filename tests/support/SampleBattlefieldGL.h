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
    const plat::Viewport vp = plat::GetFrameViewport();
    if (vp.width < 1 || vp.height < 1)
        return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(vp.width) * vp.height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(vp.x, vp.y, vp.width, vp.height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    image.Free();
    if (FAILED(image.Create(vp.height, vp.width, vp.width * 3, MYIMAGE_FORMAT_BGR)))
        return false;
    for (int y = 0; y < vp.height; ++y)
    {
        const uint8_t* src = rgb.data() + static_cast<size_t>(vp.height - 1 - y) * vp.width * 3;
        uint8_t* dest = image.GetPixelAddress(0, y);
        for (int x = 0; x < vp.width; ++x)
        {
            dest[x * 3] = src[x * 3 + 2];
            dest[x * 3 + 1] = src[x * 3 + 1];
            dest[x * 3 + 2] = src[x * 3];
        }
    }
    return true;
}
} // namespace sampleview
