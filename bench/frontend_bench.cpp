// What the player waits for at the front end, on the sample data with the headless back end: the start
// of the program up to the first frame of the main menu (opening clip and intro clicked away at once),
// and one frame of the main menu.
//
// The sample data is generated once into a temporary folder by the generator beside this program
// (VELLGARD_SAMPLEDATA_EXE in the environment names another one).
#include "engine/HeadlessRenderer.h"
#include "platform/platform.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"
#include "shell/gamedefs.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string GeneratorPath()
{
    if (const char* exe = std::getenv("VELLGARD_SAMPLEDATA_EXE"); exe && *exe)
        return exe;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "vellgard-sampledata").string();
}

// A generated sample data folder, removed when the program ends.
struct SSampleFolder
{
    SSampleFolder()
    {
        path = fs::temp_directory_path() / ("vellgard-frontend-bench-" + std::to_string(::getpid()));
        fs::remove_all(path);
        const std::string command = "'" + GeneratorPath() + "' '" + path.string() + "' > /dev/null";
        const int status = std::system(command.c_str());
        generated = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ~SSampleFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
    bool generated = false;
};

// The sample data folder, generated on first use; empty when the generator failed.
fs::path SampleData()
{
    static const SSampleFolder folder;
    return folder.generated ? folder.path : fs::path();
}

// Runs inside the sample data folder with the headless back end, and leaves everything as it found it.
class CGameFolder
{
public:
    CGameFolder() : m_Old(fs::current_path())
    {
        if (SampleData().empty())
            return;
        fs::current_path(SampleData());
        m_bReady = plat::Init(plat::Backend::Headless);
    }
    ~CGameFolder()
    {
        GAME_SetLoopHook(nullptr);
        if (m_bReady)
            plat::Shutdown();
        fs::current_path(m_Old);
    }
    bool IsReady() const { return m_bReady; }

private:
    fs::path m_Old;
    bool m_bReady = false;
};

void BM_StartupToFirstMenuFrame(benchmark::State& state)
{
    CGameFolder folder;
    if (!folder.IsReady())
    {
        state.SkipWithError("no sample data or no headless platform");
        return;
    }
    // Clicks the clip and the intro away as soon as each shows; closes the window once the menu has
    // drawn a frame.
    GAME_SetLoopHook([](int) {
        if (plat::PendingMessageCount() > 0 || !g_pCurrentMode || g_pCurrentMode->IsChangeRequested())
            return;
        if (g_nCurrentModeId == MODE_OPENING_VIDEO || g_nCurrentModeId == MODE_INTRO)
            plat::ScriptClick(500, 500);
        else if (g_nCurrentModeId == MODE_MENU)
            plat::ScriptClose();
    });
    for (auto _ : state)
    {
        const int exitCode = WinMain(nullptr, nullptr, "", SW_SHOW);
        if (exitCode != 0)
        {
            state.SkipWithError("the game did not reach the main menu");
            break;
        }
    }
}
BENCHMARK(BM_StartupToFirstMenuFrame)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state)
{
    CGameFolder folder;
    if (!folder.IsReady())
    {
        state.SkipWithError("no sample data or no headless platform");
        return;
    }
    g_pRenderer = new CHeadlessRenderer();
    if (FAILED(g_pRenderer->CreateAppWindow(nullptr, SW_SHOW, GAME_WndProc)) ||
        FAILED(g_pRenderer->InitDisplay({24, 32, 16}, 1024, 768, true)) ||
        FAILED(GAME_Init(new CPrevModeData(), MODE_MENU)))
    {
        state.SkipWithError("the main menu did not start");
    }
    else
    {
        for (auto _ : state)
        {
            GAME_Action();
            GAME_DrawScene();
        }
    }
    GAME_Release();
    g_bReleasing = false;
    g_nCurrentModeId = 0;
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);
} // namespace
