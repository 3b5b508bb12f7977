// The deployment's model part: deployment points, the computer's formation and generals, and the
// battle description built from a set-up.
#include "army/ArmyFormation.h"
#include "base/wlib_math.h"
#include "battle/BattleDeployment.h"
#include "battle/BattleInfo.h"
#include "battle/BattleSetupData.h"
#include "battle/FormationSet.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// One row of the table: a position code, a facing in degrees and the point expected for the pair.
// A pair without a deployment point expects (-1000, -1000). Each quarter facing has points for
// five of the codes 0 to 7, facing 0 for instance for 2 to 6.
struct SPointCase
{
    int nCode;
    float fFacing;
    int x;
    int y;
};

// Every position code under the four quarter facings, and the diagonal facing.
const SPointCase kPoints[] = {
    {0, 0, -1000, -1000},  {1, 0, -1000, -1000},  {2, 0, 6560, 4480},     {3, 0, 6560, 7360},
    {4, 0, 4480, 7360},    {5, 0, 2400, 7360},    {6, 0, 2400, 4480},     {7, 0, -1000, -1000},
    {0, 90, 4480, 2400},   {1, 90, -1000, -1000}, {2, 90, -1000, -1000},  {3, 90, -1000, -1000},
    {4, 90, 4480, 6560},   {5, 90, 1600, 6560},   {6, 90, 1600, 4480},    {7, 90, 1600, 2400},
    {0, 180, 4480, 1600},  {1, 180, 6560, 1600},  {2, 180, 6560, 4480},   {3, 180, -1000, -1000},
    {4, 180, -1000, -1000}, {5, 180, -1000, -1000}, {6, 180, 2400, 4480}, {7, 180, 2400, 1600},
    {0, 270, 4480, 2400},  {1, 270, 7360, 2400},  {2, 270, 7360, 4480},   {3, 270, 7360, 6560},
    {4, 270, 4480, 6560},  {5, 270, -1000, -1000}, {6, 270, -1000, -1000}, {7, 270, -1000, -1000},
    {6, 45, -1000, -1000}, {2, 45, -1000, -1000}, {4, 135, -1000, -1000}, {8, 90, -1000, -1000},
    {-1, 90, -1000, -1000}, {6, 100, 1600, 4480}, // 100 degrees rounds to 90
};

// The facing goes through COrientation in degrees, so rounding to a quarter is tested too: code 6
// at 100 degrees must give (1600, 4480), as at 90. The diagonals 45 and 135 and the codes -1 and 8
// must give (-1000, -1000) rather than the point of a neighbour.
TEST(BattleDeploymentPoint, TableOfCodesAndFacings)
{
    for (const SPointCase& c : kPoints)
    {
        COrientation facing;
        facing.SetDegrees(c.fFacing);
        const CPt2i p = BATTLE_GetDeploymentPoint(c.nCode, facing);
        EXPECT_EQ(p.x, c.x) << "code " << c.nCode << " facing " << c.fFacing;
        EXPECT_EQ(p.y, c.y) << "code " << c.nCode << " facing " << c.fFacing;
    }
}

TEST(BattleDeploymentPoint, CivilisationCategoryBits)
{
    // From 3 to 8 the bit is 1 shifted by the civilisation (3 gives 8, 8 gives 256). Civilisation
    // 2 gives 2, and 0, 1 and 9 share bit 1. No civilisation here gives 4.
    const uint32_t expected[] = {1, 1, 2, 8, 16, 32, 64, 128, 256, 1}; // civilisations 0..9
    for (int c = 0; c <= 9; ++c)
        EXPECT_EQ(BATTLE_CivilizationCategoryBit(c), expected[c]) << c;
}

