// The memory's monthly snapshot and friendliness rule on persons of a campaign.
#include "people/PersonMemory.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include "LeafRecordTestUtil.h"

#include <gtest/gtest.h>

using V = std::vector<int32_t>;

namespace
{

// A nation, a city that it owns and a governor living there, wired by hand into one campaign. Each
// test builds its own copy, so changes to the governor or the harbour do not leak between tests.
struct SCampaignWithCity
{
    CCampaignData campaign;
    CNation* pNation = nullptr;
    CCastle* pCity = nullptr;
    CPerson* pGovernor = nullptr;

    SCampaignWithCity()
    {
        pNation = campaign.NewNation();
        pCity = new CCastle;
        pCity->SetId(4);
        pCity->SetOwnerNation(pNation);
        campaign.GetCastles().Add(pCity);
        // NewResident reads the ids of pNation and pCity, so both must be set, and the city's id
        // assigned, before this call.
        pGovernor = NewResident(32, 50);
        pCity->SetGovernor(pGovernor);
        pGovernor->m_nPopularity = 300;
        // The ratio divides by achievement plus one, so -1 gives a divisor of zero; popularity 300
        // is high enough for the division to be reached.
        pGovernor->m_nAchievement = -1;
        pGovernor->m_nAmbition = 50;
    }

    // Starts a person with zero skills and -1 for each relation, so that a test can switch on one
    // reason for friendliness at a time. It does not put the person on the city's resident list; a
    // test that needs the staff counted adds them itself.
    CPerson* NewResident(int32_t job, int32_t honour)
    {
        CPerson* p = campaign.NewPerson();
        p->SetNationId(pNation->GetId());
        p->SetBaseCityId(pCity->GetId());
        p->SetBaseCityLink(pCity);
        p->SetJob(job);
        p->m_nHonour = honour;
        p->m_nGrade = 100;
        p->StoreSoldierCount(0);
        p->m_nFatherId = -1;
        p->m_nMotherId = -1;
        p->m_nSpouseId = -1;
        p->m_nFavouredPersonId = -1;
        p->SetLeadership(0);
        p->m_nPoliticalSkill = 0;
        p->SetNavalSkill(0);
        return p;
    }
};

} // namespace

TEST(PersonMemoryInCampaign, GovernorRecordsStrengthAndFriendlyStaff)
{
    SCampaignWithCity w;
    CPerson* honest = w.NewResident(1, 80);
    CPerson* rogue = w.NewResident(1, 10);
    CPerson* child = w.NewResident(1, 0);
    child->m_nFatherId = w.pGovernor->GetId();
    CPerson* noPost = w.NewResident(2, 90);
    honest->m_nGrade = 250;
    honest->StoreSoldierCount(100);
    for (CPerson* p : {honest, rogue, child, noPost})
        w.pCity->GetResidentList().AddTail(p);
    // The expected strength of 150 is this reserve of 50 plus the 100 soldiers of the honest
    // officer; the other residents hold 0.
    w.pCity->GetResources().SetReserveCount(0, 50);

    CPersonMemory& m = w.pGovernor->GetMemory();
    m.RecordMonth(&w.campaign, *w.pGovernor);
    EXPECT_EQ(leaf::Values(m.GetJobHistory()), V{32});
    EXPECT_EQ(leaf::Values(m.GetPopularityRatioHistory()), V{100}); // achievement -1: no division by zero
    EXPECT_EQ(leaf::Values(m.GetBaseCityHistory()), V{4});
    EXPECT_EQ(leaf::Values(m.GetCityStrengthHistory()), V{150});
    EXPECT_EQ(leaf::Values(m.GetFriendlyStaffHistory()), V{2}); // the honest officer and the son

    // A resident who does not govern records no staff figures.
    honest->GetMemory().RecordMonth(&w.campaign, *honest);
    EXPECT_EQ(honest->GetMemory().GetJobHistory().GetCount(), 1);
    EXPECT_TRUE(honest->GetMemory().GetCityStrengthHistory().IsEmpty());
}

TEST(PersonMemoryInCampaign, APersonWithoutNationRecordsNothing)
{
    SCampaignWithCity w;
    CPerson* drifter = w.NewResident(1, 50);
    // The nation id stays valid here; losing the city link alone is enough for the month to be
    // skipped.
    drifter->SetBaseCityLink(nullptr);
    drifter->GetMemory().RecordMonth(&w.campaign, *drifter);
    EXPECT_TRUE(drifter->GetMemory().GetJobHistory().IsEmpty());
    CPerson* other = w.NewResident(1, 50);
    other->SetNationId(99); // no such nation
    other->GetMemory().RecordMonth(&w.campaign, *other);
    EXPECT_TRUE(other->GetMemory().GetJobHistory().IsEmpty());
    w.pGovernor->GetMemory().RecordMonth(nullptr, *w.pGovernor);
    EXPECT_TRUE(w.pGovernor->GetMemory().GetJobHistory().IsEmpty());
}

TEST(PersonMemoryInCampaign, AnAmbitiousPersonLikesAbleOnes)
{
    SCampaignWithCity w;
    CPerson* p = w.pGovernor;
    p->m_nAmbition = 80;
    CPerson* able = w.NewResident(1, 0);
    // With honour 0 and no relation, the political skill is what makes this person liked, and it
    // counts because the ambition is 80.
    able->m_nPoliticalSkill = 70;
    EXPECT_TRUE(CPersonMemory::IsFriendly(*p, *able));
    CPerson* sailor = w.NewResident(1, 0);
    sailor->SetNavalSkill(66);
    w.pCity->m_nHarbour = 0; // an id of 0 does not count as a harbour here
    EXPECT_FALSE(CPersonMemory::IsFriendly(*p, *sailor));
    w.pCity->m_nHarbour = 3;
    EXPECT_TRUE(CPersonMemory::IsFriendly(*p, *sailor));
    CPerson* favoured = w.NewResident(1, 0);
    p->m_nFavouredPersonId = favoured->GetId();
    // Ambition 0 rules out the ability path and the honour is 0, which leaves the favoured id as
    // the reason.
    p->m_nAmbition = 0;
    EXPECT_TRUE(CPersonMemory::IsFriendly(*p, *favoured));
    // A grudge outweighs even the favoured person.
    p->GetMemory().AddGrudge(favoured->GetId());
    EXPECT_FALSE(CPersonMemory::IsFriendly(*p, *favoured));
}
