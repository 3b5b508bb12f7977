// Fuzz target: the kept grid costs of a campaign (campaign/WorldGridCosts.h). The first byte chooses
// the campaign's city count (low two bits: 1 to 4 cities on the small world of FuzzWorldMap.h); the rest is
// the file.
// The file is read for the key of that grid and those cities: a read that succeeds must have every
// city's tables fit it, and what it writes back must read again to the same bytes; either way the map must then answer its costs
// and owners without fault.
#include "FuzzWorldMap.h"

#include "base/MyFile.h"
#include "base/PathMapInformation.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldGridCosts.h"
#include "campaign/WorldMapData.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/NationList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const int cities = 1 + (data[0] & 3);

    CPathMapInformation grid;
    fuzzworld::MakeGrid(grid);
    CCastleList castles;
    fuzzworld::MakeCities(grid, cities, castles);
    CNationList nations;
    CWrldInfluenceMap map;
    map.Init(grid, nations, castles);
    const uint64_t key = WORLDGRIDCOSTS_KeyOf(grid, castles);

    CMyFile in;
    if (!in.OpenMemoryRead(data + 1, static_cast<uint32_t>(size - 1)))
        std::abort();
    if (WORLDGRIDCOSTS_Read(in, key, map))
    {
        for (int k = 0; k < map.GetCityCount(); ++k)
            if (!CWorldMapData::CityTablesFit(map, k))
                std::abort();
        CMyFile out;
        if (!out.OpenMemoryWrite() || !WORLDGRIDCOSTS_Write(out, key, map))
            std::abort();
        const std::vector<uint8_t> written = out.TakeBytes();
        CMyFile again;
        CMyFile back;
        if (!again.OpenMemoryRead(written.data(), static_cast<uint32_t>(written.size())) ||
            !WORLDGRIDCOSTS_Read(again, key, map) || !back.OpenMemoryWrite() ||
            !WORLDGRIDCOSTS_Write(back, key, map) || back.TakeBytes() != written)
            std::abort();
    }
    map.Update();
    for (int y = -1; y <= 4; ++y)
        for (int x = -1; x <= 6; ++x)
        {
            (void)map.GetCityAt(CPt2i(x, y));
            for (int k = 0; k < cities; ++k)
                (void)map.GetMoveCost(k + 1, CPt2i(x, y));
        }
    castles.Clear(true);
    return 0;
}
