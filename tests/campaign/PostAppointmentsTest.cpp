// The player's moves of persons between posts as model actions: the appointment and what a done one
// leaves behind (the displaced holder in the appointee's old place), the transfer into a city or an army
// (every general in one place, his army id naming it), and refused preconditions changing nothing. Each
// runs on the generated campaign with its kept look-ups in check mode, inside the campaign's random set,
// and the campaign then passes the runner's strict checks and plays on.
#include "support/CampaignCheckMode.h"

#include "base/RandomStreams.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/PostAppointments.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The generated campaign in check mode, one nation with a capital and another city of its own, every
// person of it loyal (no refusal: those are the model's draws, tested with the model).
struct Court
{
    CCampaignRunner runner;
    CCampaignData* c = nullptr;
    CNation* nation = nullptr;
    CCastle* capital = nullptr;
    CCastle* other = nullptr;

    bool Make()
    {
        if (!testdata::GenerateInCheckMode(runner, 12))
            return false;
        runner.SetObserverMode();
        runner.SetStepsPerTurn(3);
        c = runner.GetCampaign();
        for (CNation* n : c->GetNations())
        {
            if (!n || !n->GetCapital())
                continue;
            for (CCastle* city : c->GetCastles())
                if (city && city->GetOwnerNation() == n && city != n->GetCapital() && Officers(*city).size() >= 2)
                {
                    nation = n;
                    capital = n->GetCapital();
                    other = city;
                    break;
                }
            if (nation)
                break;
        }
        if (!nation)
            return false;
        for (CPerson* p : c->GetPersons())
            if (p && p->GetNation() == nation)
            {
                p->m_nLoyalty = 100;
                p->m_nHonour = 100; // above 90: loyal whatever the loyalty
            }
        return true;
    }

    // The city's officers serving in no army.
    static std::vector<CPerson*> Officers(CCastle& city)
    {
        std::vector<CPerson*> out;
        for (CPerson* p : city.GetGeneralList())
            if (p && p->GetJob() == PERSON_JOB_OFFICER && p->m_nWorldArmyId == -1 && p->IsAlive() && p->m_nStatus == 0)
                out.push_back(p);
        return out;
    }

    SPostOutcome Appoint(int32_t move, CPerson* person, CCastle* city = nullptr, int32_t postJob = 0)
    {
        CRandomScope scope(runner.GetRandomStreams());
        SPostAppointment a{move, city, person, postJob, person->GetJob(), person->GetBaseCity()};
        return CAMPAIGN_AppointToPost(*nation, a);
    }

    STransferOutcome Transfer(const STransfer& t)
    {
        CRandomScope scope(runner.GetRandomStreams());
        return CAMPAIGN_TransferPerson(*c, *nation, t);
    }

    // The strict checks now, then a turn, then no kept answer differed from the literal one.
    void ExpectPlaysOn()
    {
        std::string error;
        EXPECT_TRUE(runner.CheckInvariants(error) && runner.CheckStrict(error)) << error;
        SCampaignTurnReport report;
        EXPECT_TRUE(runner.RunTurn(report, error)) << error;
        EXPECT_EQ(c->GetCaches().GetMismatches(), 0) << c->GetCaches().GetFirstMismatch();
    }

    // A prime minister of the capital's officers when the nation has none.
    CPerson* PrimeMinister()
    {
        if (!nation->GetPrimeMinister())
        {
            std::vector<CPerson*> officers = Officers(*capital);
            if (officers.empty())
                return nullptr;
            if (Appoint(POST_MOVE_PRIME_MINISTER, officers[0]).nResult != POST_RESULT_DONE)
                return nullptr;
        }
        return nation->GetPrimeMinister();
    }
};

// Each of the persons is in one place: in one army's list, his army id naming it, and then not among
// his city's generals; or in no army with the id none.
void ExpectEachInOnePlace(CCampaignData& c, const std::vector<CPerson*>& persons)
{
    for (CPerson* p : persons)
    {
        int armies = 0;
        int32_t id = -1;
        for (CWorldArmy* army : c.GetWorldArmies())
            if (army && army->m_Generals.FindById(p->GetId()))
            {
                ++armies;
                id = army->m_nId;
            }
        EXPECT_LE(armies, 1) << p->GetId();
        EXPECT_EQ(p->m_nWorldArmyId, id) << p->GetId();
        CCastle* base = p->GetBaseCity();
        if (armies == 1 && base)
        {
            EXPECT_EQ(base->GetGeneralList().FindById(p->GetId()), nullptr) << p->GetId();
        }
    }
}

TEST(PostAppointments, TheCurrentPrimeMinisterAppointedAgainChangesNothing)
{
    Court t;
    ASSERT_TRUE(t.Make());
    CPerson* pm = t.PrimeMinister();
    ASSERT_NE(pm, nullptr);
    const SPostOutcome r = t.Appoint(POST_MOVE_PRIME_MINISTER, pm);
    EXPECT_EQ(r.nResult, POST_RESULT_UNCHANGED);
    EXPECT_EQ(r.nBits, 0);
    EXPECT_EQ(t.nation->GetPrimeMinister(), pm);
    EXPECT_EQ(pm->GetJob(), PERSON_JOB_PRIME_MINISTER);
}

