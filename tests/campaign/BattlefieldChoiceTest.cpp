// The battlefield of an engagement: season and folder by month and terrain type, the random map of a
// folder (one listing, sorted, one draw), the fallback to the base folder, and the castle terrain check.
#include "campaign/BattlefieldChoice.h"

#include "base/PathMapInformation.h"
#include "base/PathResolver.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const std::string W = "data\\bttl3d\\terrain\\WorldMaps\\";

// A campaign on a small grid (8 x 4 cells of 15 units) with castles at the given cells and every cell
// of terrain type 0 but those given.
struct SCampaignWorld
{
    CCampaignData c{0};

    SCampaignWorld(const std::vector<CPt2i>& castleCells,
                   const std::vector<std::pair<CPt2i, int32_t>>& terrain)
    {
        c.GetLandPathMap().Init(8 * 15, 4 * 15, 15, 15, 2, true, 16, "");
        int32_t id = 1;
        for (const CPt2i& cell : castleCells)
        {
            auto* city = new CCastle;
            city->SetId(id++);
            city->m_Position = c.GetLandPathMap().CellToWorld(cell);
            c.GetCastles().Add(city);
        }
        c.GetInfluenceMap().Init(c.GetLandPathMap(), c.GetNations(), c.GetCastles());
        for (const auto& [cell, type] : terrain)
            c.GetInfluenceMap().SetTerrainAt(cell, type);
    }
};

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(BattlefieldChoice, FolderBySeasonAndTerrainType)
{
    const struct
    {
        int32_t nMonth;
        int32_t nType;
        std::string folder;
    } cases[] = {
        {0, 0, W + "Plain\\Coniferous\\Winter"},
        {1, 3, W + "Plain\\Desert\\Winter"},
        {2, 5, W + "Hill\\Boreal\\Spring"},
        {4, 10, W + "Mountain\\Tropical\\Spring"},
        {5, 12, W + "HighMountain"},
        {7, 13, W + "Jungle"},
        {8, 14, W + "Road\\Plain\\Coniferous\\Fall"},
        {10, 15, W + "Road\\Plain\\Boreal\\Fall"},
        {11, 27, W + "Road\\Jungle"},
        {6, 37, W + "River\\Mountain\\Boreal\\Summer"},
        {3, 41, W + "River\\Jungle"},
        {9, 45, W + "Port\\Desert\\Fall"},
        {11, 50, W + "Port\\Coniferous\\Winter"},
        {2, 53, W + "Port\\Desert\\Spring"},
        {12, 1, W + "Plain\\Boreal\\Unknown"},
        {-1, 4, W + "Hill\\Coniferous\\Unknown"},
        {0, 54, "data\\bttl3d\\terrain"},
        {0, 59, "data\\bttl3d\\terrain"},
        {0, -1, "data\\bttl3d\\terrain"},
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE(std::to_string(t.nMonth) + " " + std::to_string(t.nType));
        EXPECT_EQ(BATTLEFIELD_Folder(t.nType, BATTLEFIELD_SeasonName(t.nMonth)), t.folder);
    }
}

TEST(BattlefieldChoice, AnUnknownMonthIsLoggedAndUsesUnknown)
{
    rt::TempFolder dir;
    WLIB_SetLogThreshold(25);
    ASSERT_EQ(WLIB_OpenLog((dir / "log.txt").c_str()), S_OK);
    EXPECT_STREQ(BATTLEFIELD_SeasonName(12), "Unknown");
    EXPECT_STREQ(BATTLEFIELD_SeasonName(1), "Winter");
    WLIB_CloseLog();
    WLIB_SetLogThreshold(0);
    const std::string log = ReadText(dir.Path() / "log.txt");
    EXPECT_NE(log.find("GetBattlefieldNameFromEngagementPt - Unkown season\n"), std::string::npos) << log;
}

// Only ".txt" entries that are no folders count: a folder named like a map is never drawn.
TEST(BattlefieldChoice, AFolderWithOneMapAndASubFolderAlwaysYieldsTheMap)
{
    rt::TempFolder dir;
    dir.Enter();
    dir.MakeFile("maps/a.txt");
    std::filesystem::create_directories(dir.Path() / "maps" / "b.txt");
    std::filesystem::create_directories(dir.Path() / "maps" / "sub");
    for (uint32_t seed : {1u, 2u, 77u})
    {
        WLIB_SeedRandom(0, seed);
        EXPECT_EQ(PickRandomMapFile("maps"), "a");
        EXPECT_EQ(WLIB_GetRandomCount(), 1);
    }
}