// A lord with subordinates and a formation set of three army formations (two of category 2).
class BattleDeployment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Streams.s0.Seed(7);
        for (int32_t nId : {1, 2, 3})
        {
            auto* p = new CArmyFormation(nId);
            // Both masks get the same value. Formation 1 has bit 1 and formations 2 and 3 have bit
            // 2, the bit of civilisation 2, which AddSide gives by default. A computer side in
            // these tests can therefore get only formation 2 or 3.
            p->SetSecondCategoryMask(nId == 1 ? 1u : 2u);
            p->SetCategoryMask(nId == 1 ? 1u : 2u);
            // Slot 0 is left out because the lord stands there. All four preferences of a slot
            // name the same unit type, so slot 3 asks for type 4 alone and the other slots for
            // type 1 alone.
            for (int s = 1; s < ARMY_FORMATION_SLOTS; ++s)
            {
                p->SetSlotTag(s, static_cast<uint8_t>(s));
                for (int k = 0; k < 4; ++k)
                    p->SetSlotPreferredUnitType(s, k, s == 3 ? 4 : 1);
            }
            m_Set.GetArmyFormations().Add(p);
        }
    }
    // m_Persons is given plain pointers while m_Owned owns the persons. Members are destroyed in
    // reverse order of declaration, m_Owned before m_Persons, so the persons leave the list here,
    // before they are freed.
    void TearDown() override
    {
        for (auto& p : m_Owned)
            m_Persons.Remove(p.get());
    }

    // The returned reference stays good when more persons are added: the vector may move its
    // unique_ptrs, but each person keeps its place on the heap. Leadership is narrowed to int8_t,
    // so pass no more than 127.
    CPerson& AddPerson(int32_t nId, int32_t nSuperior, int nLeadership, int32_t nUnitType, int32_t nSoldiers)
    {
        auto& p = m_Owned.emplace_back(std::make_unique<CPerson>(true));
        p->SetId(nId);
        p->m_nSuperiorId = nSuperior;
        p->SetLeadership(static_cast<int8_t>(nLeadership));
        p->SetAliveFlag(1);
        p->StoreUnitType(nUnitType);
        p->StoreSoldierCount(nSoldiers);
        m_Persons.AddTail(p.get());
        return *p;
    }
    // A lord and n subordinates (ids lord + 1 ..), subordinate 3 of unit type 4.
    CPerson& AddArmy(int32_t nLord, int nSubordinates, int nLeadership)
    {
        CPerson& lord = AddPerson(nLord, -1, nLeadership, 1, 500);
        // The soldier count grows with the id, 101 for the first subordinate and 114 for the
        // fourteenth, so no two tie and the order by soldier count is known in advance.
        for (int i = 1; i <= nSubordinates; ++i)
            AddPerson(nLord + i, nLord, 40, i == 3 ? 4 : 1, 100 + i);
        return lord;
    }
    // Call it once for each side that takes part, since every call raises the army count. The lord
    // need not exist in m_Persons; one test relies on that.
    void AddSide(int s, int32_t nLord, int nCode, float fFacing, int32_t nKind, int nCiv = 2)
    {
        m_Setup.m_anLordId[s] = nLord;
        m_Setup.m_anNationId[s] = 10 + s;
        m_Setup.m_anCivilization[s] = nCiv;
        m_Setup.m_anPositionCode[s] = nCode;
        m_Setup.m_aFacing[s].SetDegrees(fFacing);
        CPlayer& player = *m_Setup.m_Players.GetPlayer(s);
        player.m_nPlayerId = s;
        player.m_nKind = nKind;
        // All sides get the same slot index, so the player kind is what sets the local side apart:
        // with one human among computers, GetLocalSide must find the human.
        player.m_nSlotIndex = PLAYER_DEFAULT_LOCAL_SLOT;
        ++m_Setup.m_nArmyCount;
    }

    CRandomStreams m_Streams;
    CFormationSet m_Set;
    CPersonList m_Persons;
    std::vector<std::unique_ptr<CPerson>> m_Owned;
    CBattleSetupData m_Setup;
};

// Fourteen subordinates for eleven slots. 103 takes slot 3, 114 down to 105 fill the other ten,
// and 101, 102 and 104 are left over. With leadership 0 they must not appear from slot 12 on.
TEST_F(BattleDeployment, LeadershipZeroSendsNoDetachmentsAndLeftoversStayOut)
{
    CRandomScope scope(m_Streams);
    const CPerson& lord = AddArmy(100, 14, 0);
    CArmyInfo army;
    BATTLE_AssignComputerGenerals(army, lord, m_Persons, m_Set.GetArmyFormations().FindByID(2));
    EXPECT_EQ(m_Streams.nCount, 0u); // no detachment draw
    EXPECT_EQ(army.GetGeneralID(0), 100);
    for (int i = 12; i < CArmyInfo::GENERAL_COUNT; ++i)
        EXPECT_EQ(army.GetGeneralID(i), -1) << i;
    // Slot 3 prefers unit type 4: subordinate 103 goes there; the other ten slots take the rest by
    // soldier count (most first); three subordinates stay out.
    EXPECT_EQ(army.GetGeneralID(3), 103);
    int nPlaced = 0;
    for (int i = 1; i < ARMY_FORMATION_SLOTS; ++i)
        nPlaced += army.GetGeneralID(i) != -1;
    EXPECT_EQ(nPlaced, 11);
    EXPECT_EQ(army.GetGeneralID(1), 114);
}

