// Armies from a campaign: the pair, the records the world armies give, the armies built from them and
// the run that follows, twice alike.
#include "army/Army.h"
#include "army/ArmyInfo.h"
#include "army/ArmyFormation.h"
#include "battle/BattleDeployment.h"
#include "battle/BattleInfo.h"
#include "battle/BattleRunner.h"
#include "battle/FormationSet.h"
#include "battle/BattleSetupData.h"
#include "campaign/BattleDescription.h"
#include "campaign/CampaignBattleSetUp.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "command/Battalion.h"
#include "command/Division.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/Table.h"
#include "support/CampaignPairBattle.h"
#include "support/InSampleTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Builds a new campaign of two cities and two nations on each call, so a test may fight in it
// without touching another's. The tests that compare two runs count on equal arguments giving an
// equal campaign.
std::unique_ptr<CCampaignRunner> SmallCampaign()
{
    auto pRunner = std::make_unique<CCampaignRunner>();
    std::string strError;
    // A failure is only noted here, because the ASSERT macros return without a value and cannot
    // stand in a function that returns one.
    EXPECT_TRUE(pRunner->Generate(2, 2, 5, strError)) << strError;
    return pRunner;
}

// The battle's set-up reads the game folder's formation lists and terrain object database.
class CampaignBattleSetUp : public testdata::InSampleTree
{
};

} // namespace

TEST_F(CampaignBattleSetUp, RecordsTakeTheWorldArmiesGeneralsLeaderFirst)
{
    // The runner must stay in scope for the whole test, because the campaign is used through a
    // reference obtained from it.
    std::unique_ptr<CCampaignRunner> pRunner = SmallCampaign();
    CCampaignData& campaign = *pRunner->GetCampaign();
    CArmyInfo infos[2];
    std::string strError;
    // The two -1 leave the choice of the armies to the function, which must find two of different
    // nations.
    ASSERT_TRUE(CAMPAIGN_MakeBattleArmyInfos(campaign, -1, -1, infos, strError)) << strError;
    EXPECT_NE(infos[0].m_nNationID, infos[1].m_nNationID);
    for (int i = 0; i < 2; ++i)
    {
        const CArmyInfo& info = infos[i];
        // The first side faces 90 degrees and the second 270, so the armies look at each other.
        EXPECT_FLOAT_EQ(info.m_Facing.GetDegrees(), i == 0 ? 90.0f : 270.0f);
        // The record is traced back to its world army by the general in slot 0. The search
        // compares him with the armies' leaders, so it succeeds only if the leader was put first.
        const CWorldArmy* pWorld = nullptr;
        for (const CWorldArmy* p : campaign.GetWorldArmies())
            if (p->GetLeader() != nullptr && p->GetLeader()->GetId() == info.GetGeneralID(0))
                pWorld = p;
        ASSERT_NE(pWorld, nullptr);
        EXPECT_EQ(info.m_nMorale, pWorld->GetMorale());
        EXPECT_EQ(info.m_nNationID, pWorld->GetNationId());
        int n = 0;
        // The list of persons and the numbered slots must agree entry by entry. The persons are
        // the campaign's own objects and not copies, which later lets a battle's general be
        // matched by pointer.
        for (const CPerson* p : info.m_Persons)
        {
            EXPECT_EQ(info.GetGeneralID(n), p->GetId());
            EXPECT_EQ(campaign.GetPersons().FindById(p->GetId()), p); // the campaign's own person
            ++n;
        }
        // A record takes at most 25 generals: an army with 30 would hand over 25, one with 8 all
        // of them.
        EXPECT_EQ(n, std::min(pWorld->m_Generals.GetCount(), 25));
    }
    CArmyInfo same[2];
    ASSERT_TRUE(CAMPAIGN_MakeBattleArmyInfos(campaign, -1, -1, same, strError));
    // Looks up the world army behind the first record by its nation. Giving its id for both sides
    // asks for a battle of a nation against itself, which must be refused with the reason in the
    // text.
    const int32_t a = [&]() -> int32_t
    {
        for (const CWorldArmy* p : campaign.GetWorldArmies())
            if (p->GetNationId() == infos[0].m_nNationID)
                return p->m_nId;
        return -1;
    }();
    EXPECT_FALSE(CAMPAIGN_MakeBattleArmyInfos(campaign, a, a, same, strError));
    EXPECT_NE(strError.find("one nation"), std::string::npos) << strError;
}

