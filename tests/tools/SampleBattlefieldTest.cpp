// The sample battlefields and terrain object database of the generated tree: the battle's file paths
// agree with the game's file table, every description and the database write back to the same bytes,
// and one battlefield is set up and run with its terrain objects, flags and figures.
#include "army/Army.h"
#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "battle/BattleRunner.h"
#include "battle/BattleServices.h"
#include "battle/Battlefield.h"
#include "battle/TerrainRectDB.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "shell/filedefs.h"
#include "support/SampleDataCache.h"
#include "support/TestSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The shared sample tree as the current (game) folder for the test's lifetime.
class SampleBattlefieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testdata::SharedSampleData(m_Tree), 0);
        m_Old = fs::current_path();
        fs::current_path(m_Tree);
        CPathResolver::Get().ClearCache();
    }
    void TearDown() override
    {
        if (!m_Old.empty())
            fs::current_path(m_Old);
        CPathResolver::Get().ClearCache();
    }

    std::vector<uint8_t> Bytes(const std::string& path)
    {
        CMyFile file;
        EXPECT_TRUE(file.Open(path.c_str(), "rb")) << path;
        std::vector<uint8_t> bytes(file.GetSize());
        EXPECT_TRUE(bytes.empty() || file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) << path;
        return bytes;
    }

    fs::path m_Tree;
    fs::path m_Old;
};

TEST(SampleBattlefieldFiles, TheBattlesPathsAreTheFileTables)
{
    for (int nId : {BATTLE_FILEID_TERRAIN_OBJECT_DB, BATTLE_FILEID_BATTLEFIELD_SNOW1, BATTLE_FILEID_BATTLEFIELD_DESERT1,
                    BATTLE_FILEID_BATTLEFIELD_DEFAULT, BATTLE_FILEID_DEFAULT_PERSON_LIST})
        EXPECT_STREQ(BATTLE_GetDefaultFilePath(nId), FILE_GetFileName(nId)) << nId;
}

TEST_F(SampleBattlefieldTest, DescriptionsAndTheDatabaseWriteBackToTheSameBytes)
{
    const std::vector<uint8_t> tom = Bytes(BATTLE_GetDefaultFilePath(BATTLE_FILEID_TERRAIN_OBJECT_DB));
    auto db = std::make_unique<CTerrainRectDB>();
    CMyFile in;
    ASSERT_TRUE(in.OpenMemoryRead(tom.data(), static_cast<uint32_t>(tom.size())));
    ASSERT_TRUE(db->Read(in));
    EXPECT_GE(db->GetCount(), 504);
    for (int t = 500; t <= 503; ++t)
        EXPECT_TRUE(db->GetRecord(t)->m_bAttackable) << t;
    CMyFile out;
    ASSERT_TRUE(out.OpenMemoryWrite());
    ASSERT_TRUE(db->Write(out));
    EXPECT_EQ(out.TakeBytes(), tom);

    int nFields = 0;
    for (const auto& entry : fs::directory_iterator(m_Tree / "data" / "bttl3d" / "terrain"))
    {
        if (entry.path().extension() != ".ted")
            continue;
        ++nFields;
        const std::string path = "data\\bttl3d\\terrain\\" + entry.path().filename().string();
        const std::vector<uint8_t> bytes = Bytes(path);
        auto info = std::make_unique<CBattlefieldInfo>();
        CMyFile file;
        ASSERT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
        ASSERT_TRUE(info->Read(file)) << path;
        CMyFile again;
        ASSERT_TRUE(again.OpenMemoryWrite());
        ASSERT_TRUE(info->Write(again, info->GetVersion()));
        EXPECT_EQ(again.TakeBytes(), bytes) << path;
    }
    EXPECT_GE(nFields, 14);
}

TEST_F(SampleBattlefieldTest, TheWalledFieldIsSetUpAndItsTerrainRuns)
{
    CBattleContext context;
    auto field = std::make_unique<CBattlefield>(BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE);
    field->SetContext(&context);
    ASSERT_TRUE(field->Init("vellgard_walls"));
    const CTerrainList& objects = field->GetTerrainObjects();
    ASSERT_GE(objects.GetSize(), 40);
    CTerrain* pGate = nullptr;
    for (CTerrain* p : objects)
        if (p->IsKind2())
            pGate = p;
    ASSERT_NE(pGate, nullptr);
    EXPECT_EQ(field->CheckTerrainInvariants(), "");
    // Inside and outside the enclosure are joined through the gate.
    CPt2iList path;
    EXPECT_TRUE(field->FindPathBetween(CPt2i(4480, 4480), CPt2i(4480, 7000), 0, 200000, path));
    EXPECT_TRUE(field->IsLineBlocked(CPt2i(3000, 4480), CPt2i(4480, 4480)));
    // Two armies of a few figures each, their flags, and 200 frames of the terrain pass: the gate is
    // opened, then felled.
    for (int nArmy = 0; nArmy < 2; ++nArmy)
    {
        auto* pArmy = new CArmy(nArmy, field.get());
        CBattalion* pBattalion = pArmy->CreateDivision(0)->CreateBattalion();
        for (int k = 0; k < 6; ++k)
            pBattalion->CreateUnit(field.get(), CPt2i(4000 + 40 * k, nArmy == 0 ? 4700 : 6500), COrientation(), 5);
        field->AddArmy(pArmy);
    }
    field->PlantArmyFlags();
    EXPECT_EQ(field->CheckGridInvariants(), "");
    ASSERT_EQ(field->CheckTerrainInvariants(), "");
    pGate->SetOwnerArmyId(0);
    pGate->SetHoldCounter(50);
    pGate->SetState(1);
    for (context.nBattleFrame = 1; context.nBattleFrame <= 200; ++context.nBattleFrame)
    {
        if (context.nBattleFrame == 100)
            pGate->TakeDamage(1000, field->GetUnits().GetAt(7));
        field->GetTerrainObjects().Action();
        ASSERT_EQ(field->CheckTerrainInvariants(), "") << "frame " << context.nBattleFrame;
    }
    EXPECT_EQ(pGate->GetState(), CTerrain::STATE_DESTROYED);
    EXPECT_EQ(field->CheckGridInvariants(), "");
}

} // namespace

// Every sample battlefield the generator writes sets up in the battle runner (description, terrain
// objects, path maps, the armies and their flags) and runs a few frames with every invariant holding.
// Each costs about a second under the sanitizers, so the short run takes the version-4 description
// (its path maps built from the objects) and the long run (./test --long) every one.
TEST_F(SampleBattlefieldTest, EverySampleBattlefieldRunsInTheRunner)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Tree / "data" / "bttl3d" / "terrain"))
        if (entry.is_regular_file() && entry.path().extension() == ".ted")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 4u);
    if (!testsize::Long())
        names = {"bttl_data_TerrainDataSnow1"};
    for (const std::string& name : names)
    {
        CBattleRunner runner;
        std::string error;
        ASSERT_EQ(runner.SetUp("field:" + name, 1, error), BATTLE_RUNNER_DONE) << name << ": " << error;
        for (int frame = 0; frame < 3; ++frame)
        {
            SBattleFrameReport report;
            ASSERT_TRUE(runner.RunFrame(report, error)) << name << " frame " << frame << ": " << error;
        }
    }
}
