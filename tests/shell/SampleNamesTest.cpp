// The names the sample campaigns show: every nation, ruler and person of every sample campaign has a text
// in the look-up file (never "Unknown") at the start, every nation and ruler after each of a few turns
// of the world map's whole turn (nations founded in play and new rulers included), and so has every
// nation and person a notice of those turns names. Runs inside the build's sample tree with its localised texts.
#include "base/PathResolver.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignTurn.h"
#include "campaign/CampaignShell.h"
#include "campaign/WorldMapData.h"
#include "engine/LocalTextManager.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"

#include "sampledata/CampaignSampleData.h"
#include "support/InSampleTree.h"
#include "support/TestSize.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The runner as the world map's front: it keeps the subjects of every notice.
class CNoticeKeepingRunner : public CCampaignRunner
{
public:
    void Notice(const SCampaignNotice& notice) override
    {
        CCampaignRunner::Notice(notice);
        m_Notices.push_back(notice);
    }
    std::vector<SCampaignNotice> m_Notices;
};

class SampleNames : public testdata::InSampleTree
{
protected:
    void SetUp() override
    {
        testdata::InSampleTree::SetUp();
        m_pSavedTexts = g_pLocalTextManager;
        m_Texts = std::make_unique<CLocalTextManager>(22000);
        ASSERT_TRUE(m_Texts->Read(FILE_GetFileName(FILEID_LOCAL_TEXTS), 0));
        g_pLocalTextManager = m_Texts.get();
        CAMPAIGN_SetShell(&GAME_GetCampaignShellServices());
        m_Lookup.ReadGameFile();
        ASSERT_TRUE(m_Lookup.HasKnownVersion());
    }
    void TearDown() override
    {
        CAMPAIGN_SetShell(nullptr);
        g_pLocalTextManager = m_pSavedTexts;
        testdata::InSampleTree::TearDown();
    }

    // A failure for every name of the nation (its name and both adjectives) the look-up file lacks.
    void ExpectNationNamed(const CNation& nation, const std::string& where)
    {
        for (const char* name : {nation.GetName(), nation.m_strPluralName.GetString(), nation.m_strSingularName.GetString()})
            EXPECT_NE(GAME_GetNationText(m_Lookup, name), u"Unknown")
                << where << ": nation " << nation.GetId() << " \"" << name << "\"";
    }

    // A failure when the person's name, as the world map and the palace show it, is unknown.
    void ExpectPersonNamed(CPerson& person, CCampaignData& campaign, const std::string& where)
    {
        std::u16string text;
        GAME_GetPersonText(m_Lookup, person.GetFullName(), &person, &campaign.GetCastles(), text);
        EXPECT_NE(text, u"Unknown") << where << ": person " << person.GetId() << " \"" << person.GetFullName() << "\"";
    }

    // Every nation with its ruler (the full name the ruler cards show, the short name of the portrait
    // cards); every person as well when asked (the sample data's own persons: a person born in play
    // has the name its name list gives, which the game may compose to nothing).
    void ExpectEveryoneNamed(CCampaignData& campaign, const std::string& where, bool bEveryPerson)
    {
        for (CNation* nation : campaign.GetNations())
        {
            ExpectNationNamed(*nation, where);
            if (CPerson* ruler = nation->GetRuler())
            {
                ExpectPersonNamed(*ruler, campaign, where + ", the ruler");
                EXPECT_EQ(ruler->GetShortName().find(u"Unknown"), std::u16string::npos)
                    << where << ": the ruler of " << nation->GetName() << ", " << ruler->GetFullName();
            }
        }
        if (bEveryPerson)
            for (CPerson* person : campaign.GetPersons())
                ExpectPersonNamed(*person, campaign, where);
    }