TEST_F(CampaignBattleSetUp, ArmiesStandInPlaceAndRunTheSameTwice)
{
    std::string lines[2];
    // Each pass makes its own campaign and battle runner, so nothing but the generated data can
    // make the two texts alike.
    for (std::string& out : lines)
    {
        std::unique_ptr<CCampaignRunner> pCampaign = SmallCampaign();
        CBattleRunner runner;
        std::string strError;
        ASSERT_EQ(testdata::SetUpCampaignPairBattle(runner, *pCampaign->GetCampaign(), -1, -1,
                                                    pCampaign->GetRandomStreams(), 1, strError),
                  BATTLE_RUNNER_DONE)
            << strError;
        const CArmyList& armies = runner.GetSession().GetBattlefield().GetArmies();
        ASSERT_EQ(armies.GetSize(), 2);
        for (CArmy* pArmy : armies)
        {
            EXPECT_LE(pArmy->GetDivisions().GetSize(), 12);
            EXPECT_EQ(pArmy->CheckSetUpInvariants(), "");
            // Division 0 is the army general's own, so both must name the same person.
            EXPECT_EQ(pArmy->FindDivision(0)->GetGeneral(), pArmy->GetGeneral());
            // Every division built with its own battalions, its figures from its general's soldiers.
            for (const CDivision* pDivision : pArmy->GetDivisions())
            {
                EXPECT_FALSE(pDivision->IsBare());
                EXPECT_GT(pDivision->GetUnitsAtCreation(), 1);
                EXPECT_GT(pDivision->GetInitialStrength(), 0);
            }
            // The leadership factor by the army's morale, then aggressiveness 5 under a general.
            const CWorldArmy* pWorld = nullptr;
            for (const CWorldArmy* p : pCampaign->GetCampaign()->GetWorldArmies())
                if (p->GetLeader() == pArmy->GetGeneral())
                    pWorld = p;
            ASSERT_NE(pWorld, nullptr);
            // Both factors run from 0.5 upwards by a hundredth for each point. A leadership of 80
            // and a morale of 60 give (0.8 + 0.5) * (0.6 + 0.5) = 1.43.
            EXPECT_DOUBLE_EQ(pArmy->GetLeadershipScale(), (pArmy->GetGeneral()->GetLeadership() * 0.01 + 0.5) *
                                                              (pWorld->GetMorale() * 0.01 + 0.5));
            EXPECT_EQ(pArmy->GetAggressiveness(), 5);
            EXPECT_GE(pArmy->GetTemperament(), 4);
        }
        for (int i = 0; i < 30; ++i)
        {
            SBattleFrameReport report;
            ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
            // The reports of 30 frames are joined into one text, so a difference in a single frame
            // makes the final comparison fail.
            out += report.ToString() + "\n";
        }
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[0].find(" 0:0 "), std::string::npos) << lines[0];
}

