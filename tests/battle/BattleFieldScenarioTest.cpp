// The runner's battlefield scenarios ("field:NAME") on a small description and database in a
// temporary game folder: the field with its objects and the armies' flags, the terrain checks after
// every frame, and a battlefield that cannot be read.
#include "TerrainKit.h"
#include "army/Army.h"
#include "battle/BattleRunner.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{

class BattleFieldScenarioTest : public ::testing::Test
{
protected:
    BattleFieldScenarioTest()
    {
        m_Folder.MakeFile("data/bttl/bttl_data_TerrainObjDB.tom", rt::WriteToBytes(*terrainkit::SmallDB()));
        auto info = std::make_unique<CBattlefieldInfo>();
        // A wall and a gate away from the armies' rows (y 2000 and 6960).
        info->m_TerrainObjRecords.Add(CTerrainObjRecord(1, 1, CPt2i(4480, 4000), COrientation()));
        info->m_TerrainObjRecords.Add(CTerrainObjRecord(2, 3, CPt2i(4480, 4400), COrientation(8, 4)));
        m_Folder.MakeFile("data/bttl3d/terrain/small.ted", terrainkit::DescriptionBytes(*info, 4));
        m_Folder.MakeFile("data/bttl3d/terrain/cut.ted", rt::ByteBuilder().I32(14).I32(1).Get());
        m_Folder.Enter();
    }

    rt::TempFolder m_Folder;
};

TEST_F(BattleFieldScenarioTest, TheFieldRunsWithItsObjectsAndFlagsChecked)
{
    CBattleRunner runner;
    std::string error;
    ASSERT_EQ(runner.SetUp("field:small", 1, error), BATTLE_RUNNER_DONE) << error;
    const CBattlefield& field = runner.GetSession().GetBattlefield();
    ASSERT_EQ(field.GetTerrainObjects().GetSize(), 6); // two objects and four flags
    for (const CArmy* pArmy : field.GetArmies())
        for (int i = 0; i < 2; ++i)
            ASSERT_NE(pArmy->GetFlag(i), nullptr);
    EXPECT_EQ(runner.CheckInvariants(), "");
    std::FILE* pOut = std::tmpfile();
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(runner.Run(20, 10, pOut, error), BATTLE_RUNNER_DONE) << error;
    std::fclose(pOut);
    // The terrain is part of the hash: a gate that opens changes it.
    const uint64_t nBefore = runner.GetSession().Hash();
    field.GetTerrainObjects().GetAt(1)->SetState(1);
    EXPECT_NE(runner.GetSession().Hash(), nBefore);
    // A flag planted in the cells breaks the terrain check.
    CTerrain* pFlag = field.GetTerrainObjects().GetAt(2);
    runner.GetSession().GetBattlefield().GetCell(0, 0).AddTerrain(pFlag);
    EXPECT_EQ(runner.CheckInvariants(),
              "terrain: terrain objects are listed only in the cells of their current rectangles");
}

TEST_F(BattleFieldScenarioTest, ABattlefieldThatCannotBeReadIsUnreadableData)
{
    for (const char* pszScenario : {"field:cut", "field:missing"})
    {
        CBattleRunner runner;
        std::string error;
        EXPECT_EQ(runner.SetUp(pszScenario, 1, error), BATTLE_RUNNER_DATA_UNREADABLE) << pszScenario;
        EXPECT_NE(error.find("is missing or damaged: the battle is abandoned"), std::string::npos) << error;
    }
}

} // namespace
