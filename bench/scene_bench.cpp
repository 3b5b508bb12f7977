// The scene's per-frame work: gathering and sorting the render list, and finding the sprite under the
// mouse, for a busy screen of 5,000 sprites.
#include "base/MyImage.h"
#include "base/RandStream.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int SPRITES = 5000;

// A scene of `count` 32 x 32 sprites spread over the screen with a fixed seed; one in ten is hidden.
// With `flat` every sprite has the same depth (a menu screen: many ties on z).
std::unique_ptr<CDDStaticScene> MakeScene(int count, bool flat)
{
    auto scene = std::make_unique<CDDStaticScene>();
    auto* image = new CMyImage();
    image->Create(32, 32, 32 * 4, MYIMAGE_FORMAT_BGRA);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image->SetPixel(x, y, (x + y) % 3 == 0 ? 0x00000000u : 0xFF406080u);
    auto* set = new CDDImageSet(1, 1, 1, 32, 32, false, true, image, nullptr);
    scene->AddImageSet(set);
    CRandStream random(20240611);
    for (int id = 0; id < count; ++id)
    {
        const int x = static_cast<int>(random.Next() % 1000);
        const int y = static_cast<int>(random.Next() % 740);
        const int z = flat ? 10 : static_cast<int>(random.Next() % 64);
        CDDSprite* sprite = scene->NewSprite2(set, id, x, y, z);
        if (id % 10 == 0)
            sprite->Show(false);
    }
    return scene;
}

void BM_SceneBuildRenderList(benchmark::State& state)
{
    auto scene = MakeScene(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
    {
        scene->PrepareForRendering();
        benchmark::DoNotOptimize(scene->GetRenderList().data());
    }
    state.SetItemsProcessed(state.iterations() * scene->GetRenderCount());
}
BENCHMARK(BM_SceneBuildRenderList)->Args({SPRITES, 0})->Args({SPRITES, 1})->Args({50000, 0});

void BM_SceneSpriteAtPoint(benchmark::State& state)
{
    auto scene = MakeScene(SPRITES, false);
    CRandStream random(7);
    for (auto _ : state)
    {
        const CPt2i pt(static_cast<int>(random.Next() % 1024), static_cast<int>(random.Next() % 768));
        benchmark::DoNotOptimize(scene->GetSpriteAtPoint(pt, false));
    }
}
BENCHMARK(BM_SceneSpriteAtPoint);

} // namespace