// The runner's campaign battle goes the game's road: the first army attacks from code 6 facing 90, the
// second defends from code 2 facing 270, each army led by its world army's leader in the marshal's slot
// and standing in a formation the computer drew among those of its civilisation, every draw in a copy of
// the campaign's set, which the description carries on; the same set gives the same description.
TEST_F(CampaignBattleSetUp, TheRunnersBattleIsTheComputersDeploymentOfTheEngagement)
{
    std::unique_ptr<CCampaignRunner> pCampaign = SmallCampaign();
    CCampaignData& campaign = *pCampaign->GetCampaign();
    // This is a copy, taken before the description is made, so that a change to the campaign's own
    // set would show.
    const CRandomStreams before = pCampaign->GetRandomStreams();
    CBattleInfo info;
    std::string strError;
    ASSERT_TRUE(CAMPAIGN_DescribePairBattle(campaign, -1, -1, pCampaign->GetRandomStreams(), info, strError))
        << strError;
    EXPECT_EQ(info.m_nBattleKind, 1);
    EXPECT_EQ(info.m_pCampaign, &campaign);
    ASSERT_TRUE(info.m_bHasRandomSet);
    // The campaign's own set is untouched; the description's has drawn on from it.
    EXPECT_EQ(pCampaign->GetRandomStreams().nCount, before.nCount);
    EXPECT_GT(info.m_RandomSet.nCount, before.nCount);

    // The same default choice of armies is made a second time without deployment, to give the
    // nations and leaders that the description is held against.
    CArmyInfo pair[2];
    ASSERT_TRUE(CAMPAIGN_MakeBattleArmyInfos(campaign, -1, -1, pair, strError)) << strError;
    CFormationSet formations;
    // The formation lists are needed for the look-ups by id below, so the test stops here if they
    // cannot be read.
    ASSERT_TRUE(formations.Load("data\\cmn\\cmn_data_DefaultFormationLists.fed"));
    const struct
    {
        int32_t nCode;
        float fFacing;
    } sides[2] = {{6, 90.0f}, {2, 270.0f}};
    for (int s = 0; s < 2; ++s)
    {
        const CArmyInfo& army = info.m_ArmyInfos[s];
        COrientation facing;
        facing.SetDegrees(sides[s].fFacing);
        // The point is worked out from both the code and the facing, so a side with the right code
        // but the wrong facing would stand elsewhere.
        EXPECT_EQ(army.m_Position, BATTLE_GetDeploymentPoint(sides[s].nCode, facing)) << s;
        EXPECT_EQ(army.m_Facing.GetDegrees(), sides[s].fFacing) << s;
        EXPECT_EQ(army.m_nNationID, pair[s].m_nNationID) << s;
        // The world army's leader commands, in the marshal's slot.
        EXPECT_EQ(army.m_nLordID, pair[s].GetGeneralID(0)) << s;
        EXPECT_EQ(army.GetGeneralID(0), pair[s].GetGeneralID(0)) << s;
        const CArmyFormation* pFormation = formations.GetArmyFormations().FindByID(army.m_nArmyFormationID);
        ASSERT_NE(pFormation, nullptr) << army.m_nArmyFormationID;
        // A formation carries a mask of the categories it suits, and the bit of the army's
        // civilisation must be among them. With a bit of 4, a mask of 6 passes (6 & 4 = 4) and a
        // mask of 3 does not.
        const uint32_t nBit = BATTLE_CivilizationCategoryBit(army.m_eCivilization);
        EXPECT_EQ(pFormation->GetSecondCategoryMask() & nBit, nBit) << army.m_nArmyFormationID;
        EXPECT_EQ(army.m_Player.m_nKind, 1) << s; // a computer player
    }

    CBattleInfo again;
    // The second call can give the same result only because the first drew on its own copy; had it
    // moved the campaign's set on, the formations could differ.
    ASSERT_TRUE(CAMPAIGN_DescribePairBattle(campaign, -1, -1, pCampaign->GetRandomStreams(), again, strError))
        << strError;
    EXPECT_EQ(again.m_RandomSet.nCount, info.m_RandomSet.nCount);
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_EQ(again.m_ArmyInfos[s].m_nArmyFormationID, info.m_ArmyInfos[s].m_nArmyFormationID);
        // All slots are compared, not only the filled ones, so a general who moved to another slot
        // would be noticed.
        for (int i = 0; i < CArmyInfo::GENERAL_COUNT; ++i)
            EXPECT_EQ(again.m_ArmyInfos[s].GetGeneralID(i), info.m_ArmyInfos[s].GetGeneralID(i));
    }
}

