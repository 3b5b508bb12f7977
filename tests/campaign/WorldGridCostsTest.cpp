// The grid costs a campaign's preparation keeps in the game folder (campaign/WorldGridCosts.h): a warm
// preparation reads them instead of flooding, and the tables are the floods' either way; a file that
// does not fit is flooded again and rewritten; a folder that is missing or cannot be written changes
// nothing but the file.
#include "base/MyFile.h"
#include "base/NearbyVertexTable.h"
#include "base/PathMapInformation.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignGenerator.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldGridCosts.h"
#include "campaign/WrldInfluenceMap.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kFolder = "data/wrld/CampaignLong";

// A generated campaign of four cities on a grid of 40 x 20 cells with a wall (impassable cells, which
// take their nearest passable cell's cost).
std::unique_ptr<CCampaignData> SmallWorld()
{
    std::unique_ptr<CCampaignData> c = CCampaignGenerator::Build(4, 2, 5);
    CPathMapInformation& grid = c->GetLandPathMap();
    grid.Init(40 * 15, 20 * 15, 15, 15, 2, true, 16, "");
    grid.GetNearbyVertexTable().Init(grid);
    for (int y = 2; y < 15; ++y)
        grid.SetCell(CPt2i(20, y), CPathMapInformation::CELL_BLOCKED);
    const CPt2i cells[] = {CPt2i(3, 3), CPt2i(35, 4), CPt2i(10, 17), CPt2i(30, 16)};
    int i = 0;
    for (CCastle* city : c->GetCastles())
        city->m_Position = grid.CellToWorld(cells[i++ % 4]);
    return c;
}

rt::Bytes Tables(CCampaignData& c)
{
    return rt::WriteToBytes(c.GetInfluenceMap());
}

std::string CachePath(CCampaignData& c)
{
    std::string name = WORLDGRIDCOSTS_FileName(WORLDGRIDCOSTS_KeyOf(c.GetLandPathMap(), c.GetCastles()));
    for (char& ch : name)
        if (ch == '\\')
            ch = '/';
    return name;
}

class WorldGridCosts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Temp.Enter();
        fs::create_directories(kFolder);
        m_pCampaign = SmallWorld();
        std::unique_ptr<CCampaignData> flooded = SmallWorld();
        flooded->PrepareWorld(false);
        m_Flooded = Tables(*flooded);
    }

    rt::TempFolder m_Temp;
    std::unique_ptr<CCampaignData> m_pCampaign;
    rt::Bytes m_Flooded; // the tables of the floods, without any file
};

// Cold, the floods' tables and the file; warm, the file's tables: a file with one cost changed gives that
// cost, so the warm preparation read it and flooded nothing; the file is left as it was.
TEST_F(WorldGridCosts, AWarmPreparationReadsTheFloodsTablesAndFloodsNothing)
{
    m_pCampaign->PrepareWorld(true);
    EXPECT_EQ(Tables(*m_pCampaign), m_Flooded);
    const std::string path = CachePath(*m_pCampaign);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(m_Temp.List(kFolder).size(), 1u);

    // The same tables, one far cost changed, written as the file.
    std::unique_ptr<CCampaignData> marked = SmallWorld();
    marked->PrepareWorld(false);
    CWrldInfluenceMap& map = marked->GetInfluenceMap();
    const int32_t firstCity = map.GetCity(0)->GetId();
    const uint16_t flooded = map.GetMoveCost(firstCity, CPt2i(39, 19));
    map.SetMoveCost(firstCity, CPt2i(39, 19), static_cast<uint16_t>(flooded + 7));
    {
        CMyFile file;
        ASSERT_TRUE(file.Open(path.c_str(), "wb"));
        ASSERT_TRUE(WORLDGRIDCOSTS_Write(file, WORLDGRIDCOSTS_KeyOf(marked->GetLandPathMap(), marked->GetCastles()),
                                         map));
        ASSERT_TRUE(file.Close());
    }
    const rt::Bytes before = rt::ReadAll(path);
    const auto stamp = fs::last_write_time(path);

    std::unique_ptr<CCampaignData> warm = SmallWorld();
    warm->PrepareWorld(true);
    EXPECT_EQ(warm->GetInfluenceMap().GetMoveCost(firstCity, CPt2i(39, 19)), flooded + 7);
    EXPECT_EQ(rt::ReadAll(path), before);
    EXPECT_EQ(fs::last_write_time(path), stamp);

    // A city moved is other inputs: another file, the floods' tables for it.
    std::unique_ptr<CCampaignData> moved = SmallWorld();
    (*moved->GetCastles().begin())->m_Position = moved->GetLandPathMap().CellToWorld(CPt2i(5, 3));
    moved->PrepareWorld(true);
    std::unique_ptr<CCampaignData> movedFlooded = SmallWorld();
    (*movedFlooded->GetCastles().begin())->m_Position = movedFlooded->GetLandPathMap().CellToWorld(CPt2i(5, 3));
    movedFlooded->PrepareWorld(false);
    EXPECT_EQ(Tables(*moved), Tables(*movedFlooded));
    EXPECT_NE(CachePath(*moved), path);
    EXPECT_EQ(m_Temp.List(kFolder).size(), 2u);
}

