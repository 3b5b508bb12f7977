// Fuzz target: the move-cost records of the influence map. The first byte chooses the campaign's
// city count (low two bits: 1 to 4 cities on a grid of 6 x 4 cells) and the reader (bits 2-3: 0 the
// combined file, 1 a city's cost table, 2 a city's path record, 3 the combined file again). A read
// that fails must leave the map as it was; a combined file that reads is written back, and the
// written bytes must read again to the same bytes; the owners are then computed and queried.
#include "FuzzWorldMap.h"

#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/NationList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

std::vector<uint8_t> Save(const CWrldInfluenceMap& map)
{
    CMyFile out;
    if (!out.OpenMemoryWrite() || !map.Write(out))
        std::abort();
    return out.TakeBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const int cities = 1 + (data[0] & 3);
    const int reader = (data[0] >> 2) & 3;

    CPathMapInformation grid;
    grid.Init(6 * 15, 4 * 15, 15, 15, 2, true, 16, "");
    CCastleList castles;
    fuzzworld::MakeCities(grid, cities, castles);
    CNationList nations;
    CWrldInfluenceMap map;
    map.Init(grid, nations, castles);
    const std::vector<uint8_t> before = Save(map);

    CMyFile in;
    if (!in.OpenMemoryRead(data + 1, static_cast<uint32_t>(size - 1)))
        std::abort();
    bool ok = false;
    if (reader == 1)
        ok = map.ReadCostTable(in, cities - 1);
    else if (reader == 2)
        ok = map.ReadPaths(in, 0);
    else
        ok = map.Read(in);
    if (!ok && Save(map) != before)
        std::abort();
    if (ok)
    {
        const std::vector<uint8_t> first = Save(map);
        CMyFile again;
        if (!again.OpenMemoryRead(first.data(), static_cast<uint32_t>(first.size())) || !map.Read(again) ||
            Save(map) != first)
            std::abort();
    }
    map.Update();
    for (int y = -1; y <= 4; ++y)
        for (int x = -1; x <= 6; ++x)
            (void)map.GetCityAt(CPt2i(x, y));
    castles.Clear(true);
    return 0;
}