// Twenty subordinates leave nine after the eleven formation slots, enough to fill detachments. The
// draws decide whether any are sent, so the test looks at twenty seeds together instead of pinning
// one result.
TEST_F(BattleDeployment, LeadershipAboveZeroDrawsForDetachments)
{
    const CPerson& lord = AddArmy(100, 20, 60);
    int nWithDetachments = 0;
    for (uint32_t nSeed = 1; nSeed <= 20; ++nSeed)
    {
        m_Streams.s0.Seed(nSeed);
        // The count is cleared for each seed, so that the check for at least two draws below
        // concerns this round alone.
        m_Streams.nCount = 0;
        CRandomScope scope(m_Streams);
        CArmyInfo army;
        BATTLE_AssignComputerGenerals(army, lord, m_Persons, m_Set.GetArmyFormations().FindByID(2));
        EXPECT_GE(m_Streams.nCount, 2u);
        bool bAny = false;
        for (int i = 12; i < CArmyInfo::GENERAL_COUNT; ++i)
            bAny = bAny || army.GetGeneralID(i) != -1;
        nWithDetachments += bAny;
        // A strike group is three of 17..19 or of 20..22, never a mixture.
        EXPECT_FALSE(army.GetGeneralID(17) != -1 && army.GetGeneralID(20) != -1);
    }
    // Between 6 and 19 of the 20 seeds must send a detachment. This fails if the draws are ignored
    // in either direction, with detachments sent always or never.
    EXPECT_GT(nWithDetachments, 5);
    EXPECT_LT(nWithDetachments, 20);
}

// Side 2 is the only human side, so its generals and formation must come from the local
// deployment, slot for slot, while sides 0 and 1 are filled by the computer. Side 3 stays empty.
TEST_F(BattleDeployment, TheLocalSideTwoComesFromTheScreenAndTheOthersFromTheComputer)
{
    AddArmy(100, 5, 30);
    AddArmy(200, 5, 30);
    AddArmy(300, 5, 30);
    AddSide(0, 100, 7, 180, CBattleSetupData::PLAYER_COMPUTER);
    AddSide(1, 200, 1, 180, CBattleSetupData::PLAYER_COMPUTER);
    AddSide(2, 300, 4, 0, CBattleSetupData::PLAYER_HUMAN);
    ASSERT_EQ(m_Setup.GetLocalSide(PLAYER_DEFAULT_LOCAL_SLOT), 2);
    SLocalDeployment local;
    local.nSide = 2;
    local.nFormationId = 3;
    local.anGeneralIds[0] = 300;
    local.anGeneralIds[5] = 302;
    local.anGeneralIds[13] = 301;
    CBattleInfo info;
    CPersonList travelling;
    std::string strWhy;
    CRandomScope scope(m_Streams);
    ASSERT_TRUE(BATTLE_BuildDescription(m_Setup, m_Persons, m_Set, local, info, travelling, strWhy)) << strWhy;
    const CArmyInfo& own = info.m_ArmyInfos[2];
    EXPECT_EQ(own.m_nArmyFormationID, 3);
    EXPECT_EQ(own.m_Position, CPt2i(4480, 7360));
    EXPECT_EQ(own.GetGeneralID(0), 300);
    EXPECT_EQ(own.GetGeneralID(5), 302);
    EXPECT_EQ(own.GetGeneralID(13), 301);
    // Only the three persons named in the local deployment travel; subordinates 303 to 305 are in
    // the person list but not in the army.
    EXPECT_EQ(own.m_Persons.GetCount(), 3);
    for (int s : {0, 1})
    {
        EXPECT_EQ(info.m_ArmyInfos[s].GetGeneralID(0), 100 * (s + 1));
        EXPECT_TRUE(info.m_ArmyInfos[s].m_nArmyFormationID == 2 || info.m_ArmyInfos[s].m_nArmyFormationID == 3);
    }
    // Code 7 under facing 180 in the table above; the next line is code 1 under 180.
    EXPECT_EQ(info.m_ArmyInfos[0].m_Position, CPt2i(2400, 1600));
    EXPECT_EQ(info.m_ArmyInfos[1].m_Position, CPt2i(6560, 1600));
    EXPECT_EQ(info.m_ArmyInfos[3].m_nNationID, -1);
    EXPECT_EQ(info.m_ArmyInfos[3].m_Persons.GetCount(), 0);
    EXPECT_EQ(travelling.GetCount(), own.m_Persons.GetCount() + info.m_ArmyInfos[0].m_Persons.GetCount() +
                                         info.m_ArmyInfos[1].m_Persons.GetCount());
    EXPECT_FALSE(info.m_bRecord); // no replay name
    EXPECT_EQ(info.m_nSetting1, 3);
    EXPECT_EQ(info.m_nSetting2, -1);
}

