// The mountain and jungle waypoint file (two point lists) read for the small world grid: a refused
// file leaves both lists empty; an accepted one holds lists of equal length, on the grid, whose
// partners may be partners, links the grid only to such cells and writes back to the same bytes.
#include "FuzzSupport.h"
#include "FuzzWorldMap.h"

#include "base/MyFile.h"
#include "base/Pt2iList.h"
#include "base/UIntMap.h"
#include "campaign/WorldMapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPathMapInformation land;
    fuzzworld::MakeGrid(land);
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    CPt2iList waypoints, partners;
    waypoints.PushBack(CPt2i(1, 1));
    if (!CWorldMapData::ReadWaypointLists(file, land, waypoints, partners))
    {
        FUZZ_CHECK(waypoints.IsEmpty() && partners.IsEmpty());
        return 0;
    }
    FUZZ_CHECK(waypoints.GetCount() == partners.GetCount());
    CWorldMapData::LinkWaypoints(land, waypoints, partners);
    for (const auto& [from, to] : land.GetCellLinks())
    {
        FUZZ_CHECK(from < static_cast<uint32_t>(land.GetNumCells()) && to >= 0 && to < land.GetNumCells());
        const uint8_t v = land.GetCell(land.IndexToCell(to));
        FUZZ_CHECK(v != 8 && v != 9 && v != 10 && v != 255);
    }
    CMyFile out;
    FUZZ_CHECK(out.OpenMemoryWrite() && waypoints.Write(out) && partners.Write(out));
    const std::vector<uint8_t> bytes = out.TakeBytes();
    FUZZ_CHECK(bytes == std::vector<uint8_t>(data, data + size));
    return 0;
}
