// Pictures of dialogs drawn by the headless renderer, for golden pictures: the part of the screen
// image a rectangle covers, and a dialog rendered alone on a cleared screen.
#pragma once

#include "base/MyImage.h"
#include "engine/DDDialog.h"
#include "engine/Renderer.h"

#include <gtest/gtest.h>

namespace rt
{

// The part of the screen image the rectangle covers.
inline CMyImage CropScreenImage(const CMyImage& screen, const CRect& rect)
{
    CMyImage out;
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    out.Create(h, w, (w * 3 + 3) / 4 * 4, MYIMAGE_FORMAT_BGR);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.SetPixel(x, y, screen.GetPixelRGB(rect.left + x, rect.top + y));
    return out;
}

// The dialog rendered alone on a cleared screen, cut to the rectangle (its own by default).
inline CMyImage DrawDialogPicture(CDDDialog& dialog, const CRect& rect)
{
    EXPECT_EQ(g_pRenderer->Clear(0), S_OK);
    dialog.BuildRenderList();
    EXPECT_EQ(g_pRenderer->Render(&dialog), S_OK);
    return CropScreenImage(*g_pRenderer->GetScreenImage(), rect);
}

inline CMyImage DrawDialogPicture(CDDDialog& dialog)
{
    return DrawDialogPicture(dialog, dialog.GetDialogRect());
}

} // namespace rt