TEST(PostAppointments, TheDisplacedHolderTakesTheAppointeesOldPlace)
{
    // An officer of city B made prime minister: the old one becomes an officer of B. A governor made
    // prime minister: the old one governs that city. An officer of B made governor of the capital: the
    // old governor becomes an officer of B.
    Court t;
    ASSERT_TRUE(t.Make());
    CPerson* pm = t.PrimeMinister();
    ASSERT_NE(pm, nullptr);

    CPerson* officer = Court::Officers(*t.other)[0];
    SPostOutcome r = t.Appoint(POST_MOVE_PRIME_MINISTER, officer);
    ASSERT_EQ(r.nResult, POST_RESULT_DONE);
    EXPECT_EQ(r.pHolder, pm);
    EXPECT_TRUE(r.bHolderSettled);
    EXPECT_EQ(t.nation->GetPrimeMinister(), officer);
    EXPECT_EQ(officer->GetJob(), PERSON_JOB_PRIME_MINISTER);
    EXPECT_EQ(officer->GetBaseCityId(), t.capital->GetId());
    EXPECT_EQ(pm->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_EQ(pm->GetBaseCityId(), t.other->GetId());
    EXPECT_NE(t.other->GetGeneralList().FindById(pm->GetId()), nullptr);

    // B gets a governor (the former prime minister), who is then made prime minister.
    r = t.Appoint(POST_MOVE_GOVERNOR, pm, t.other);
    ASSERT_EQ(r.nResult, POST_RESULT_DONE);
    EXPECT_EQ(t.other->GetGovernor(), pm);
    r = t.Appoint(POST_MOVE_PRIME_MINISTER, pm);
    ASSERT_EQ(r.nResult, POST_RESULT_DONE);
    EXPECT_EQ(t.nation->GetPrimeMinister(), pm);
    EXPECT_EQ(t.other->GetGovernor(), officer);
    EXPECT_EQ(officer->GetJob(), PERSON_JOB_GOVERNOR);
    EXPECT_EQ(officer->GetBaseCityId(), t.other->GetId());

    // An officer of B governs the capital; its governor (if any) becomes an officer of B.
    CPerson* second = Court::Officers(*t.other)[0];
    CPerson* oldGovernor = t.capital->GetGovernor();
    r = t.Appoint(POST_MOVE_GOVERNOR, second, t.capital);
    ASSERT_EQ(r.nResult, POST_RESULT_DONE);
    EXPECT_EQ(t.capital->GetGovernor(), second);
    if (oldGovernor)
    {
        EXPECT_EQ(oldGovernor->GetJob(), PERSON_JOB_OFFICER);
        EXPECT_EQ(oldGovernor->GetBaseCityId(), t.other->GetId());
    }
    ExpectEachInOnePlace(*t.c, {pm, officer, second});
    t.ExpectPlaysOn();
}

TEST(PostAppointments, AMinisterAndTheBodyguardAreAppointedWithTheirJobs)
{
    Court t;
    ASSERT_TRUE(t.Make());
    const struct
    {
        int32_t move;
        int32_t job;
    } cases[] = {{POST_MOVE_MINISTER, PERSON_JOB_MILITARY_MINISTER},
                 {POST_MOVE_MINISTER, PERSON_JOB_CULTURE_MINISTER},
                 {POST_MOVE_BODYGUARD, PERSON_JOB_BODYGUARD}};
    for (const auto& k : cases)
    {
        std::vector<CPerson*> officers = Court::Officers(*t.other);
        ASSERT_FALSE(officers.empty());
        CPerson* p = officers[0];
        const SPostOutcome r = t.Appoint(k.move, p, nullptr, k.job);
        ASSERT_EQ(r.nResult, POST_RESULT_DONE) << k.job;
        EXPECT_EQ(p->GetJob(), k.job);
        EXPECT_EQ(p->GetBaseCityId(), t.capital->GetId());
    }
    EXPECT_EQ(t.Appoint(POST_MOVE_MINISTER, Court::Officers(*t.capital).front(), nullptr, PERSON_JOB_GOVERNOR).nResult,
              POST_RESULT_INVALID);
    EXPECT_EQ(t.Appoint(POST_MOVE_GOVERNOR, Court::Officers(*t.capital).front(), nullptr).nResult, POST_RESULT_INVALID);
    t.ExpectPlaysOn();
}

TEST(PostTransfer, IntoTheCityAnArmyOrAnothersPlaceKeepsEveryGeneralInOnePlace)
{
    Court t;
    ASSERT_TRUE(t.Make());
    std::vector<CPerson*> officers = Court::Officers(*t.other);
    CPerson* a = officers[0];
    CPerson* b = officers[1];

    // Present already: nothing. Into the city: an officer of it.
    EXPECT_EQ(t.Transfer({t.other, a}).nResult, TRANSFER_ALREADY_THERE);
    ASSERT_EQ(t.Transfer({t.capital, a}).nResult, TRANSFER_DONE);
    EXPECT_EQ(a->GetBaseCityId(), t.capital->GetId());
    EXPECT_NE(t.capital->GetGeneralList().FindById(a->GetId()), nullptr);
    EXPECT_EQ(t.other->GetGeneralList().FindById(a->GetId()), nullptr);

    // Into a selected army that does not exist: nothing moves.
    STransfer none{t.capital, a, nullptr, true, true, -77};
    EXPECT_EQ(t.Transfer(none).nResult, TRANSFER_INVALID);
    EXPECT_EQ(a->m_nWorldArmyId, -1);

    // Into a new army of the capital, as its leader.
    CWorldArmy* army = t.c->NewWorldArmy();
    ASSERT_NE(army, nullptr);
    army->SetHomeCity(t.capital);
    army->SetPosition(t.capital->GetPosition());
    army->m_pPathMap = &t.c->GetLandPathMap();
    t.nation->GetWorldArmies().Add(army, army->m_nId);
    t.capital->m_BasedArmies.push_back(army);
    ASSERT_EQ(t.Transfer({t.capital, a, nullptr, true, true, army->m_nId}).nResult, TRANSFER_DONE);
    EXPECT_EQ(army->GetLeader(), a);
    EXPECT_EQ(a->m_nWorldArmyId, army->m_nId.Get());
    EXPECT_EQ(a->GetJob(), PERSON_JOB_OFFICER);

    // b (an officer of B) takes a's place in the army, as its leader; a takes b's old post: officer of B.
    ASSERT_EQ(t.Transfer({t.capital, b, a}).nResult, TRANSFER_DONE);
    EXPECT_EQ(army->GetLeader(), b);
    EXPECT_EQ(b->m_nWorldArmyId, army->m_nId.Get());
    EXPECT_EQ(army->m_Generals.FindById(a->GetId()), nullptr);
    EXPECT_EQ(a->m_nWorldArmyId, -1);
    EXPECT_EQ(a->GetJob(), PERSON_JOB_OFFICER);
    EXPECT_EQ(a->GetBaseCityId(), t.other->GetId());
    EXPECT_NE(t.other->GetGeneralList().FindById(a->GetId()), nullptr);

    // The ruler is moved nowhere; a replaced person in no army moves nobody.
    CPerson* ruler = t.nation->GetRuler();
    if (ruler)
    {
        EXPECT_EQ(t.Transfer({t.other, ruler}).nResult, TRANSFER_INVALID);
    }
    EXPECT_EQ(t.Transfer({t.capital, Court::Officers(*t.other)[0], a}).nResult, TRANSFER_INVALID);
    ExpectEachInOnePlace(*t.c, {a, b});
    t.ExpectPlaysOn();
}

TEST(PostAppointments, TheConcernsReadTheModelsTestsWithoutDrawing)
{
    Court t;
    ASSERT_TRUE(t.Make());
    CPerson* g = t.other->GetGovernor();
    if (!g)
    {
        ASSERT_EQ(t.Appoint(POST_MOVE_GOVERNOR, Court::Officers(*t.other)[0], t.other).nResult, POST_RESULT_DONE);
        g = t.other->GetGovernor();
    }
    ASSERT_NE(g, nullptr);
    // A provincial governor made an officer resents it (a demotion); loyal, he does not object.
    SPostConcern c = CAMPAIGN_ConcernAboutJob(g, PERSON_JOB_OFFICER, PERSON_JOB_GOVERNOR, t.capital);
    EXPECT_TRUE(c.bDemotion);
    EXPECT_FALSE(c.bObjects);
    EXPECT_TRUE(c.Asks());
    // Disloyal, he objects too (the loyalty test alone: no draw).
    g->m_nLoyalty = 0;
    g->m_nHonour = 0;
    c = CAMPAIGN_ConcernAboutJob(g, PERSON_JOB_OFFICER, PERSON_JOB_GOVERNOR, t.capital);
    EXPECT_TRUE(c.bObjects);
    EXPECT_FALSE(CAMPAIGN_ConcernAboutJob(nullptr, PERSON_JOB_GOVERNOR, PERSON_JOB_PRIME_MINISTER, t.other).Asks());
    EXPECT_EQ(CAMPAIGN_FirstPostOfJob(PERSON_JOB_BODYGUARD | PERSON_JOB_GOVERNOR), PERSON_JOB_GOVERNOR);
    EXPECT_EQ(CAMPAIGN_FirstPostOfJob(PERSON_JOB_OFFICER), 0);
}

} // namespace
