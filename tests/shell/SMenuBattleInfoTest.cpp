// The set-up record and the single-battle presets on the sample battle campaigns: a fresh and a reset
// record, the player side deciding human and computer armies, the colour separation on stream 0, the
// two-army presets, and a preset index outside the table.
#include "FrontEndFixture.h"

#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "shell/BattleSetup.h"
#include "shell/SMenuBattleInfo.h"
#include "shell/filedefs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Loads the sample battle campaigns from the real master list and fills set-up records from the
// presets, so the tests check the preset table against campaign data rather than hand-made stubs.
// SetUp keeps just the campaigns the presets need, and the two helpers translate a preset index
// into its campaign and an army of that campaign into its nation's colour. Each test then builds
// its own record, lets FillBattleSetup write into it and compares the sides, colours, lords and
// player kinds.
class SMenuBattleInfoTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        CIntSet wanted;
        // Ids 3 to 11 are the campaigns of presets 0 to 8; the set filters the read, so the rest
        // of the master list is not kept.
        for (int id = 3; id <= 11; ++id)
            wanted.Insert(id);
        CMyFile file;
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a
        // half-filled list.
        ASSERT_TRUE(FILE_OpenById(file, FILEID_CAMPAIGN_MASTER_LIST, "rb"));
        ASSERT_TRUE(m_Campaigns.Read(file, &wanted));
    }
    void TearDown() override
    {
        // The campaigns go before the base fixture is torn down, the reverse of the order in
        // SetUp.
        m_Campaigns.Clear(true);
        FrontEndTest::TearDown();
    }

    // The offset must match the ids read in SetUp: preset 0 is campaign 3, preset 5 is campaign 8.
    CCampaignData* Campaign(int preset) { return m_Campaigns.GetCampaign(preset + 3); }
    // No step of the lookup is checked for null, so the army must exist in the preset's campaign
    // and belong to a nation.
    int32_t NationColour(int preset, int32_t army)
    {
        return Campaign(preset)->GetWorldArmies().FindById(army)->GetNation()->m_nColour;
    }

    CCampaignDataList m_Campaigns;
};

TEST_F(SMenuBattleInfoTest, AResetRecordIsAFreshOne)
{
    CBattleSetup setup;
    // One field of each sort is moved off its default, at varying indices, so a Reset that handles
    // only the first slot would show.
    setup.m_nArmyCount = 3;
    setup.m_anLordId[2] = 40;
    setup.m_aFacing[1].SetDegrees(90.0f);
    setup.m_anMorale[3] = 10;
    setup.m_Players.GetPlayer(0)->m_nKind = 0;
    setup.m_strTerrainName.Assign("field");
    setup.m_StartStrengths.Set(4, 100);
    setup.m_pCampaign = Campaign(0);
    setup.Reset();
    // The fresh record goes through the same literal checks, which pins the constructor's defaults
    // as well as Reset's.
    const CBattleSetup fresh;
    for (const CBattleSetup* r : {static_cast<const CBattleSetup*>(&setup), &fresh})
    {
        EXPECT_EQ(r->m_nArmyCount, 0);
        EXPECT_EQ(r->m_nWeather, -1);
        EXPECT_EQ(r->m_nPersonFileId, -1);
        for (int s = 0; s < 4; ++s)
        {
            EXPECT_EQ(r->m_anLordId[s], -1);
            EXPECT_EQ(r->m_anNationId[s], -1);
            EXPECT_EQ(r->m_anMorale[s], 50);
            EXPECT_EQ(r->m_aFacing[s].GetDegrees(), 0.0f);
            EXPECT_EQ(r->m_Players.GetPlayer(s)->m_nKind, -1);
        }
        EXPECT_TRUE(r->m_strTerrainName.IsEmpty());
        EXPECT_TRUE(r->m_StartStrengths.IsEmpty());
        EXPECT_EQ(r->m_pCampaign, nullptr);
    }
    EXPECT_NE(Campaign(0), nullptr) << "a reset never deletes the campaign";
}

TEST_F(SMenuBattleInfoTest, WithoutAPlayerSideEveryArmyIsTheComputersAndNoColourChanges)
{
    for (int p = 0; p < CSMenuBattleInfo::PRESET_COUNT; ++p)
    {
        SCOPED_TRACE(p);
        const CSMenuBattleInfo info(p);
        ASSERT_EQ(info.m_nPlayerSide, -1);
        CBattleSetup setup;
        // Comparing the count before and after shows that filling draws no random number when no
        // player side is set.
        const int draws = WLIB_GetRandomCount();
        info.FillBattleSetup(&setup, Campaign(p));
        EXPECT_EQ(WLIB_GetRandomCount(), draws);
        const CSMenuBattleInfo::SPreset* preset = CSMenuBattleInfo::GetPreset(p);
        EXPECT_EQ(setup.m_nArmyCount, preset->armyCount);
        EXPECT_EQ(setup.m_pCampaign, Campaign(p));
        // Rows are not indexed by side: a two-army preset has rows 0 and 1 but sides 0 and 2, so
        // the record is read through row.side.
        for (int k = 0; k < preset->sideCount; ++k)
        {
            const CSMenuBattleInfo::SSide& row = preset->sides[k];
            const int s = row.side;
            EXPECT_TRUE(setup.IsSideInBattle(s));
            EXPECT_EQ(setup.m_Players.GetPlayer(s)->m_nKind, CBattleSetup::PLAYER_COMPUTER);
            EXPECT_EQ(setup.m_Players.GetPlayer(s)->m_nPlayerId, s);
            EXPECT_EQ(setup.m_anLordId[s], row.lord);
            // A negative colour in the row means the colour comes from the nation of the row's
            // army; zero is already a fixed colour.
            EXPECT_EQ(setup.m_anNationColor[s], row.colour >= 0 ? row.colour : NationColour(p, row.army));
            // The sample campaigns give each side the civilisation the menu shows for it.
            EXPECT_EQ(setup.m_anCivilization[s], row.relations[0] == 1 ? info.m_nCivilization1 : info.m_nCivilization2);
        }
    }
}

