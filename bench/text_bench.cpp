// Start-up work on texts: reading the full sample localised text file into the text manager (as the
// shell does, with its capacity and the 30 font names), and loading the 30 sample fonts.
//
// The sample data comes from the generator built beside this program (bin/vellgard-sampledata),
// written once into a temporary folder.
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/filedefs.h"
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

constexpr int TEXT_BLOCKS = 21893; // the shell's capacity

// The sample data folder, generated on first use and removed at exit; empty when the generator is
// missing or failed.
struct SSampleData
{
    SSampleData()
    {
        std::error_code ec;
        const fs::path generator = fs::read_symlink("/proc/self/exe", ec).parent_path() / "vellgard-sampledata";
        if (ec || !fs::exists(generator))
            return;
        const fs::path out =
            fs::temp_directory_path() / std::string("vellgard-text-bench-").append(std::to_string(::getpid()));
        std::string command(1, '\'');
        command.append(generator.string()).append("' '").append(out.string()).append("' > /dev/null");
        const int status = std::system(command.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            folder = out;
        else
            fs::remove_all(out, ec);
    }
    ~SSampleData()
    {
        std::error_code ec;
        if (!folder.empty())
            fs::remove_all(folder, ec);
    }
    fs::path folder;
};

const fs::path& SampleData()
{
    static const SSampleData data;
    return data.folder;
}

// A host path of the sample tree from a game path.
std::string HostPath(const char* gamePath)
{
    std::string relative = gamePath;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return (SampleData() / relative).string();
}

void BM_ReadLocalTextFile(benchmark::State& state)
{
    if (SampleData().empty())
    {
        state.SkipWithError("no sample data: build vellgard-sampledata beside the benchmarks");
        return;
    }
    const std::string path = HostPath(FILE_GetFileName(FILEID_LOCAL_TEXTS));
    const auto bytes = static_cast<int64_t>(fs::file_size(path));
    for (auto _ : state)
    {
        CLocalTextManager manager(TEXT_BLOCKS);
        for (int i = 0; i < 30; ++i)
            manager.RegisterFontName(g_FontNames[i], i);
        if (!manager.Read(path.c_str(), 0))
        {
            state.SkipWithError("the text file did not read");
            break;
        }
        benchmark::DoNotOptimize(manager.GetTextBlock(TEXT_BLOCKS - 1)->GetTextLength());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * TEXT_BLOCKS);
}
BENCHMARK(BM_ReadLocalTextFile)->Unit(benchmark::kMillisecond);

void BM_LoadThirtyFonts(benchmark::State& state)
{
    if (SampleData().empty() || !fs::exists(HostPath(FILE_GetFileName(FILEID_FONT_LOOKUP_FIRST))))
    {
        state.SkipWithError("no sample fonts: build vellgard-sampledata beside the benchmarks");
        return;
    }
    for (auto _ : state)
    {
        for (int id = 0; id < 30; ++id)
        {
            CGameFont font;
            font.Load(id, HostPath(FILE_GetFileName(FILEID_FONT_IMAGE_FIRST + id)).c_str(), HostPath(FILE_GetFileName(FILEID_FONT_LOOKUP_FIRST + id)).c_str());
            benchmark::DoNotOptimize(font.GetGlyphCount());
        }
    }
}
BENCHMARK(BM_LoadThirtyFonts)->Unit(benchmark::kMillisecond);
} // namespace
