// The player's answer to a visitor as a model function, run without a screen: the alchemist's price and
// his two outcomes for the ruler by the draws, the guest received at court, and the coin toss of a
// visitor sent away.
#include "support/CampaignRulesFixture.h"

#include "base/RandStream.h"
#include "base/wlib_math.h"
#include "campaign/CastleResource.h"
#include "campaign/VisitorAnswers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The draws of stream 0 that follow the seed, as WLIB_RandomInt makes them (lo .. hi pairs in order).
std::vector<int> Draws(uint32_t seed, const std::vector<std::pair<int, int>>& ranges)
{
    WLIB_SeedRandom(0, seed);
    CRandStream s(WLIB_GetRandomState(0));
    std::vector<int> out;
    for (const auto& [lo, hi] : ranges)
        out.push_back(lo + static_cast<int>(static_cast<int64_t>(s.Next()) * (hi - lo + 1) / 32768));
    return out;
}

// The player's nation 1 with its capital (2,500 gold) and a ruler of 19; a visitor at the capital.
struct Court : rules::World
{
    CNation* player = nullptr;
    CCastle* capital = nullptr;
    CPerson* ruler = nullptr;
    CPerson* visitor = nullptr;

    explicit Court(int32_t nKind, int32_t nRulerAge = 19)
    {
        player = AddNation(1);
        capital = AddCity(1, player, true);
        c->SetPlayerNationId(1);
        capital->GetResources().m_nTreasury = 2500;
        ruler = AddRuler(player, capital, nRulerAge);
        visitor = AddPerson(capital, PERSON_JOB_NONE, 40);
        visitor->m_nPhilosophyFlag = nKind;
    }
    bool Exists(int32_t nId) const { return c->GetPersons().FindById(nId) != nullptr; }
};

} // namespace

// The capital pays 1,999 (2,500 -> 501). A first draw of 1..100 above 20 makes the ruler younger by a
// second draw of 5..10 years, never below 15; otherwise he dies. The alchemist leaves either way. Seed 1
// makes a ruler of 19 four years younger (born 4 years later); seed 13 kills him.
TEST(VisitorAnswers, TheAlchemistIsPaidAndTheRulerIsRebornOrDiesByTheDraws)
{
    int nYounger = 0;
    int nDied = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed)
    {
        SCOPED_TRACE(seed);
        Court w(VISITOR_KIND_ALCHEMIST);
        const int32_t nBorn = w.ruler->m_nBirthYear;
        const int32_t nRuler = w.ruler->GetId();
        const int32_t nAlchemist = w.visitor->GetId();
        const std::vector<int> d = Draws(seed, {{1, 100}, {5, 10}});
        WLIB_SeedRandom(0, seed);
        const SVisitorAnswer answer = CAMPAIGN_AnswerVisitor(*w.c, nAlchemist, true);
        EXPECT_EQ(w.capital->GetResources().m_nTreasury, 501);
        EXPECT_FALSE(w.Exists(nAlchemist));
        if (d[0] > 20)
        {
            ++nYounger;
            EXPECT_EQ(answer.nResult, VISITOR_ALCHEMIST_RULER_YOUNGER);
            EXPECT_EQ(answer.nYears, 4); // 19 - 15: every draw of 5..10 would go below 15
            EXPECT_EQ(w.ruler->m_nBirthYear, nBorn + 4);
            EXPECT_TRUE(w.ruler->IsAlive());
            EXPECT_EQ(WLIB_GetRandomCount(), 2);
        }
        else
        {
            ++nDied;
            EXPECT_EQ(answer.nResult, VISITOR_ALCHEMIST_RULER_DIED);
            EXPECT_EQ(w.c->GetPlayerDeadRulerId(), nRuler);
            EXPECT_FALSE(w.ruler->IsAlive());
            EXPECT_EQ(w.ruler->m_nBirthYear, nBorn); // the succession draws after the one draw here
        }
        if (seed == 1)
        {
            EXPECT_EQ(answer.nResult, VISITOR_ALCHEMIST_RULER_YOUNGER);
        }
        if (seed == 13)
        {
            EXPECT_EQ(answer.nResult, VISITOR_ALCHEMIST_RULER_DIED);
        }
    }
    EXPECT_GT(nYounger, 0);
    EXPECT_GT(nDied, 0);
}