    // The nations and persons a notice names exist and have names (a nation that left the campaign is
    // named only by the notice of its elimination, which the turn raises while it still exists).
    void ExpectNoticeSubjectsNamed(const SCampaignNotice& notice, CCampaignData& campaign, const std::string& where)
    {
        const std::string what = where + ", notice kind " + std::to_string(notice.nKind);
        std::vector<int32_t> nations = notice.ranking;
        if (notice.nNationId >= 0)
            nations.push_back(notice.nNationId);
        const bool bOtherIsNation = notice.nKind == SCampaignNotice::NOTICE_NATIONS_JOINED ||
                                    notice.nKind == SCampaignNotice::NOTICE_NATION_ELIMINATED ||
                                    notice.nKind == SCampaignNotice::NOTICE_CAPITAL_MOVED ||
                                    notice.nKind == SCampaignNotice::NOTICE_NEW_NATION ||
                                    notice.nKind == SCampaignNotice::NOTICE_JOINT_ATTACK_ENDED;
        if (bOtherIsNation && notice.nOtherId >= 0)
            nations.push_back(notice.nOtherId);
        for (int32_t id : nations)
        {
            const CNation* nation = campaign.GetNations().FindById(id);
            if (!nation && (notice.nKind == SCampaignNotice::NOTICE_NATION_ELIMINATED ||
                            notice.nKind == SCampaignNotice::NOTICE_NATIONS_JOINED))
                continue; // gone by the turn's end, as the notice says
            EXPECT_NE(nation, nullptr) << what << " names nation " << id << ", which the campaign does not hold";
            if (nation)
                ExpectNationNamed(*nation, what);
        }
        const bool bOtherIsPerson = notice.nKind == SCampaignNotice::NOTICE_PERSON_EVENT ||
                                    notice.nKind == SCampaignNotice::NOTICE_OLD_AGE;
        if (bOtherIsPerson && notice.nOtherId >= 0)
            if (CPerson* person = campaign.GetPersons().FindById(notice.nOtherId))
                ExpectPersonNamed(*person, campaign, what);
    }

    CBglLookupFile m_Lookup;
    std::unique_ptr<CLocalTextManager> m_Texts;
    CLocalTextManager* m_pSavedTexts = nullptr;
};
} // namespace

// Every sample campaign at its start, then through the world map's whole turn (the yearly ranking among
// its notices) for two years, or ten in a long run.
TEST_F(SampleNames, EveryNationRulerAndNoticeSubjectHasAName)
{
    const int nTurns = testsize::Pick(8, 40);
    const std::string list = (m_Tree / "data" / "wrld" / "wrld_data_CampaignStartMasterList.ste").string();
    int nRankings = 0;
    for (int32_t id = 0; id < SAMPLE_CAMPAIGN_COUNT; ++id)
    {
        CNoticeKeepingRunner runner;
        std::string error;
        ASSERT_TRUE(runner.Load(list.c_str(), id, 2026, error)) << error;
        CCampaignData& campaign = *runner.GetCampaign();
        ExpectEveryoneNamed(campaign, "campaign " + std::to_string(id) + " at its start", true);
        ASSERT_TRUE(SetUpWorldMapData(campaign, m_Tree.string(), {}, &error)) << error;
        for (int32_t nStep = 0; nStep < CCampaignTurn::WORLD_STEP_COUNT; ++nStep)
            runner.SetWorldStep(nStep, true);
        runner.SetObserverMode();
        runner.SetStepsPerTurn(3);
        runner.SetHashEachTurn(false);
        for (int t = 1; t <= nTurns && !HasFailure(); ++t)
        {
            runner.m_Notices.clear();
            SCampaignTurnReport report;
            ASSERT_TRUE(runner.RunTurn(report, error)) << "campaign " << id << " turn " << t << ": " << error;
            const std::string where = "campaign " + std::to_string(id) + " turn " + std::to_string(t);
            ExpectEveryoneNamed(campaign, where, false);
            for (const SCampaignNotice& notice : runner.m_Notices)
            {
                nRankings += notice.nKind == SCampaignNotice::NOTICE_STRONGEST_NATIONS ? 1 : 0;
                ExpectNoticeSubjectsNamed(notice, campaign, where);
            }
        }
    }
    EXPECT_GT(nRankings, 0) << "the runs pass a yearly ranking";
}
