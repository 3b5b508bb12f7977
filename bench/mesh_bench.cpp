// Loading battlefield geometry: the sample terrain (a mesh list of 4,608 faces), the building mesh list
// and the terrain as OBJ text, read from a sample data folder as a battle's set-up reads them.
// The folder is $VELLGARD_BENCH_DATA, else build/data (written by ./play or vellgard-sampledata).
#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "engine/3d/Mesh.h"
#include "engine/3d/MeshList.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Enters the sample data folder for the benchmark; false (and the benchmark skipped) when it is not there.
bool EnterSampleData(benchmark::State& state)
{
    const char* env = std::getenv("VELLGARD_BENCH_DATA");
    const std::filesystem::path dir = env ? env : "build/data";
    std::error_code ec;
    if (!std::filesystem::exists(dir / "data" / "bttl3d" / "terrain" / "sample_terrain.bvm", ec))
    {
        state.SkipWithError("no sample data: run vellgard-sampledata build/data or set VELLGARD_BENCH_DATA");
        return false;
    }
    std::filesystem::current_path(dir, ec);
    CPathResolver::Get().ClearCache();
    return !ec;
}

void ReadMeshList(benchmark::State& state, const char* path, int expected)
{
    const std::filesystem::path old = std::filesystem::current_path();
    if (!EnterSampleData(state))
        return;
    for (auto _ : state)
    {
        CMeshList list;
        CMyFile file;
        file.Open(path, "rb");
        if (list.Read(file) != expected)
        {
            state.SkipWithError("the mesh list did not read");
            break;
        }
        benchmark::DoNotOptimize(list);
    }
    std::filesystem::current_path(old);
}

void BM_ReadSampleTerrainMeshList(benchmark::State& state)
{
    ReadMeshList(state, "data\\bttl3d\\terrain\\sample_terrain.bvm", 1);
}
BENCHMARK(BM_ReadSampleTerrainMeshList)->Unit(benchmark::kMicrosecond);

void BM_ReadSampleObjectMeshList(benchmark::State& state)
{
    ReadMeshList(state, "data\\bttl3d\\objs\\sample_objects.bvm", 3);
}
BENCHMARK(BM_ReadSampleObjectMeshList)->Unit(benchmark::kMicrosecond);

void BM_LoadSampleTerrainObj(benchmark::State& state)
{
    const std::filesystem::path old = std::filesystem::current_path();
    if (!EnterSampleData(state))
        return;
    for (auto _ : state)
    {
        CMesh mesh;
        mesh.SetFrameCount(1);
        mesh.LoadFrame("data\\bttl3d\\terrain\\sample_terrain.obj", 0);
        benchmark::DoNotOptimize(mesh);
    }
    std::filesystem::current_path(old);
}
BENCHMARK(BM_LoadSampleTerrainObj)->Unit(benchmark::kMillisecond);
} // namespace