// The battle's set-up reads its commanders' tables at their battalion defaults from battle-local
// copies: every general keeps the tables A and B the campaign reads after the battle.
TEST_F(CampaignBattleSetUp, TheSetUpLeavesEveryGeneralsTablesAsTheyWere)
{
    std::unique_ptr<CCampaignRunner> pCampaign = SmallCampaign();
    CCampaignData& campaign = *pCampaign->GetCampaign();
    // The tables are kept as values beside a pointer to their owner. They must be taken before the
    // set-up, and the pointers hold only as long as the campaign does.
    std::vector<std::pair<const CPerson*, std::pair<CTable, CTable>>> before;
    for (const CPerson* p : campaign.GetPersons())
        if (p != nullptr)
            before.push_back({p, {p->GetTableA(), p->GetTableB()}});
    ASSERT_FALSE(before.empty());
    CBattleRunner runner;
    std::string strError;
    ASSERT_EQ(testdata::SetUpCampaignPairBattle(runner, campaign, -1, -1, pCampaign->GetRandomStreams(), 1,
                                                strError),
              BATTLE_RUNNER_DONE)
        << strError;
    int nScaled = 0;
    for (CArmy* pArmy : runner.GetSession().GetBattlefield().GetArmies())
        for (CDivision* pDivision : pArmy->GetDivisions())
        {
            // Each battalion under the division's general, as a division's battalion 0 is.
            for (CBattalion* pBattalion : pDivision->GetBattalions())
                pBattalion->SetCommander(pDivision->GetGeneral());
            // A factor of 1.2 changes values that are not zero. If the battalions worked on the
            // general's own tables instead of copies, the comparison at the end would find it.
            pDivision->ScaleBattalions(1.2, 1.2);
            nScaled += pDivision->GetBattalions().GetSize();
        }
    // Without a scaled battalion the unchanged tables would prove nothing.
    EXPECT_GT(nScaled, 0);
    for (const auto& entry : before)
    {
        // The values are compared and not the objects, since the snapshot holds copies.
        EXPECT_TRUE(entry.first->GetTableA().SameValues(entry.second.first)) << entry.first->GetId();
        EXPECT_TRUE(entry.first->GetTableB().SameValues(entry.second.second)) << entry.first->GetId();
    }
}

// The local weather effects are a display option: the same campaign battle fought with them on and off
// leaves the campaign the same, its bytes and its random set (stream 1 too, which the campaign's later
// rules draw from). With them on the weather drew its particles and dust meanwhile, on its own stream.
TEST_F(CampaignBattleSetUp, TheCampaignAfterABattleIsTheSameWhateverTheWeatherEffects)
{
    uint64_t anHash[2] = {0, 0};
    CRandomStreams sets[2];
    uint32_t anEffects[2] = {0, 0};
    // The first pass runs with the effects and the second without them, each on a campaign and a
    // battle of its own.
    for (int k = 0; k < 2; ++k)
    {
        std::unique_ptr<CCampaignRunner> pCampaign = SmallCampaign();
        CCampaignData& campaign = *pCampaign->GetCampaign();
        CBattleRunner runner;
        std::string strError;
        ASSERT_EQ(testdata::SetUpCampaignPairBattle(runner, campaign, -1, -1, pCampaign->GetRandomStreams(),
                                                    1, strError),
                  BATTLE_RUNNER_DONE)
            << strError;
        // The switch is set after the set-up and before the first frame, so the two passes differ
        // in nothing but the frames.
        runner.GetSession().SetWeatherEffects(k == 0);
        // The effects stream is read after the switch, which leaves only the frames as a possible
        // cause of a change.
        const uint32_t nEffectsAtStart = runner.GetSession().GetEffectsStream().GetState();
        for (int f = 0; f < 20; ++f)
        {
            SBattleFrameReport report;
            ASSERT_TRUE(runner.RunFrame(report, strError)) << strError;
        }
        anEffects[k] = runner.GetSession().GetEffectsStream().GetState();
        if (k == 1)
        {
            EXPECT_EQ(anEffects[k], nEffectsAtStart); // off: the weather drew nothing
        }
        // The order matters: the date goes in before the battle is finished, and the streams are
        // copied back after it. Only then do the campaign's hash and its random set hold all that
        // the battle left behind.
        runner.SetResultsDate(campaign.GetDate().GetYear());
        runner.FinishBattle();
        // Hands the battle's streams back to the campaign. Comparing the sets without this step
        // would say nothing about the draws made in the battle.
        runner.GetSession().CopyStreamsOut(pCampaign->GetRandomStreams());
        ASSERT_TRUE(pCampaign->HashCampaign(anHash[k]));
        sets[k] = pCampaign->GetRandomStreams();
    }
    // Shows that the weather really drew in the first pass; otherwise the equal results below
    // would come from two runs without effects.
    EXPECT_NE(anEffects[0], anEffects[1]);
    EXPECT_EQ(anHash[0], anHash[1]);
    EXPECT_EQ(sets[0].s0.GetState(), sets[1].s0.GetState());
    // The count of draws must agree as well, so the particles and dust may not be counted in the
    // campaign's set.
    EXPECT_EQ(sets[0].nCount, sets[1].nCount);
    EXPECT_EQ(sets[0].s1.GetState(), sets[1].s1.GetState());
}