// An older ruler is made younger by the whole second draw.
TEST(VisitorAnswers, AnOlderRulerIsYoungerByTheWholeDraw)
{
    Court w(VISITOR_KIND_ALCHEMIST, 60);
    const int32_t nBorn = w.ruler->m_nBirthYear;
    const std::vector<int> d = Draws(1, {{1, 100}, {5, 10}});
    ASSERT_GT(d[0], 20);
    WLIB_SeedRandom(0, 1);
    const SVisitorAnswer answer = CAMPAIGN_AnswerVisitor(*w.c, w.visitor->GetId(), true);
    EXPECT_EQ(answer.nResult, VISITOR_ALCHEMIST_RULER_YOUNGER);
    EXPECT_EQ(answer.nYears, d[1]);
    EXPECT_EQ(w.ruler->m_nBirthYear, nBorn + d[1]);
}

// A capital that can no longer pay (its gold spent since the alchemist was presented) pays nothing and
// draws nothing: the alchemist stays.
TEST(VisitorAnswers, AnAlchemistWhoCannotBePaidChangesNothing)
{
    Court w(VISITOR_KIND_ALCHEMIST);
    w.capital->GetResources().m_nTreasury = VISITOR_ALCHEMIST_PRICE - 1;
    const int32_t nBorn = w.ruler->m_nBirthYear;
    WLIB_SeedRandom(0, 1);
    EXPECT_EQ(CAMPAIGN_AnswerVisitor(*w.c, w.visitor->GetId(), true).nResult, VISITOR_ALCHEMIST_UNPAID);
    EXPECT_EQ(w.capital->GetResources().m_nTreasury, VISITOR_ALCHEMIST_PRICE - 1);
    EXPECT_EQ(w.ruler->m_nBirthYear, nBorn);
    EXPECT_TRUE(w.visitor->IsAlive());
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
}

// Any other visitor received becomes a guest of the royal family, without a draw; gold stays.
TEST(VisitorAnswers, AnotherVisitorReceivedBecomesAGuest)
{
    for (const int32_t nKind : {1, 2, 1024, 2048})
    {
        SCOPED_TRACE(nKind);
        Court w(nKind);
        WLIB_SeedRandom(0, 1);
        EXPECT_EQ(CAMPAIGN_AnswerVisitor(*w.c, w.visitor->GetId(), true).nResult, VISITOR_RECEIVED_AS_GUEST);
        EXPECT_EQ(w.visitor->GetJob(), PERSON_JOB_ROYAL_FAMILY);
        EXPECT_TRUE(w.visitor->IsAlive());
        EXPECT_EQ(w.capital->GetResources().m_nTreasury, 2500);
        EXPECT_EQ(WLIB_GetRandomCount(), 0);
    }
}

// A visitor sent away: one coin toss; on 1 he leaves the campaign furious, on 0 he stays as he was. An
// alchemist sent away costs nothing.
TEST(VisitorAnswers, AVisitorSentAwayLeavesFuriousOnACoinToss)
{
    int nFurious = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE(seed);
        Court w(VISITOR_KIND_ALCHEMIST);
        const int32_t nId = w.visitor->GetId();
        const int32_t nJob = w.visitor->GetJob();
        const bool bFurious = Draws(seed, {{0, 1}})[0] == 1;
        WLIB_SeedRandom(0, seed);
        EXPECT_EQ(CAMPAIGN_AnswerVisitor(*w.c, nId, false).nResult,
                  bFurious ? VISITOR_TURNED_AWAY_FURIOUS : VISITOR_TURNED_AWAY);
        EXPECT_EQ(WLIB_GetRandomCount(), 1);
        EXPECT_EQ(w.Exists(nId), !bFurious);
        if (!bFurious)
        {
            EXPECT_EQ(w.visitor->GetJob(), nJob);
        }
        EXPECT_EQ(w.capital->GetResources().m_nTreasury, 2500);
        nFurious += bFurious;
    }
    EXPECT_GT(nFurious, 0);
    EXPECT_LT(nFurious, 8);
}

// A visitor who is not there is skipped without a draw.
TEST(VisitorAnswers, AMissingVisitorIsSkipped)
{
    Court w(1);
    WLIB_SeedRandom(0, 1);
    EXPECT_EQ(CAMPAIGN_AnswerVisitor(*w.c, 999, true).nResult, VISITOR_NO_VISITOR);
    EXPECT_EQ(CAMPAIGN_AnswerVisitor(*w.c, -1, false).nResult, VISITOR_NO_VISITOR);
    EXPECT_EQ(WLIB_GetRandomCount(), 0);
}
