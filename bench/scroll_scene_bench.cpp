// The world map's per-frame work while the player scrolls: moving the view (which redraws the scaled view
// buffer) and gathering the render list with the world sprites culled against the view.
#include "base/MyImage.h"
#include "base/RandStream.h"
#include "engine/DDImageSet.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace
{
constexpr int FIELD_W = 3000;
constexpr int FIELD_H = 2000;
const CRect SCREEN(0, 0, 1024, 613); // the world map's view above its bottom panel

// A scroll scene over a 3000 x 2000 field (written once to a temporary picture) with `sprites` 32 x 32
// world sprites spread over the field and 40 overlay buttons.
std::unique_ptr<CDDScrollScene> MakeScene(int sprites)
{
    // The picture is removed when the program ends.
    struct FieldPicture
    {
        FieldPicture()
            : path((std::filesystem::temp_directory_path() /
                    ("vellgard_scroll_bench_" + std::to_string(getpid()) + ".bmp"))
                       .string())
        {
            CMyImage field;
            field.Create(FIELD_H, FIELD_W, FIELD_W * 3, MYIMAGE_FORMAT_BGR);
            for (int y = 0; y < FIELD_H; ++y)
                for (int x = 0; x < FIELD_W; ++x)
                    field.SetPixel(x, y, static_cast<uint32_t>((x * 7) ^ (y * 13)) & 0xFFFFFFu);
            field.Save(path.c_str());
        }
        ~FieldPicture()
        {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
        std::string path;
    };
    static const FieldPicture picture;
    const std::string& path = picture.path;
    auto scene = std::make_unique<CDDScrollScene>();
    scene->NewBackground(path.c_str(), SCREEN, SCREEN.right * 3, MYIMAGE_FORMAT_BGR);
    auto* image = new CMyImage();
    image->Create(32, 32, 32 * 3, MYIMAGE_FORMAT_BGR);
    scene->AddImageSet(new CDDImageSet(1, 1, 1, 32, 32, false, false, image, nullptr));
    CRandStream random(20240611);
    for (int id = 0; id < sprites; ++id)
        scene->NewWorldSprite1(1, id, static_cast<int>(random.Next() % FIELD_W),
                               static_cast<int>(random.Next() % FIELD_H), -1);
    for (int i = 0; i < 40; ++i)
        scene->NewOverlaySprite1(1, sprites + i, 25 * i, 620, -1);
    return scene;
}

void BM_ScrollSceneScroll(benchmark::State& state)
{
    auto scene = MakeScene(0);
    scene->SetZoom(state.range(0) / 1000.0);
    int step = 30;
    for (auto _ : state)
    {
        // Back and forth across the field, as edge scrolling does.
        const int before = scene->GetViewRect().left;
        scene->Scroll(step, 0);
        if (scene->GetViewRect().left == before)
            step = -step;
        benchmark::DoNotOptimize(scene->GetViewRect());
    }
}
BENCHMARK(BM_ScrollSceneScroll)->Arg(1000)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ScrollSceneBuildRenderList(benchmark::State& state)
{
    auto scene = MakeScene(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        scene->PrepareForRendering();
        benchmark::DoNotOptimize(scene->GetRenderList().data());
    }
    state.SetItemsProcessed(state.iterations() * scene->GetRenderCount());
}
BENCHMARK(BM_ScrollSceneBuildRenderList)->Arg(5000);
} // namespace