namespace
{
// A generated campaign of four cities and four nations (at least four armies with leaders), made once
// for the tests that only read it.
CCampaignData& FourNationCampaign()
{
    // The lambda runs once, at the first call, and the campaign then lives to the end of the
    // program. The reference returned allows changes, but a test that made one would pass it on to
    // the others.
    static const std::unique_ptr<CCampaignRunner> s_pRunner = [] {
        auto pRunner = std::make_unique<CCampaignRunner>();
        std::string strError;
        EXPECT_TRUE(pRunner->Generate(4, 4, 5, strError)) << strError;
        return pRunner;
    }();
    return *s_pRunner->GetCampaign();
}

// A four-side description of the campaign's first four armies with generals, the player on side n.
SBattleDescription FourSides(CCampaignData& campaign, int nPlayerSide)
{
    SBattleDescription d;
    d.pCampaign = &campaign;
    d.nPlayerSide = nPlayerSide;
    d.strBattlefield = "bttl_data_TerrainData_Orvik_Plain3_Grass2v1";
    d.nCastleFlag = 1;
    d.nCastleId = 12;
    d.nPersonId = 34;
    // s is both the number of sides filled and the next free side. Armies without a leader are
    // passed over and do not use up a side.
    int s = 0;
    for (const CWorldArmy* p : campaign.GetWorldArmies())
    {
        if (s == 4 || p == nullptr || p->GetLeader() == nullptr)
            continue;
        SBattleSide& side = d.sides[static_cast<size_t>(s)];
        side.nArmyId = p->m_nId;
        side.nLeaderId = p->m_nLeaderId;
        side.nNationId = p->GetNationId();
        // Civilisation, colour, flag and morale start from different numbers and grow with the
        // side, so a swapped field or side shows up. Side 2 has 3, 4, 7 and 62.
        side.nCivilization = 1 + s;
        side.nColour = 2 + s;
        side.nFlag = 5 + s;
        side.nMorale = 60 + s;
        side.nPlayerId = s;
        side.nKind = s == nPlayerSide ? SBattleSide::KIND_HUMAN : SBattleSide::KIND_COMPUTER;
        side.nFacing = s % 2 == 0 ? 90 : 270;
        // The sides 0 to 3 get the codes 7, 3, 5 and 1. Even sides face 90 degrees and odd ones
        // 270.
        side.nDeployment = s % 2 == 0 ? (s == 0 ? 7 : 5) : (s == 1 ? 3 : 1);
        // Sides of equal parity stand in relation 1, the others in relation 3. For side 1 the row
        // reads 3, 1, 3, 1, its own entry included.
        for (int t = 0; t < 4; ++t)
            side.anRelations[static_cast<size_t>(t)] = t % 2 == s % 2 ? 1 : 3;
        // Strength and units are keyed by the army's id and not by its side, so the reader needs
        // the id to find them again.
        d.strengthBefore[p->m_nId] = 1000 + s;
        d.unitsBefore[p->m_nId] = 10 + s;
        ++s;
    }
    // With fewer than four led armies the count stays below 4, which is why the test of the set-up
    // asserts it before going on.
    d.nArmyCount = s;
    return d;
}
} // namespace

