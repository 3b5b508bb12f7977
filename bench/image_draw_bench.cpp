// Software drawing into the renderer's 1024 x 768 screen image (format 25): every 2-D frame is a
// background drawn full screen plus sprites, so a full-screen draw bounds what a frame costs.
#include "base/MyImage.h"
#include "base/Rect.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// A picture of fixed pseudo-random bytes, so that every run measures the same work. Its colour key
// (used by the colour-key style whatever the flag says) is the first pixel; the key is not in force,
// as for a background.
void MakeImage(CMyImage& image, int32_t nFormat, int32_t nWidth, int32_t nHeight, uint32_t seed)
{
    const int32_t bpp = CMyImage::GetBPPForImageFormat(nFormat) / 8;
    image.Create(nHeight, nWidth, nWidth * bpp, nFormat);
    uint32_t state = seed;
    uint8_t* p = image.GetPixels();
    for (int64_t i = 0, n = static_cast<int64_t>(nWidth) * bpp * nHeight; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        p[i] = static_cast<uint8_t>(state >> 24);
    }
    image.SetColorKey(image.GetPixel(0, 0));
    image.ClearColorKey();
}

// Draw of a whole 1024 x 768 image of the given format into the format-25 screen.
void BM_DrawFullScreen(benchmark::State& state, int32_t nSrcFormat, int32_t nStyle)
{
    CMyImage source;
    MakeImage(source, nSrcFormat, kScreenWidth, kScreenHeight, 7);
    CMyImage screen;
    MakeImage(screen, MYIMAGE_FORMAT_BGR, kScreenWidth, kScreenHeight, 11);
    const float opacity = 0.5f;
    for (auto _ : state)
    {
        HRESULT hr = source.Draw(screen.GetPixels(), MYIMAGE_FORMAT_BGR, screen.GetPitch(), 0, 0,
                                 kScreenWidth, kScreenHeight, nStyle, &opacity);
        benchmark::DoNotOptimize(hr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK_CAPTURE(BM_DrawFullScreen, copy_24bit, MYIMAGE_FORMAT_BGR, MYIMAGE_DRAW_COPY)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawFullScreen, opacity_24bit, MYIMAGE_FORMAT_BGR, MYIMAGE_DRAW_OPACITY)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawFullScreen, mirrored_copy_24bit, MYIMAGE_FORMAT_BGR, MYIMAGE_DRAW_COPY_MIRRORED)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawFullScreen, colour_key_24bit, MYIMAGE_FORMAT_BGR, MYIMAGE_DRAW_COLORKEY)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawFullScreen, alpha_32bit, MYIMAGE_FORMAT_BGRA, MYIMAGE_DRAW_ALPHA)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawFullScreen, copy_32bit, MYIMAGE_FORMAT_BGRA, MYIMAGE_DRAW_COPY)
    ->Unit(benchmark::kMicrosecond);

// A half-size background enlarged to the full screen (Draw2), as scroll scenes do when zoomed in.
void BM_Draw2EnlargeToFullScreen(benchmark::State& state, int32_t nStyle)
{
    CMyImage source;
    MakeImage(source, MYIMAGE_FORMAT_BGR, kScreenWidth / 2, kScreenHeight / 2, 5);
    CMyImage screen;
    MakeImage(screen, MYIMAGE_FORMAT_BGR, kScreenWidth, kScreenHeight, 11);
    const float opacity = 0.5f;
    const CRect rcSrc(0, 0, kScreenWidth / 2, kScreenHeight / 2);
    const CRect rcDest(0, 0, kScreenWidth, kScreenHeight);
    for (auto _ : state)
    {
        HRESULT hr = source.Draw2(screen.GetPixels(), MYIMAGE_FORMAT_BGR, screen.GetPitch(), rcSrc, rcDest,
                                  nStyle, &opacity);
        benchmark::DoNotOptimize(hr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK_CAPTURE(BM_Draw2EnlargeToFullScreen, copy_24bit, MYIMAGE_DRAW_COPY)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw2EnlargeToFullScreen, opacity_24bit, MYIMAGE_DRAW_OPACITY)
    ->Unit(benchmark::kMicrosecond);

// The scene tints applied to the whole screen.
void BM_BlendFullScreen(benchmark::State& state, bool bBlack)
{
    CMyImage screen;
    MakeImage(screen, MYIMAGE_FORMAT_BGR, kScreenWidth, kScreenHeight, 11);
    const CRect rc(0, 0, kScreenWidth, kScreenHeight);
    for (auto _ : state)
    {
        HRESULT hr = bBlack ? screen.BlendBlack(0.01f, rc) : screen.Blend(0x00FFFFFF, 0.01f, rc);
        benchmark::DoNotOptimize(hr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK_CAPTURE(BM_BlendFullScreen, colour, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BlendFullScreen, black, true)->Unit(benchmark::kMicrosecond);

} // namespace