TEST_F(SMenuBattleInfoTest, PresetFiveSeparatesTheHumanSidesAllyByAColourDrawnOnStreamZero)
{
    CSMenuBattleInfo info(5);
    // Sides 2 and 3 share the fixed colour 6 in this preset, so playing side 2 forces its ally on
    // side 3 to another one.
    info.m_nPlayerSide = 2;
    CBattleSetup setup;
    // The fixed seed makes the draw repeatable. Another seed could first hit a colour already
    // taken and need more than the one draw expected below.
    WLIB_SeedRandom(0, 4242);
    info.FillBattleSetup(&setup, Campaign(5));
    EXPECT_EQ(setup.m_Players.GetPlayer(2)->m_nKind, CBattleSetup::PLAYER_HUMAN);
    EXPECT_EQ(setup.m_anNationColor[2], 6);
    const int32_t drawn = setup.m_anNationColor[3];
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, 17);
    for (int s : {0, 1, 2})
        EXPECT_NE(drawn, setup.m_anNationColor[s]) << s;
    EXPECT_EQ(WLIB_GetRandomCount(), 1) << "pinned: one draw, its colour was free";

    // The player on side 0: the fixed colours of sides 2 and 3 (enemies) stay.
    info.m_nPlayerSide = 0;
    // A second record is used so that the colour drawn for side 3 above cannot carry over into
    // this check.
    CBattleSetup other;
    info.FillBattleSetup(&other, Campaign(5));
    EXPECT_EQ(other.m_anNationColor[2], 6);
    EXPECT_EQ(other.m_anNationColor[3], 6);
}

TEST_F(SMenuBattleInfoTest, TwoArmyPresetsFillSidesZeroAndTwo)
{
    for (int p : {3, 6})
    {
        SCOPED_TRACE(p);
        CBattleSetup setup;
        // The preset object is a temporary with no player side chosen; the record must stand on
        // its own after the statement.
        CSMenuBattleInfo(p).FillBattleSetup(&setup, Campaign(p));
        EXPECT_EQ(setup.m_nArmyCount, 2);
        EXPECT_TRUE(setup.IsSideInBattle(0));
        EXPECT_TRUE(setup.IsSideInBattle(2));
        EXPECT_FALSE(setup.IsSideInBattle(1));
        EXPECT_FALSE(setup.IsSideInBattle(3));
        EXPECT_EQ(setup.m_anLordId[1], -1);
        EXPECT_EQ(setup.m_anLordId[3], -1);
        // Side 0 holds relation 3 towards its opponent on side 2 and 0 towards side 1, which is
        // not in the battle.
        EXPECT_EQ(setup.m_Players.GetPlayer(0)->GetRelation(2), 3);
        EXPECT_EQ(setup.m_Players.GetPlayer(0)->GetRelation(1), 0);
    }
}

TEST_F(SMenuBattleInfoTest, AnIndexOutsideTheTableFillsOnlyTheLordsAndTheCampaign)
{
    // These are the nearest indices on either side of the valid range 0 to 8.
    for (int index : {-1, 9})
    {
        SCOPED_TRACE(index);
        CSMenuBattleInfo info(index);
        EXPECT_EQ(info.m_nCivilization1, 0) << "no civilisations for an unknown preset";
        CBattleSetup setup;
        // The values differ from the defaults a reset would give (0 armies, weather -1, nation
        // -1), so finding them unchanged proves that the fill neither resets nor writes these
        // fields.
        setup.m_nArmyCount = 7;
        setup.m_nWeather = 4;
        for (int32_t& lord : setup.m_anLordId)
            lord = 12;
        setup.m_anNationId[1] = 5;
        info.FillBattleSetup(&setup, Campaign(0));
        EXPECT_EQ(setup.m_pCampaign, Campaign(0));
        for (int32_t lord : setup.m_anLordId)
            EXPECT_EQ(lord, -1);
        EXPECT_EQ(setup.m_nArmyCount, 7);
        EXPECT_EQ(setup.m_nWeather, 4);
        EXPECT_EQ(setup.m_anNationId[1], 5);
        EXPECT_TRUE(setup.m_strTerrainName.IsEmpty());
    }
}
} // namespace
