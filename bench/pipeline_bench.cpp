// The 2-D pipeline drawing a menu-like 1024 x 768 screen into the screen image on the headless
// renderer: a full-screen background, 20 sprites (colour-keyed buttons, alpha icons, a translucent
// panel, two stretched ones) and 30 text blocks (left, centred and right aligned, some wrapped).
#include "base/MyImage.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/HeadlessRenderer.h"
#include "engine/TextBlock.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
// The key that ties the font together: WriteBenchFont registers both paths under it and the text
// blocks name it.
constexpr int BENCH_FONT_ID = 950;
constexpr int GLYPH_HEIGHT = 14;

LRESULT BenchWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Fills a new image by calling pixel(x, y) for each position. The row size is the bare pixel bytes
// without padding, and Create takes the height before the width. As pixel is a plain function
// pointer, a lambda passed here cannot capture anything.
std::unique_ptr<CMyImage> Picture(int width, int height, int32_t format, uint32_t (*pixel)(int, int))
{
    auto image = std::make_unique<CMyImage>();
    image->Create(height, width, width * CMyImage::GetBPPForImageFormat(format) / 8, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixel(x, y, pixel(x, y));
    return image;
}

// A font of the printable ASCII characters, 5 to 8 pixels wide, with a glyph-like pattern of strokes
// on a magenta key colour.
bool WriteBenchFont(const std::filesystem::path& folder)
{
    const int count = 126 - 32 + 1;
    const int cell = 10;
    CMyImage picture;
    // 95 cells of 10 pixels and one extra column: 951 pixels wide.
    if (FAILED(picture.Create(GLYPH_HEIGHT, count * cell + 1, (count * cell + 1) * 3, MYIMAGE_FORMAT_BGR)))
        return false;
    std::string lookup = "bench font\n";
    for (int i = 0; i < count; ++i)
    {
        const int ch = 32 + i;
        // Must stay below the cell's 10 pixels, or a glyph would reach into its neighbour; 5 + ch
        // % 4 is at most 8.
        const int width = ch == ' ' ? 4 : 5 + ch % 4;
        const int x = i * cell;
        for (int py = 0; py < GLYPH_HEIGHT; ++py)
            for (int px = 0; px < cell; ++px)
            {
                // Column 1 is solid and every third pixel right of it is set, shifted from row to
                // row by the character code. Column 0 and the two rows at top and bottom stay in
                // the key colour.
                const bool stroke = ch != ' ' && px >= 1 && px < width && py >= 2 && py < GLYPH_HEIGHT - 2 &&
                                    ((px + py * ch) % 3 == 0 || px == 1);
                picture.SetPixel(x + px, py, stroke ? 0xFFFFFF : 0xFF00FF);
            }
        // One line a glyph: code, x, 0, width, height and two zeros. For 'A' (65) i is 33, x is
        // 330 and the width 5 + 1, which gives "65 330 0 6 14 0 0".
        lookup += std::to_string(ch) + " " + std::to_string(x) + " 0 " + std::to_string(width) + " " +
                  std::to_string(GLYPH_HEIGHT) + " 0 0\n";
    }
    picture.SetPixel(count * cell, 0, 0xFF00FF);
    const std::string picturePath = (folder / "benchfont.bmp").string();
    const std::string lookupPath = (folder / "benchfont.luf").string();
    if (FAILED(picture.Save(picturePath.c_str())))
        return false;
    // The temporary stream is closed at the end of this statement, so the lookup file is complete
    // on disk before GetFont is called below.
    std::ofstream(lookupPath, std::ios::binary) << lookup;
    // Both paths have to be registered before GetFont asks for the id. Checking for the font's
    // image here turns a failed load into a skipped benchmark instead of a run without text.
    g_FontManager.m_ImagePaths.Set(BENCH_FONT_ID, picturePath.c_str());
    g_FontManager.m_LookupPaths.Set(BENCH_FONT_ID, lookupPath.c_str());
    CGameFont* font = g_FontManager.GetFont(BENCH_FONT_ID);
    return font && font->GetImage();
}

// The menu screen. With `textOnly` the scene holds just the 30 text blocks.
std::unique_ptr<CDDStaticScene> MakeMenuScene(const std::filesystem::path& folder, bool textOnly)
{
    auto scene = std::make_unique<CDDStaticScene>();
    if (!textOnly)
    {
        // The background is handed over by path, so the picture is saved first. 1024 / 4 and 768 /
        // 3 are both 256, so each gradient runs once from 0 to 255 without wrapping.
        const std::string path = (folder / "menu_bkgnd.bmp").string();
        Picture(1024, 768, MYIMAGE_FORMAT_BGR,
                [](int x, int y)
                { return static_cast<uint32_t>(((x / 4) & 0xFF) | (((y / 3) & 0xFF) << 8) | 0x400000); })
            ->Save(path.c_str());
        scene->NewBackground(path.c_str());

        // Two states side by side, each 220 wide: x % 220 repeats the keyed 6 x 6 corners in both
        // halves, and SetCol below picks the half.
        auto* buttons = new CDDImageSet(1, 1, 2, 220, 48, true, false,
                                        Picture(440, 48, MYIMAGE_FORMAT_BGR,
                                                [](int x, int y)
                                                {
                                                    if ((x % 220 < 6 && y < 6) || (x % 220 > 213 && y > 41))
                                                        return 0xFF00FFu; // keyed corners
                                                    return x < 220 ? 0x305070u : 0x6090C0u;
                                                })
                                            .release(),
                                        nullptr);
        auto* icons = new CDDImageSet(2, 1, 1, 64, 64, false, true,
                                      Picture(64, 64, MYIMAGE_FORMAT_BGRA,
                                              [](int x, int y)
                                              {
                                                  const int d = (x - 32) * (x - 32) + (y - 32) * (y - 32);
                                                  // A disc of radius 32: alpha is 255 in the centre,
                                                  // falls to 51 at d = 1024 (1024 / 5 is 204), and is
                                                  // 0 beyond.
                                                  const uint32_t a =
                                                      d > 1024 ? 0u : static_cast<uint32_t>(255 - d / 5);
                                                  return 0x20C0E0u | (a << 24);
                                              })
                                          .release(),
                                      nullptr);
        auto* panel = new CDDImageSet(
            3, 1, 1, 400, 300, false, false,
            Picture(400, 300, MYIMAGE_FORMAT_BGR, [](int, int) { return 0x202020u; }).release(), nullptr);
        scene->AddImageSet(buttons);
        scene->AddImageSet(icons);
        scene->AddImageSet(panel);
        CDDSprite* glass = scene->NewSprite2(panel, 0, 560, 200, 5);
        glass->SetTranslucent(true);
        glass->SetOpacity(0.6f);
        for (int i = 0; i < 10; ++i)
        {
            CDDSprite* button = scene->NewSprite2(buttons, 1 + i, 80, 120 + i * 56, 10);
            button->SetCol(i % 2);
        }
        // Four icons at y = 540 and three at y = 630. The second arguments run from 0 for the
        // panel to 19 for the mirrored icon, one number for each of the 20 sprites.
        for (int i = 0; i < 7; ++i)
            scene->NewSprite2(icons, 11 + i, 600 + (i % 4) * 90, 540 + (i / 4) * 90, 10);
        // Twice the 220 pixels of its column and one and a half times its 48 rows, so this sprite
        // has to be scaled; the mirrored icon grows from 64 to 96 both ways.
        CDDSprite* wide = scene->NewSprite2(buttons, 18, 380, 40, 10);
        wide->m_nWidth = 440;
        wide->m_nHeight = 72;
        CDDSprite* mirrored = scene->NewSprite2(icons, 19, 940, 20, 10);
        mirrored->SetMirrored(true);
        mirrored->m_nWidth = 96;
        mirrored->m_nHeight = 96;
    }
    const char16_t* texts[] = {
        u"New campaign",         u"Load a saved campaign from one of the slots", u"Single battle",
        u"Options and controls", u"Credits and the people who made this",        u"Exit"};
    for (int i = 0; i < 30; ++i)
    {
        // Ten rows of three. As 6 is a multiple of both 2 and 3, each text keeps one alignment and
        // one width throughout: the "Load a saved campaign" text (i = 1, 7, 13...) is centred with
        // width 200 each time.
        const int column = i % 3;
        CTextBlock* block =
            scene->NewTextBlock(i, BENCH_FONT_ID, texts[i % 6], CPt2i(90 + column * 300, 130 + (i / 3) * 56));
        block->m_nAlignment = column; // left, centred, right
        block->m_nWidth = i % 2 ? 200 : 0;
        block->m_nZ = 20;
    }
    // Called once everything has been added, and before the timed loop, so its cost stays out of
    // the frame time.
    scene->PrepareForRendering();
    return scene;
}

void MenuScene(benchmark::State& state, bool textOnly)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("vellgard_pipeline_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (!plat::Init(plat::Backend::Headless))
    {
        state.SkipWithError("the headless platform could not start");
        std::filesystem::remove_all(folder);
        return;
    }
    {
        // The inner block ends the lives of the scene and then the renderer before
        // plat::Shutdown() runs. The steps depend on each other in order: window, display, font,
        // scene; a failing one skips the rest but still reaches the shutdown and the folder's
        // removal.
        CHeadlessRenderer renderer;
        if (FAILED(renderer.CreateAppWindow(nullptr, SW_SHOW, BenchWndProc)) ||
            FAILED(renderer.InitDisplay({24, 32, 16}, 1024, 768, true)))
            state.SkipWithError("no headless display");
        else if (!WriteBenchFont(folder))
            state.SkipWithError("the bench font could not be made");
        else
        {
            std::unique_ptr<CDDStaticScene> scene = MakeMenuScene(folder, textOnly);
            for (auto _ : state)
            {
                renderer.Render(static_cast<CDDScene*>(scene.get()));
                benchmark::DoNotOptimize(renderer.GetScreenImage()->GetPixels());
            }
            // One item is one frame, so the items per second are frames per second.
            state.SetItemsProcessed(state.iterations());
        }
    }
    plat::Shutdown();
    std::filesystem::remove_all(folder);
}

// The whole menu frame: background, 20 sprites, 30 text blocks.
void BM_PipelineMenuScene(benchmark::State& state)
{
    MenuScene(state, false);
}
BENCHMARK(BM_PipelineMenuScene)->Unit(benchmark::kMillisecond);

// The 30 text blocks alone (word wrap, measuring and glyph blits).
void BM_PipelineMenuText(benchmark::State& state)
{
    // The background and sprites are left out of the scene, but the font is still written and
    // loaded, before the timing starts.
    MenuScene(state, true);
}
BENCHMARK(BM_PipelineMenuText)->Unit(benchmark::kMicrosecond);

} // namespace