// The folder is listed once and sorted (without regard to letter case): the drawn index picks from the
// sorted names, and other extensions are left out.
TEST(BattlefieldChoice, TheDrawPicksFromTheSortedMaps)
{
    rt::TempFolder dir;
    dir.Enter();
    for (const char* name : {"maps/c.txt", "maps/A.txt", "maps/b.TXT", "maps/notes.dat", "maps/d.txt.bak"})
        dir.MakeFile(name);
    const char* const sorted[] = {"A", "b", "c"};
    for (uint32_t seed : {1u, 5u, 9u, 1234u})
    {
        WLIB_SeedRandom(0, seed);
        const int index = WLIB_RandomInt(0, 2, 0, __FILE__, __LINE__);
        WLIB_SeedRandom(0, seed);
        EXPECT_EQ(PickRandomMapFile("maps"), sorted[index]) << seed;
    }
}

TEST(BattlefieldChoice, AnEmptyFolderFallsBackToTheBaseFolder)
{
    rt::TempFolder dir;
    dir.Enter();
    SCampaignWorld w({}, {});
    w.c.GetDate() = CDate(-250, 6); // summer
    std::filesystem::create_directories(dir.Path() / "data/bttl3d/terrain/WorldMaps/Hill/Boreal/Summer");
    dir.MakeFile("data/bttl3d/terrain/WorldMaps/Hill/Boreal/Summer/notes.dat");
    WLIB_SeedRandom(0, 3);
    // Neither folder holds a map: no draw, no name.
    EXPECT_EQ(GetBattlefieldNameFromEngagementPt(w.c, 5), "");
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
    // The base folder's map.
    dir.MakeFile("data/bttl3d/terrain/base.txt");
    CPathResolver::Get().ClearCache();
    EXPECT_EQ(GetBattlefieldNameFromEngagementPt(w.c, 5), "base");
    EXPECT_EQ(WLIB_GetRandomCount(), 1);
    // The type's own folder first.
    dir.MakeFile("data/bttl3d/terrain/WorldMaps/Hill/Boreal/Summer/HillBorealSummer.txt");
    CPathResolver::Get().ClearCache();
    EXPECT_EQ(GetBattlefieldNameFromEngagementPt(w.c, 5), "HillBorealSummer");
}

TEST(BattlefieldChoice, TheNameAtAWorldPointFollowsTheCellsTerrain)
{
    rt::TempFolder dir;
    dir.Enter();
    SCampaignWorld w({}, {{CPt2i(3, 2), 31}});
    w.c.GetDate() = CDate(-250, 9); // fall
    dir.MakeFile("data/bttl3d/terrain/WorldMaps/River/Plain/Desert/Fall/RiverPlainDesertFall.txt");
    dir.MakeFile("data/bttl3d/terrain/WorldMaps/Plain/Coniferous/Fall/PlainConiferousFall.txt");
    EXPECT_EQ(GetBattlefieldNameAt(w.c, CPt2i(3 * 15 + 14, 2 * 15)), "RiverPlainDesertFall");
    EXPECT_EQ(GetBattlefieldNameAt(w.c, CPt2i(4 * 15, 2 * 15)), "PlainConiferousFall");
}

TEST(BattlefieldChoice, NoCastleOnAPortBlackOrSeaCell)
{
    const struct
    {
        int32_t nType;
        bool bSound;
    } cases[] = {{0, true},   {13, true},  {41, true},  {42, false}, {50, false},
                 {53, false}, {54, false}, {55, false}, {59, false}};
    for (const auto& t : cases)
    {
        SCOPED_TRACE(t.nType);
        SCampaignWorld w({CPt2i(1, 1), CPt2i(6, 2)}, {{CPt2i(6, 2), t.nType}});
        EXPECT_EQ(CheckCastleTerrain(w.c), t.bSound);
    }
    // Two castles on such cells.
    SCampaignWorld w({CPt2i(1, 1), CPt2i(6, 2)}, {{CPt2i(1, 1), 55}, {CPt2i(6, 2), 42}});
    EXPECT_FALSE(CheckCastleTerrain(w.c));
}