TEST_F(CampaignBattleSetUp, TheMapsDescriptionBecomesTheSetUpSideBySide)
{
    CCampaignData& campaign = FourNationCampaign();
    // The player takes each side in turn, which shows that the local side is found from the
    // description and is not simply the first.
    for (int nPlayer : {0, 2, 1, 3})
    {
        const SBattleDescription d = FourSides(campaign, nPlayer);
        ASSERT_EQ(d.nArmyCount, 4);
        CBattleSetupData setup;
        std::string strWhy;
        ASSERT_TRUE(CAMPAIGN_MakeBattleSetupData(d, setup, strWhy)) << strWhy;
        EXPECT_EQ(setup.GetLocalSide(PLAYER_DEFAULT_LOCAL_SLOT), nPlayer);
        EXPECT_EQ(setup.m_nBattleOrigin, CBattleSetupData::ORIGIN_CAMPAIGN);
        // FourSides sets neither the person file id nor the weather, so -1 and 5 have to come from
        // elsewhere than the values it fills in.
        EXPECT_EQ(setup.m_nPersonFileId, -1);
        EXPECT_EQ(setup.m_nWeather, 5);
        EXPECT_EQ(setup.m_nArmyCount, 4);
        EXPECT_EQ(setup.m_pCampaign, &campaign);
        EXPECT_EQ(setup.m_nCastleBattle, 1);
        EXPECT_EQ(setup.m_nCastleId, 12);
        EXPECT_EQ(setup.m_nEngagementPersonId, 34);
        EXPECT_STREQ(setup.m_strTerrainName.GetString(), "bttl_data_TerrainData_Orvik_Plain3_Grass2v1");
        for (int s = 0; s < 4; ++s)
        {
            const SBattleSide& side = d.sides[static_cast<size_t>(s)];
            EXPECT_EQ(setup.m_anLordId[s], side.nLeaderId);
            EXPECT_EQ(setup.m_anPositionCode[s], side.nDeployment);
            EXPECT_EQ(setup.m_aFacing[s].GetDegrees(), static_cast<float>(side.nFacing));
            EXPECT_EQ(setup.m_anCivilization[s], 1 + s);
            EXPECT_EQ(setup.m_anNationColor[s], 2 + s);
            EXPECT_EQ(setup.m_anNationFlagId[s], 5 + s);
            EXPECT_EQ(setup.m_anMorale[s], 60 + s);
            const CPlayer& player = *setup.m_Players.GetPlayer(s);
            // The player's kind is 0 for the human and 1 for the computer.
            EXPECT_EQ(player.m_nKind, s == nPlayer ? 0 : 1);
            EXPECT_EQ(player.m_nPlayerId, s);
            // The next side has the other parity and so relation 3; the one after it has the same
            // parity and relation 1. For side 3 these are sides 0 and 1, the remainder by 4
            // leading back to the start.
            EXPECT_EQ(player.GetRelation((s + 1) % 4), 3);
            EXPECT_EQ(player.GetRelation((s + 2) % 4), 1);
            // Starts at 0 so that a failed look-up cannot pass for a strength of 1000 or more.
            int32_t nStrength = 0;
            EXPECT_TRUE(setup.m_StartStrengths.Find(static_cast<uint32_t>(side.nArmyId), nStrength));
            EXPECT_EQ(nStrength, 1000 + s);
        }
    }
}

TEST_F(CampaignBattleSetUp, ABrokenDescriptionIsRefusedNamingWhatIsWrong)
{
    CCampaignData& campaign = FourNationCampaign();
    struct SCase
    {
        void (*change)(SBattleDescription&);
        // A part of the expected reason. Where the fault is a number, the number belongs to it, so
        // the message must name the value it refused.
        const char* pszWhy;
    };
    const SCase cases[] = {
        {[](SBattleDescription& d) { d.sides[1].nLeaderId = 999999; }, "leads no world army"},
        {[](SBattleDescription& d) { d.sides[2].nCivilization = 12; }, "civilisation 12"},
        {[](SBattleDescription& d) { d.sides[0].nColour = 40; }, "colour 40"},
        {[](SBattleDescription& d) { d.nPlayerSide = 4; }, "player's side 4"},
        {[](SBattleDescription& d) { d.pCampaign = nullptr; }, "no campaign"},
        {[](SBattleDescription& d) { d.nArmyCount = 3; }, "4 sides take part"},
    };
    for (const SCase& c : cases)
    {
        // A new description for each case keeps the faults apart: each has exactly one, and the
        // reason can only be about that one.
        SBattleDescription d = FourSides(campaign, 0);
        c.change(d);
        CBattleSetupData setup;
        std::string strWhy;
        EXPECT_FALSE(CAMPAIGN_MakeBattleSetupData(d, setup, strWhy)) << c.pszWhy;
        EXPECT_NE(strWhy.find(c.pszWhy), std::string::npos) << strWhy;
    }
}