// Side 0 is human and has a local deployment, but bComputerDeploysAll overrides it: the lord 100
// stands in slot 0 instead of 104, and the formation is not the 1 that was asked for.
TEST_F(BattleDeployment, ComputerDeploysAllIgnoresTheCardsAndAReplayNameSetsTheRecordFlag)
{
    AddArmy(100, 5, 30);
    AddArmy(200, 5, 30);
    AddSide(0, 100, 6, 90, CBattleSetupData::PLAYER_HUMAN);
    AddSide(1, 200, 2, 270, CBattleSetupData::PLAYER_COMPUTER);
    SLocalDeployment local;
    local.nSide = 0;
    local.nFormationId = 1;
    local.anGeneralIds[0] = 104; // ignored
    local.bComputerDeploysAll = true;
    local.strReplayName = "hill";
    CBattleInfo info;
    CPersonList travelling;
    std::string strWhy;
    CRandomScope scope(m_Streams);
    ASSERT_TRUE(BATTLE_BuildDescription(m_Setup, m_Persons, m_Set, local, info, travelling, strWhy)) << strWhy;
    EXPECT_EQ(info.m_ArmyInfos[0].GetGeneralID(0), 100);
    EXPECT_NE(info.m_ArmyInfos[0].m_nArmyFormationID, 1); // category 2 formations only
    EXPECT_EQ(info.m_ArmyInfos[0].m_Position, CPt2i(1600, 4480));
    EXPECT_EQ(info.m_ArmyInfos[1].m_Position, CPt2i(7360, 4480));
    EXPECT_TRUE(info.m_bRecord);
    EXPECT_STREQ(info.GetReplayName(), "hill");
}

// The set-up brings its own random set, seeded apart from m_Streams, which is the current set
// during the call. The draws must be counted in the set that ends up in the description, and the
// set-up must be left with neither campaign nor set.
TEST_F(BattleDeployment, TheCampaignAndItsRandomSetMoveIntoTheDescriptionAndTheDrawsAreMadeThere)
{
    AddArmy(100, 8, 60);
    AddArmy(200, 8, 60);
    AddSide(0, 100, 6, 90, CBattleSetupData::PLAYER_COMPUTER);
    AddSide(1, 200, 2, 270, CBattleSetupData::PLAYER_COMPUTER);
    // The pointer really points to a CRandomStreams, so it may be compared but never dereferenced
    // as a campaign.
    auto* pCampaign = reinterpret_cast<CCampaignData*>(&m_Streams); // only the pointer travels
    m_Setup.m_pCampaign = pCampaign;
    CRandomStreams campaignSet;
    campaignSet.s0.Seed(99);
    m_Setup.SetRandomSet(campaignSet);
    CBattleInfo info;
    CPersonList travelling;
    std::string strWhy;
    CRandomScope scope(m_Streams);
    ASSERT_TRUE(BATTLE_BuildDescription(m_Setup, m_Persons, m_Set, SLocalDeployment(), info, travelling, strWhy));
    EXPECT_EQ(m_Streams.nCount, 0u); // nothing drawn from the current set
    EXPECT_EQ(info.m_pCampaign, pCampaign);
    EXPECT_EQ(m_Setup.m_pCampaign, nullptr);
    EXPECT_FALSE(m_Setup.m_bHasRandomSet);
    ASSERT_TRUE(info.m_bHasRandomSet);
    EXPECT_GT(info.m_RandomSet.nCount, 0u);
}

