// The seeds of the campaign map's fuzz targets (world_colour_map, highway_bitmap, waypoint_lists,
// nearby_vertex_table) are made by the set-up's own code and the picture writer on small grids. This
// test rebuilds them and compares them with the committed files; VELLGARD_WRITE_FUZZ_SEEDS=1 rewrites them.
#include "campaign/WorldMapData.h"

#include "../../fuzz/FuzzWorldMap.h"
#include "base/MyImage.h"
#include "base/NearbyVertexTable.h"
#include "base/PathFinder.h"
#include "base/Pt2iList.h"
#include "support/FuzzSeeds.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

constexpr uint32_t Packed(uint32_t r, uint32_t g, uint32_t b)
{
    return b << 16 | g << 8 | r;
}

// The picture's bitmap bytes, 24-bit or as an 8-bit picture with a palette.
rt::Bytes BitmapBytes(const rt::TempFolder& dir, const std::vector<std::vector<uint32_t>>& rows,
                      bool bPalette)
{
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    CMyImage image;
    std::map<uint32_t, uint8_t> index;
    if (bPalette)
    {
        EXPECT_EQ(image.Create(h, w, w, MYIMAGE_FORMAT_PAL8), S_OK);
        EXPECT_EQ(image.CreatePalette(), S_OK);
    }
    else
        EXPECT_EQ(image.Create(h, w, w * 3, 25), S_OK);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (!bPalette)
            {
                image.SetPixel(x, y, c);
                continue;
            }
            auto [it, added] = index.try_emplace(c, static_cast<uint8_t>(index.size()));
            if (added)
                image.GetPalette()[it->second] = c;
            image.SetPixel8(x, y, it->second);
        }
    const std::string path = dir / "seed.bmp";
    EXPECT_EQ(image.Save(path.c_str()), S_OK);
    return rt::ReadAll(path);
}

} // namespace

TEST(WorldMapFuzzSeeds, AreTheSetUpsOutput)
{
    rt::TempFolder dir;
    const uint32_t G = Packed(25, 123, 48), M = Packed(117, 76, 36), K = 0, S = Packed(0, 84, 166),
                   H = Packed(255, 162, 0), R = Packed(237, 28, 36), V = Packed(125, 167, 217),
                   W = Packed(230, 230, 230), X = Packed(255, 255, 255);
    // The small world's colours: grass, the ridge (two waypoint colours), a black cell, a road and a
    // river, sea with a harbour.
    const std::vector<std::vector<uint32_t>> colours = {
        {G, G, G, M, S, S}, {G, R, G, M, H, S}, {V, G, G, W, G, S}, {G, K, G, G, G, S}};
    const std::vector<std::vector<uint32_t>> highways = {
        {X, K, K, K, K, X}, {K, K, K, K, K, K}, {K, K, K, K, K, K}, {K, K, K, K, X, K}};

    CPathMapInformation land;
    fuzzworld::MakeGrid(land);
    CPt2iList waypoints, partners;
    for (int y = 0; y <= 2; ++y)
        waypoints.PushBack(CPt2i(3, y));
    CWorldMapData::FindWaypointPartners(land, waypoints, partners);
    const rt::Bytes lists = rt::WriteWith(
        [&](CMyFile& f)
        {
            const bool a = waypoints.Write(f);
            return partners.Write(f) && a;
        });

    CGraph graph;
    fuzzworld::MakeGraph(graph);
    CPathFinder finder(500);
    CNearbyVertexTable& table = land.GetNearbyVertexTable();
    CWorldMapData::BuildNearbyVertexTable(land, graph, finder, table, nullptr);
    const rt::Bytes tableBytes = rt::WriteWith([&](CMyFile& f) { return table.Write(f); });

    rt::ExpectSeedsAreTheWritersOutput("world_colour_map", {{"small24.bmp", BitmapBytes(dir, colours, false)},
                                                            {"small8.bmp", BitmapBytes(dir, colours, true)}});
    rt::ExpectSeedsAreTheWritersOutput("highway_bitmap", {{"three24.bmp", BitmapBytes(dir, highways, false)},
                                                          {"three8.bmp", BitmapBytes(dir, highways, true)}});
    rt::ExpectSeedsAreTheWritersOutput("waypoint_lists", {{"ridge.lst", lists}});
    rt::ExpectSeedsAreTheWritersOutput("nearby_vertex_table", {{"small.tbl", tableBytes}});
}