// Every kind of damage: the floods' tables, and the file rewritten to the cold start's bytes.
TEST_F(WorldGridCosts, AFileThatDoesNotFitIsFloodedAgainAndRewritten)
{
    m_pCampaign->PrepareWorld(true);
    const std::string path = CachePath(*m_pCampaign);
    const rt::Bytes cold = rt::ReadAll(path);
    ASSERT_GT(cold.size(), 40u);
    const size_t body = 16;
    struct SCase
    {
        const char* what;
        std::function<void(rt::Bytes&)> damage;
    };
    const std::vector<SCase> cases = {
        {"empty", [](rt::Bytes& b) { b.clear(); }},
        {"cut in the header", [](rt::Bytes& b) { b.resize(10); }},
        {"cut in the tables", [](rt::Bytes& b) { b.resize(b.size() / 2); }},
        {"a byte more", [](rt::Bytes& b) { b.push_back(0); }},
        {"other version", [](rt::Bytes& b) { b[0] = 9; }},
        {"other key", [](rt::Bytes& b) { b[5] ^= 0x10; }},
        {"byte count", [](rt::Bytes& b) { b[12] ^= 1; }},
        {"city count", [&](rt::Bytes& b) { b[body + 4] = 3; }},
        {"a city's own cell not 0", [&](rt::Bytes& b) {
             // The first city's table: its own cell (3, 3) is entry 3 * 40 + 3 after the table's version.
             const size_t at = body + 8 + 4 + 2 * (3 * 40 + 3);
             b[at] = 1;
         }},
        {"a path's end", [&](rt::Bytes& b) {
             // The last int32 of the file is the last city's own path (its own cell).
             b[b.size() - 4] ^= 1;
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        rt::Bytes damaged = cold;
        c.damage(damaged);
        fs::remove(path);
        m_Temp.MakeFile(path, damaged);
        std::unique_ptr<CCampaignData> again = SmallWorld();
        again->PrepareWorld(true);
        EXPECT_EQ(Tables(*again), m_Flooded);
        EXPECT_EQ(rt::ReadAll(path), cold);
    }
}

// No folder: the floods' tables, nothing created. A folder that cannot be written: the same tables, no
// file, no temporary left.
TEST_F(WorldGridCosts, AMissingOrUnwritableFolderChangesNothingButTheFile)
{
    fs::remove_all("data");
    m_pCampaign->PrepareWorld(true);
    EXPECT_EQ(Tables(*m_pCampaign), m_Flooded);
    EXPECT_FALSE(fs::exists("data"));

    fs::create_directories(kFolder);
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::Create, EACCES);
    std::unique_ptr<CCampaignData> again = SmallWorld();
    again->PrepareWorld(true);
    CMyFile::InjectSafeSaveFault(CMyFile::ESafeSaveStep::None, 0);
    EXPECT_EQ(Tables(*again), m_Flooded);
    EXPECT_TRUE(m_Temp.List(kFolder).empty());
}

// At most WORLDGRIDCOSTS_MAX_FILES files: a new one removes the oldest beyond; other files stay.
TEST_F(WorldGridCosts, ANewFileRemovesTheOldestBeyondTheLimit)
{
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < WORLDGRIDCOSTS_MAX_FILES; ++i)
    {
        const std::string name = std::string(kFolder) + "/wrld_data_GridCosts" + std::to_string(100 + i) + ".tbl";
        m_Temp.MakeFile(name, {1});
        fs::last_write_time(name, now - std::chrono::hours(100 - i));
    }
    m_Temp.MakeFile(std::string(kFolder) + "/wrld_data_MoveCostTable0.tbl", {1});
    fs::last_write_time(std::string(kFolder) + "/wrld_data_MoveCostTable0.tbl", now - std::chrono::hours(1000));
    m_pCampaign->PrepareWorld(true);
    const std::vector<std::string> names = m_Temp.List(kFolder);
    EXPECT_EQ(names.size(), static_cast<size_t>(WORLDGRIDCOSTS_MAX_FILES) + 1);
    EXPECT_TRUE(fs::exists(CachePath(*m_pCampaign)));
    EXPECT_FALSE(fs::exists(std::string(kFolder) + "/wrld_data_GridCosts100.tbl"));
    EXPECT_TRUE(fs::exists(std::string(kFolder) + "/wrld_data_GridCosts101.tbl"));
    EXPECT_TRUE(fs::exists(std::string(kFolder) + "/wrld_data_MoveCostTable0.tbl"));
}

} // namespace
