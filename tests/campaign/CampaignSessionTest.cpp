// The campaign session: the campaign taken with a copy of the current random set and its world
// prepared, the preparation steps run once each and only as the turns need them, the campaign handed
// over; the runner holds one.
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignEvents.h"
#include "campaign/CampaignGenerator.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignSession.h"
#include "campaign/CampaignTurn.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// A generated campaign of 12 cities and 3 nations, built in the set's scope.
std::unique_ptr<CCampaignData> Build(CRandomStreams& set)
{
    CRandomScope scope(set);
    return CCampaignGenerator::Build(12, 3, 5);
}

class CAnswers : public ICampaignEventFront
{
};

} // namespace

TEST(CampaignSession, TakeCopiesTheCurrentSetAndPreparesTheWorld)
{
    for (const bool bPrepare : {true, false})
    {
        CRandomStreams made;
        std::unique_ptr<CCampaignData> p = Build(made);
        ASSERT_NE(p, nullptr);
        ASSERT_FALSE(p->GetInfluenceMap().IsInitialised());
        CCampaignData* pRaw = p.get();
        CCampaignSession session;
        {
            CRandomScope scope(made);
            session.Take(std::move(p), bPrepare);
        }
        EXPECT_EQ(session.GetCampaign(), pRaw);
        EXPECT_EQ(session.GetCampaign()->GetInfluenceMap().IsInitialised(), bPrepare);
        EXPECT_EQ(session.GetStreams().nCount, made.nCount);
        EXPECT_EQ(session.GetStreams().s0.GetState(), made.s0.GetState());
        EXPECT_FALSE(session.AreArmiesPrepared());
        EXPECT_FALSE(session.IsEventDatabaseLoaded());
        ASSERT_NE(session.GetRoutes(), nullptr);
        EXPECT_EQ(&session.GetRoutes()->GetCampaign(), pRaw);
    }
}

// Each preparation step runs once per campaign, and only when the turns' steps need it: the armies when
// they walk, the event database with the events step.
TEST(CampaignSession, TheTurnsStepsAskForTheirPreparationOnce)
{
    CRandomStreams made;
    CCampaignSession session;
    {
        CRandomScope scope(made);
        session.Take(Build(made));
    }
    CCampaignData& c = *session.GetCampaign();
    ASSERT_GT(c.GetWorldArmies().GetCount(), 0);
    CWorldArmy* pArmy = *c.GetWorldArmies().begin();
    pArmy->m_ReachMap.Clear();
    CRandomScope scope(session.GetStreams());
    const uint32_t nDraws = session.GetStreams().nCount;

    const uint32_t nSteps = (1u << CCampaignTurn::STEP_MIGRATION) | (1u << CCampaignTurn::STEP_INFLUENCE);
    session.PrepareForTurns(nSteps);
    EXPECT_FALSE(session.AreArmiesPrepared());
    EXPECT_FALSE(session.IsEventDatabaseLoaded());
    EXPECT_TRUE(pArmy->m_ReachMap.IsEmpty());

    session.PrepareForTurns(nSteps | (1u << CCampaignTurn::STEP_ROUTES));
    EXPECT_TRUE(session.AreArmiesPrepared());
    EXPECT_FALSE(session.IsEventDatabaseLoaded());
    EXPECT_FALSE(pArmy->m_ReachMap.IsEmpty()) << "the army's reach flooded";
    // Once: a reach cleared since stays cleared.
    pArmy->m_ReachMap.Clear();
    session.PrepareForTurns(~0u);
    EXPECT_TRUE(pArmy->m_ReachMap.IsEmpty());
    EXPECT_TRUE(session.IsEventDatabaseLoaded());
    EXPECT_EQ(session.GetStreams().nCount, nDraws) << "preparing draws nothing";
}

// The events object is made with its front and goes with the campaign; a campaign handed over is the
// caller's, and the session holds none.
TEST(CampaignSession, EventsAndTheHandOver)
{
    CRandomStreams made;
    CCampaignSession session;
    CAnswers answers;
    EXPECT_EQ(session.MakeEvents(answers), nullptr) << "no campaign";
    {
        CRandomScope scope(made);
        session.Take(Build(made));
    }
    CCampaignEvents* pEvents = session.MakeEvents(answers);
    ASSERT_NE(pEvents, nullptr);
    EXPECT_EQ(session.GetEvents(), pEvents);
    std::unique_ptr<CCampaignData> handed(session.Release());
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(session.GetCampaign(), nullptr);
    EXPECT_EQ(session.GetEvents(), nullptr);
    EXPECT_EQ(session.GetRoutes(), nullptr);
    std::string error;
    EXPECT_FALSE(session.SetUpMapData(std::string(), {}, &error));
    EXPECT_FALSE(error.empty());
    session.Clear();
    EXPECT_NE(handed->GetNations().GetCount(), 0) << "the handed campaign lives on";
}

// The runner plays its campaign through its session.
TEST(CampaignSession, TheRunnerHoldsOne)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Generate(12, 3, 5, error)) << error;
    CCampaignSession& session = runner.GetSession();
    EXPECT_EQ(session.GetCampaign(), runner.GetCampaign());
    EXPECT_EQ(&session.GetStreams(), &runner.GetRandomStreams());
    EXPECT_EQ(session.GetEvents(), runner.GetEvents());
    EXPECT_TRUE(runner.GetCampaign()->GetInfluenceMap().IsInitialised());
    runner.SetArmyMovement(true);
    SCampaignTurnReport report;
    ASSERT_TRUE(runner.RunTurn(report, error)) << error;
    EXPECT_TRUE(session.AreArmiesPrepared());
    EXPECT_FALSE(session.IsEventDatabaseLoaded()) << "no events step";
}
