// The world map asks for the civil rewards: its turn front queues the page (made through the registry,
// over the player's governors and government) and the turn waits for it; under autoplay the page is
// not opened and Cancel answers at once. Closing the page refreshes no icon of the map: a reward
// changes what none of them shows.
#include "shell/WorldMapFixture.h"

#include "campaign/CampaignData.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/PalaceActions.h"
#include "palace/PopularityReward.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/WrldIdPlan.h"

#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

TEST_F(WorldMapTest, TheMapQueuesTheCivilRewardsAndTheTurnWaits)
{
    World()->NewDialog(nullptr);
    World()->GetPopupQueue().Clear();
    const CNation* player = m_pCampaign->GetNations().FindById(m_nPlayer);
    ASSERT_NE(player, nullptr);
    CPersonList expected;
    player->GetGovernors(expected);
    player->GetGovernmentMembers(true, expected);
    SCampaignQuestion question;
    question.nKind = SCampaignQuestion::QUESTION_POPULARITY_REWARD;
    question.nNationId = m_nPlayer;
    question.nAmount = 3;
    for (const bool autoplay : {false, true})
    {
        World()->SetAutoPlay(autoplay);
        for (const bool later : {true, false})
        {
            question.bMayAnswerLater = later;
            const int32_t answer = World()->GetTurnFront()->AskPlayer(question);
            if (autoplay)
            {
                EXPECT_EQ(answer, 0) << "under autoplay: Cancel, unopened";
                EXPECT_TRUE(World()->GetPopupQueue().IsEmpty());
                continue;
            }
            EXPECT_EQ(answer, later ? ICampaignTurnFront::ANSWER_LATER : 0) << later;
            ASSERT_EQ(World()->GetPopupQueue().GetCount(), 1) << later;
            const auto* page = dynamic_cast<const CPopularityReward*>(World()->GetPopupQueue().Peek());
            ASSERT_NE(page, nullptr) << later;
            EXPECT_EQ(page->GetTokenCount(), 3);
            EXPECT_EQ(page->GetWorld(), static_cast<CWorldModeServices*>(World()));
            CPersonList ordered;
            CDDDlgPopularityReward::OrderPersons(expected, ordered);
            EXPECT_EQ(page->GetPersons().GetCount(), ordered.GetCount());
            World()->GetPopupQueue().Clear();
        }
    }
    World()->SetAutoPlay(false);

    // A reward given and the page closed with OK: every city's icons (their rows, columns but the
    // alert icons' animation, and visibility) and the army panel's general icons are as they were. The
    // rewarded persons' own icons are the page's, refreshed as each token is dropped.
    CDDScrollScene& scene = *World()->GetScrollScene();
    const auto icons = [&]() {
        std::vector<std::tuple<int, int, int, bool>> out;
        for (const CCastle* city : m_pCampaign->GetCastles())
            if (city)
                for (const IdRange& range : {CWrldIdPlan::CASTLE_ALERT, CWrldIdPlan::CASTLE_EXCLAMATION, CWrldIdPlan::CASTLE_INFO,
                                             CWrldIdPlan::CASTLE_PRODUCTION, CWrldIdPlan::CASTLE_ARMY_STATUS})
                    if (const CDDSprite* s = scene.GetSprite(range.Encode(city->GetId())))
                    {
                        const bool animated = range.base == CWrldIdPlan::CASTLE_ALERT.base ||
                                              range.base == CWrldIdPlan::CASTLE_EXCLAMATION.base;
                        out.emplace_back(s->GetID(), animated ? 0 : s->GetCol(), s->GetRow(), s->IsHidden());
                    }
        for (int id : {87862, 87863, 87864})
            if (const CDDSprite* s = scene.GetSprite(id))
                out.emplace_back(id, s->GetCol(), s->GetRow(), s->IsHidden());
        return out;
    };
    question.bMayAnswerLater = false;
    ASSERT_EQ(World()->GetTurnFront()->AskPlayer(question), 0);
    std::unique_ptr<CDDDialog> page = World()->GetPopupQueue().Pop();
    ASSERT_NE(dynamic_cast<CPopularityReward*>(page.get()), nullptr);
    m_Clock.Advance(20);
    ASSERT_EQ(Frame(), S_OK);
    const auto before = icons();
    EXPECT_FALSE(before.empty());
    const CPerson* governor = nullptr;
    for (const CPerson* p : expected)
        if (p && p->GetJob() == PERSON_JOB_GOVERNOR)
            governor = p;
    ASSERT_NE(governor, nullptr);
    m_pCampaign->GetNations().FindById(m_nPlayer)->m_nRewardFund = 300;
    World()->CallWithStreams([&] { EXPECT_EQ(CAMPAIGN_GiveCivilReward(*m_pCampaign, governor->GetId()), CIVIL_REWARD_GIVEN); });
    static_cast<CPopularityReward&>(*page).m_bClosedWithOk = true;
    World()->NewDialog(page.release());
    World()->CallWithStreams([] { World()->CloseDialog(); });
    m_Clock.Advance(20);
    ASSERT_EQ(Frame(), S_OK);
    EXPECT_EQ(icons(), before);
}
