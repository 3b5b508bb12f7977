// Path databases (CPathDB): a refused file leaves the database empty; routes that read lie in the
// grid, are found by their end points, and serve the path finder as the world map uses them.
#include "FuzzSupport.h"

#include "base/PathDB.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/PathWayPoints.h"
#include "base/Pt2iList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The world map's grid: the finder clamps database routes into 199 x 132 cells.
    const CSize2i grid(199, 132);
    std::string path = fuzz::WriteTempFile("input.pdb", data, size);
    CPathDB db(path.c_str(), grid);
    if (!db.IsLoaded())
    {
        FUZZ_CHECK(db.GetCount() == 0);
        return 0;
    }
    for (int i = 0; i < db.GetCount() && i < 256; ++i)
    {
        const CPathWayPoints* route = db.GetPath(i);
        FUZZ_CHECK(route != nullptr && route->GetCount() >= 1);
        for (int p = 0; p < route->GetCount(); ++p)
        {
            CPt2i pt = route->GetPoint(p);
            FUZZ_CHECK(pt.x >= 0 && pt.x < grid.cx && pt.y >= 0 && pt.y < grid.cy);
        }
    }

    CPathMapInformation map;
    map.Init(199 * 8, 132 * 8, 8, 8, CPathMapInformation::COST_MODE_UNIFORM, false, 16, path.c_str());
    FUZZ_CHECK(map.GetPathDB() != nullptr && map.GetPathDB()->GetCount() == db.GetCount());
    CPathFinder finder(500);
    const CPt2i ends[][2] = {{CPt2i(4, 4), CPt2i(1500, 1000)}, {CPt2i(800, 20), CPt2i(12, 900)},
                             {CPt2i(-50, -50), CPt2i(5000, 5000)}};
    for (const auto& e : ends)
    {
        CPt2iList route;
        int iterations = 0;
        uint32_t flags = 0;
        finder.FindDBPath(e[0], e[1], false, route, map, 500, &iterations, &flags);
        FUZZ_CHECK(route.GetCount() <= 300 + 500);
    }
    return 0;
}