// Side 0 is sound, so the refusal comes from side 1, and the reason must name the id that was not
// found. The campaign pointer must still be in the set-up: it may move only when the description
// succeeds.
TEST_F(BattleDeployment, AGeneralThatNamesNoPersonRefusesTheDescriptionAndMovesNothing)
{
    AddArmy(100, 2, 30);
    AddSide(0, 100, 6, 90, CBattleSetupData::PLAYER_HUMAN);
    AddSide(1, 555, 2, 270, CBattleSetupData::PLAYER_COMPUTER); // no such lord
    m_Setup.m_pCampaign = reinterpret_cast<CCampaignData*>(&m_Streams);
    SLocalDeployment local;
    local.nSide = 0;
    local.anGeneralIds[0] = 100;
    CBattleInfo info;
    CPersonList travelling;
    std::string strWhy;
    CRandomScope scope(m_Streams);
    EXPECT_FALSE(BATTLE_BuildDescription(m_Setup, m_Persons, m_Set, local, info, travelling, strWhy));
    EXPECT_NE(strWhy.find("555"), std::string::npos);
    EXPECT_NE(m_Setup.m_pCampaign, nullptr);
    EXPECT_EQ(info.m_pCampaign, nullptr);
}

TEST(BattleSetupData, FreshAndResetRecordsAreEqualAndTheCopyKeepsEveryField)
{
    CBattleSetupData fresh;
    CBattleSetupData changed;
    changed.m_nArmyCount = 3;
    changed.m_anLordId[2] = 7;
    changed.m_aFacing[1].SetDegrees(90);
    changed.m_anMorale[3] = 70;
    changed.m_Players.GetPlayer(1)->m_nKind = 0;
    changed.m_strTerrainName.Assign("field");
    changed.m_StartStrengths.Set(4, 400);
    changed.m_nEngagementValue4 = 9;
    changed.m_pCampaign = reinterpret_cast<CCampaignData*>(&fresh);
    changed.SetRandomSet(CRandomStreams());
    // Without this check, a comparison that always answered true would pass the two equality
    // checks below.
    EXPECT_FALSE(fresh.IsDataEqual(changed));
    CBattleSetupData copy;
    copy.CopyDataFrom(changed);
    EXPECT_TRUE(copy.IsDataEqual(changed));
    EXPECT_EQ(copy.m_pCampaign, changed.m_pCampaign);
    // The copy has been compared by now, so changed can be reset. Equality with a fresh record,
    // together with the defaults named below (morale 50, no lord), shows that Reset restores the
    // constructor's state.
    changed.Reset();
    EXPECT_TRUE(fresh.IsDataEqual(changed));
    EXPECT_EQ(changed.m_anMorale[0], 50);
    EXPECT_EQ(changed.m_anLordId[2], -1);
    EXPECT_EQ(changed.m_pCampaign, nullptr);
}

TEST(BattleSetupData, CheckNamesWhatIsWrong)
{
    // Makes a set-up that passes: two sides, 0 and 2, with a gap at 1, which shows that sides need
    // not be adjacent. Each case then changes one thing, so the reason found belongs to that
    // change.
    const auto Make = [](CBattleSetupData& d) {
        d.m_nArmyCount = 2;
        for (int s : {0, 2})
        {
            d.m_anNationId[s] = s;
            d.m_anLordId[s] = 10 + s;
            d.m_anCivilization[s] = 3;
            d.m_Players.GetPlayer(s)->m_nPlayerId = s;
        }
    };
    struct SCase
    {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(CBattleSetupData&);
        const char* pszWhy;
    };
    const SCase cases[] = {
        {[](CBattleSetupData&) {}, ""},
        {[](CBattleSetupData& d) { d.m_anCivilization[2] = 9; }, "civilisation 9"},
        {[](CBattleSetupData& d) { d.m_anCivilization[0] = 0; }, "civilisation 0"},
        {[](CBattleSetupData& d) { d.m_anNationColor[0] = 19; }, "colour 19"},
        {[](CBattleSetupData& d) { d.m_anNationColor[2] = -1; }, "colour -1"},
        {[](CBattleSetupData& d) { d.m_anLordId[0] = -1; }, "no lord"},
        {[](CBattleSetupData& d) { d.m_Players.GetPlayer(2)->m_nPlayerId = 1; }, "names side 1"},
        {[](CBattleSetupData& d) { d.m_nArmyCount = 5; }, "outside 2..4"},
        {[](CBattleSetupData& d) { d.m_nArmyCount = 3; }, "2 sides take part"},
    };
    for (const SCase& c : cases)
    {
        CBattleSetupData d;
        Make(d);
        c.change(d);
        std::string strWhy;
        // An empty reason marks the case that must pass. For it the search below finds the empty
        // string in any text, so the return value alone decides that case.
        EXPECT_EQ(d.Check(PLAYER_DEFAULT_LOCAL_SLOT, strWhy), *c.pszWhy == 0) << c.pszWhy;
        EXPECT_NE(strWhy.find(c.pszWhy), std::string::npos) << strWhy;
    }
}

} // namespace
