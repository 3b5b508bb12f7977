// Persons: a campaign's person list written and read (saving and loading a campaign, and the buffer
// form handed between modes), and random persons as cities and battles make them.
#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonNameLists.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A data folder with the eleven name lists, twenty names a section.
const std::string& NameFolder()
{
    // The lambda runs on the first call alone: it writes the files once, and later calls return
    // the same path. The process id in the name keeps two runs at the same time out of each
    // other's folder.
    static const std::string folder = [] {
        const fs::path dir = fs::temp_directory_path() / ("vellgard-bench-names-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (const char* pszFile : PERSON_NAME_LIST_FILES)
        {
            std::ofstream out(dir / pszFile, std::ios::binary);
            for (const char* pszTitle : {"Personal Name Male", "Personal Name Female", "Family Name Male",
                                         "Family Name Female", "Other Name Male"})
            {
                // The 20 in the section's head must match the loop below. Just the title's first
                // letter goes into a name, so both Personal sections hold Pname0 to Pname19.
                out << pszTitle << "\r\n--\r\n20\r\n";
                for (int i = 0; i < 20; ++i)
                    out << pszTitle[0] << "name" << i << "\r\n";
            }
        }
        return dir.string();
    }();
    return folder;
}

// Removes the folder when the process ends. The path is built again instead of taken from
// NameFolder(), whose static string is made after g_cleanup and so destroyed before it. The error
// code form of remove_all keeps a failure from throwing out of the destructor.
struct SFolderCleanup
{
    ~SFolderCleanup()
    {
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("vellgard-bench-names-" + std::to_string(::getpid())), ec);
    }
} g_cleanup;

// 2,000 random persons, as a large campaign holds.
CPersonList& BenchList()
{
    static CPersonList list = [] {
        CPersonList l;
        WLIB_SeedRandom(0, 1);
        for (int i = 0; i < 2000; ++i)
        {
            auto p = std::make_unique<CPerson>(true);
            // The first argument runs from 1 to 2000; the fifth cycles through 1 to 8 (i = 7 gives
            // 8, i = 8 gives 1 again).
            p->GenerateRandom(i + 1, NameFolder().c_str(), nullptr, nullptr, 1 + i % 8, false, nullptr, -1, -1, nullptr);
            l.AddTail(p.release());
        }
        return l;
    }();
    return list;
}

void BM_PersonListWrite2000(benchmark::State& state)
{
    CPersonList& list = BenchList();
    size_t nBytes = 0;
    for (auto _ : state)
    {
        CMyFile file;
        file.OpenMemoryWrite();
        list.Write(file, false);
        nBytes = file.TakeBytes().size();
        benchmark::DoNotOptimize(nBytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(nBytes));
}
BENCHMARK(BM_PersonListWrite2000)->Unit(benchmark::kMillisecond);

void BM_PersonListRead2000(benchmark::State& state)
{
    CMyFile out;
    out.OpenMemoryWrite();
    // Written once before the loop, so that the timed part reads the same bytes in each iteration.
    BenchList().Write(out, false);
    const std::vector<uint8_t> bytes = out.TakeBytes();
    for (auto _ : state)
    {
        CMyFile file;
        file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPersonList list;
        const bool bOk = list.Read(file, false);
        benchmark::DoNotOptimize(bOk);
        // Emptying the list is kept off the clock; the destructors of list and file still run
        // after ResumeTiming.
        state.PauseTiming();
        list.Clear(true);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PersonListRead2000)->Unit(benchmark::kMillisecond);

void BM_RandomPersons10000(benchmark::State& state)
{
    NameFolder();
    CPersonNameLists::Get(NameFolder().c_str());
    for (auto _ : state)
    {
        // Seeded anew in each iteration, so that each one draws from the same start and the
        // iterations stay comparable.
        WLIB_SeedRandom(0, 7);
        for (int i = 0; i < 10000; ++i)
        {
            CPerson p(true);
            const bool bOk = p.GenerateRandom(i, NameFolder().c_str(), nullptr, nullptr, 1 + i % 8, false, nullptr, -1, -1,
                                              nullptr);
            benchmark::DoNotOptimize(bOk);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_RandomPersons10000)->Unit(benchmark::kMillisecond);
} // namespace
