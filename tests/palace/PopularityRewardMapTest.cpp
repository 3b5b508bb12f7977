// The world map asks for the civil rewards: its turn front queues the page (made through the registry,
// over the player's governors and government) and the turn waits for it; under autoplay the page is
// not opened and Cancel answers at once.
#include "shell/WorldMapFixture.h"

#include "campaign/CampaignData.h"
#include "campaign/CampaignTurn.h"
#include "palace/PopularityReward.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "worldmap/DDModeWrld.h"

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
}
