// The colour map (24- or 8-bit bitmap) interpreted as the campaign map's set-up does: both grids
// painted from the colour table, the waypoint partners found by the bounded ring search, the
// occupied-space waypoints, and the terrain types with roads and rivers resolved. Every value must come
// from the tables, every link must lead to a cell that may be one, and every search must end.
#include "FuzzSupport.h"

#include "base/MyImage.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "base/UIntMap.h"
#include "campaign/WorldMapData.h"
#include "campaign/WrldInfluenceMap.h"

#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteTempFile("colourmap.bmp", data, size);
    CMyImage image;
    if (FAILED(image.LoadBmp(path.c_str())))
        return 0;
    const int w = image.GetWidth(), h = image.GetHeight();
    FUZZ_CHECK(w > 0 && h > 0);
    if (static_cast<int64_t>(w) * h > 4096)
        return 0; // the searches are quadratic in the grid; small maps find the same faults
    CPathMapInformation land, sea;
    land.Init(w * 15, h * 15, 15, 15, 2, true, 16, "");
    sea.Init(w * 15, h * 15, 15, 15, 2, true, 16, "");
    CPt2iList waypoints;
    CWorldMapData::PaintGrids(image, land, sea, waypoints);
    std::set<int> landValues{1}, seaValues{255};
    for (const SPathColour& row : CWorldMapData::GetPathColours())
    {
        landValues.insert(row.nLand);
        seaValues.insert(row.nSea);
    }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
        {
            FUZZ_CHECK(landValues.count(land.GetCell(CPt2i(x, y))) == 1);
            FUZZ_CHECK(seaValues.count(sea.GetCell(CPt2i(x, y))) == 1);
        }
    CPt2iList partners;
    CWorldMapData::FindWaypointPartners(land, waypoints, partners);
    FUZZ_CHECK(partners.GetCount() == waypoints.GetCount());
    for (const CPt2i& p : partners)
    {
        if (p == CPathMapInformation::NO_CELL)
            continue;
        FUZZ_CHECK(land.IsOnGrid(p));
        const uint8_t v = land.GetCell(p);
        FUZZ_CHECK(v != 8 && v != 9 && v != 10 && v != 255);
    }
    CUIntMap occupied;
    CWrldInfluenceMap::BuildOccupiedSpaceWaypoints(land, occupied);
    for (const auto& [key, value] : occupied)
    {
        FUZZ_CHECK(key < static_cast<uint32_t>(w * h) && value >= 0 && value < w * h);
        FUZZ_CHECK(land.GetCell(land.IndexToCell(static_cast<int>(key))) == 255);
        FUZZ_CHECK(land.GetCell(land.IndexToCell(value)) != 255);
    }
    std::vector<int32_t> types;
    CWorldMapData::ComputeTerrainTypes(image, types);
    FUZZ_CHECK(types.size() == static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t t : types)
        FUZZ_CHECK(t >= 0 && t <= 59);
    return 0;
}
