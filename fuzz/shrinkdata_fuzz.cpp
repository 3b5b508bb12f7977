// Image shrink data ("isd", CImageShrinkData): a refused file leaves the data unchanged; data that read
// writes back to the same bytes, and every cell is drawn as the renderer draws a sprite: the cell
// mapped onto the packed image (unscaled, scaled, mirrored, partial), clipped to the screen and
// blitted.
#include "FuzzSupport.h"

#include "base/MyImage.h"
#include "base/Rect.h"
#include "engine/HeadlessRenderer.h"
#include "engine/ImageShrinkData.h"

#include <algorithm>

namespace
{
CHeadlessRenderer& Screen()
{
    static CHeadlessRenderer* renderer = [] {
        auto* r = new CHeadlessRenderer();
        FUZZ_CHECK(r->InitDisplay({24, 32, 16}, 1024, 768, false) == S_OK);
        return r;
    }();
    return *renderer;
}

CMyImage& PackedImage()
{
    static CMyImage* image = [] {
        auto* i = new CMyImage();
        FUZZ_CHECK(i->Create(96, 128, 128 * 3, MYIMAGE_FORMAT_BGR) == S_OK);
        return i;
    }();
    return *image;
}

void Prepare(CImageShrinkData& data)
{
    FUZZ_CHECK(data.Create(1, 2));
    FUZZ_CHECK(data.SetCell(0, 1, CRect(64, 0, 128, 64), CRect(70, 3, 100, 60), CRect(1, 1, 31, 58)));
}

void DrawCell(const CImageShrinkData& data, int row, int column)
{
    const CRect cell = data.GetCellRect(row, column);
    int32_t margins[4];
    data.GetMargins(row, column, margins);
    for (int32_t m : margins)
        FUZZ_CHECK(m >= -4096 && m <= 4096);

    int x = 100, y = 50;
    (void)data.GetDrawOffset(x, y, row, column);

    const int64_t w = std::abs(static_cast<int64_t>(cell.right) - cell.left);
    const int64_t h = std::abs(static_cast<int64_t>(cell.bottom) - cell.top);
    const int positions[][2] = {{10, 20}, {-30, -40}, {1000, 700}, {-2000000000, 2000000000}, {2140000000, 5}};
    // Destination sizes: the cell's size times num / den, or (den 0) num pixels whatever the cell.
    const int64_t scales[][2] = {{1, 1}, {3, 1}, {1, 2}, {7, 5}, {5000, 0}, {1, 0}};
    for (const auto& pos : positions)
        for (const auto& scale : scales)
            for (bool mirrored : {false, true})
                for (bool whole : {true, false})
                {
                    CRect src = cell;
                    const int64_t dw = scale[1] != 0 ? w * scale[0] / scale[1] : scale[0];
                    const int64_t dh = scale[1] != 0 ? h * scale[0] / scale[1] : scale[0];
                    CRect dest(pos[0], pos[1], static_cast<int>(std::clamp<int64_t>(pos[0] + dw, INT32_MIN, INT32_MAX)),
                               static_cast<int>(std::clamp<int64_t>(pos[1] + dh, INT32_MIN, INT32_MAX)));
                    const CRect part = whole ? CRect() : CRect(2, 1, static_cast<int>(w / 2 + 1), static_cast<int>(h));
                    data.MapRect(src, dest, part, mirrored, row, column);
                    if (Screen().ClipBlitRect(dest, src, mirrored))
                        Screen().BltIBuf2(&dest, &PackedImage(), &src, mirrored ? MYIMAGE_DRAW_COPY_MIRRORED
                                                                                : MYIMAGE_DRAW_COPY,
                                          0, 1.0f);
                }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::CheckRecord<CImageShrinkData>(data, size, fuzz::EOnFailure::Unchanged, Prepare))
        return 0;
    CImageShrinkData shrink;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    FUZZ_CHECK(shrink.Read(file));
    int drawn = 0;
    for (uint32_t r = 0; r < shrink.GetRows() && drawn < 16; ++r)
        for (uint32_t c = 0; c < shrink.GetColumns() && drawn < 16; ++c, ++drawn)
            DrawCell(shrink, static_cast<int>(r), static_cast<int>(c));
    return 0;
}
