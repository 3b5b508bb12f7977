// New ids for world armies and persons: the largest id + 1 inside the world map's id plan, the lowest
// free id past it, a refusal only when the plan is full; and the campaign's makers that are refused
// make nothing.
#include "support/CampaignRulesFixture.h"
#include "campaign/CampaignStart.h"
#include "campaign/CampaignCaches.h"
#include "campaign/IdAllocator.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

using rules::World;

namespace
{

int32_t IdOf(int32_t nId)
{
    return nId;
}

} // namespace

// The rule on a plan of five ids (1 .. 5), a list given by its ids.
TEST(IdAllocator, NextInsideThePlanElseTheLowestFreeElseRefused)
{
    struct SCase
    {
        const char* what;
        std::vector<int32_t> held;
        int32_t nLargest;
        ENewId eResult;
        int32_t nId;
    };
    const SCase cases[] = {
        {"empty list", {}, 0, ENewId::NEXT, 1},
        {"gaps below the largest are left alone", {1, 3}, 3, ENewId::NEXT, 4},
        {"the largest just below the bound", {1, 2, 4}, 4, ENewId::NEXT, 5},
        {"the largest at the bound: the lowest gap", {1, 3, 5}, 5, ENewId::LOWEST_FREE, 2},
        {"the largest at the bound, the first id free", {2, 3, 4, 5}, 5, ENewId::LOWEST_FREE, 1},
        {"a counter past the bound", {1, 2}, 9, ENewId::LOWEST_FREE, 3},
        {"ids outside the plan hold nothing of it", {0, 1, 2, 3, 4, 6, 70}, 70, ENewId::LOWEST_FREE, 5},
        {"the largest possible id does not wrap", {1}, INT32_MAX, ENewId::LOWEST_FREE, 2},
        {"a largest id below the first", {1, 2}, -7, ENewId::LOWEST_FREE, 3},
        {"every id held", {5, 4, 3, 2, 1}, 5, ENewId::REFUSED, -1},
        {"every id held, some twice", {1, 2, 2, 3, 4, 5, 5}, 9, ENewId::REFUSED, -1},
    };
    const CIdAllocator ids("thing", SIdRange{1, 5});
    for (const SCase& c : cases)
    {
        const SNewId id = ids.Take(c.nLargest, c.held, IdOf, 0);
        EXPECT_EQ(id.eResult, c.eResult) << c.what;
        EXPECT_EQ(id.nId, c.nId) << c.what;
        EXPECT_EQ(id.IsRefused(), c.eResult == ENewId::REFUSED) << c.what;
    }
}

// The list is walked only once the plan's end is reached (the largest id comes from what the list
// keeps, so a new id inside the plan costs no walk).
TEST(IdAllocator, TheListIsWalkedOnlyPastThePlan)
{
    const CIdAllocator ids("thing", SIdRange{1, 5});
    int nWalked = 0;
    const std::vector<int32_t> held{1, 2, 3};
    auto counting = [&nWalked](int32_t nId) {
        ++nWalked;
        return nId;
    };
    EXPECT_EQ(ids.Take(3, held, counting, 0).nId, 4);
    EXPECT_EQ(nWalked, 0);
    EXPECT_EQ(ids.Take(5, held, counting, 0).nId, 4);
    EXPECT_EQ(nWalked, 3);
}

// The model's bounds are the world map's: the map keys army ids 0 .. 10,000 and person ids
// 0 .. 50,000 (held equal to the map's plan by its own test).
TEST(IdAllocator, TheCampaignsPlansAreTheMapsBounds)
{
    EXPECT_EQ(CIdAllocator::WORLD_ARMY_IDS.nFirst, 1);
    EXPECT_EQ(CIdAllocator::WORLD_ARMY_IDS.nMax, 10000);
    EXPECT_EQ(CIdAllocator::PERSON_IDS.nFirst, 1);
    EXPECT_EQ(CIdAllocator::PERSON_IDS.nMax, 50000);
    World w;
    EXPECT_EQ(w.c->GetWorldArmyIds().GetCount(), 10000u);
    EXPECT_EQ(w.c->GetPersonIds().GetCount(), 50000u);
}

// World armies through the campaign: the list's largest id + 1, and past the plan's end the lowest
// free id; a given id is taken as given.
TEST(CampaignIds, WorldArmiesTakeTheNextIdThenTheLowestFree)
{
    World w;
    CCampaignData& c = *w.c;
    EXPECT_EQ(c.NewWorldArmy()->m_nId, 1);
    EXPECT_EQ(c.NewWorldArmy(7)->m_nId, 7);
    EXPECT_EQ(c.NewWorldArmy()->m_nId, 8); // the gap 2 .. 6 is left while the plan has room
    EXPECT_EQ(c.NewWorldArmy(CIdAllocator::MAX_WORLD_ARMY_ID)->m_nId, 10000);
    const SNewId next = c.TakeWorldArmyId();
    EXPECT_EQ(next.eResult, ENewId::LOWEST_FREE);
    EXPECT_EQ(next.nId, 2);
    EXPECT_EQ(c.NewWorldArmy()->m_nId, 2);
    EXPECT_EQ(c.NewWorldArmy()->m_nId, 3);
    EXPECT_EQ(c.TakeWorldArmyId(42).eResult, ENewId::GIVEN);
    EXPECT_EQ(c.GetWorldArmies().GetCount(), 6);
}

// Persons through the campaign: the counter + 1 (the list's largest + 1 when the counter is behind),
// and past the plan's end the lowest id no listed person holds; the counter never goes back.
TEST(CampaignIds, PersonsTakeTheNextIdThenTheLowestFree)
{
    World w;
    CCampaignData& c = *w.c;
    EXPECT_EQ(c.NewPerson()->GetId(), 1); // an empty list's largest id is 0
    EXPECT_EQ(c.NewPerson()->GetId(), 2);
    c.SetHighestPersonId(10);
    EXPECT_EQ(c.NewPerson()->GetId(), 11); // ids 3 .. 10 were handed out before (and are gone)
    EXPECT_EQ(c.NewPerson(20)->GetId(), 20);
    c.SetHighestPersonId(15); // behind the list: the list's largest + 1, whatever is asked
    EXPECT_EQ(c.NewPerson(3)->GetId(), 21);

    c.SetHighestPersonId(CIdAllocator::MAX_PERSON_ID);
    const SNewId spent = c.TakePersonId();
    EXPECT_EQ(spent.eResult, ENewId::LOWEST_FREE);
    EXPECT_EQ(spent.nId, 3);
    EXPECT_EQ(c.NewPerson()->GetId(), 3); // a spent id no person holds is free again
    EXPECT_EQ(c.NewPerson()->GetId(), 4);
    EXPECT_EQ(c.GetHighestPersonId(), CIdAllocator::MAX_PERSON_ID);
}

// A full plan refuses: nothing is made, the counter stays, and the log says why.
TEST(CampaignIds, AFullPlanRefusesAndMakesNothing)
{
    World w;
    CCampaignData& c = *w.c;
    c.GetWorldArmyIds().SetRange({1, 2});
    c.GetPersonIds().SetRange({1, 2});
    ASSERT_NE(c.NewWorldArmy(), nullptr);
    ASSERT_NE(c.NewWorldArmy(), nullptr);
    ASSERT_NE(c.NewPerson(), nullptr);
    ASSERT_NE(c.NewPerson(), nullptr);

    EXPECT_TRUE(c.TakeWorldArmyId().IsRefused());
    EXPECT_EQ(c.NewWorldArmy(), nullptr);
    EXPECT_EQ(c.GetWorldArmies().GetCount(), 2);
    const SNewId person = c.TakePersonId();
    EXPECT_EQ(person.eResult, ENewId::REFUSED);
    EXPECT_EQ(person.nId, -1);
    EXPECT_EQ(c.NewPerson(), nullptr);
    EXPECT_EQ(c.GetPersons().GetCount(), 2);
    EXPECT_EQ(c.GetHighestPersonId(), 2);

    // One id freed is taken again.
    c.GetPersons().Remove(c.GetPersons().FindById(1), true);
    CPerson* again = c.NewPerson();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetId(), 1);
}

// The campaign's makers of persons, refused an id, make nobody, draw nothing and leave their city and
// family as they were.
TEST(CampaignIds, RefusedMakersOfPersonsMakeNobody)
{
    World w;
    CNation* n = w.AddNation(1);
    CCastle* capital = w.AddCity(1, n, true);
    CPerson* ruler = w.AddRuler(n, capital, 50);
    CPerson* spouse = w.AddPerson(capital, PERSON_JOB_DEPENDANT, 45, false);
    World::Marry(ruler, spouse);
    CNation* other = w.AddNation(2);
    CPerson* single = w.AddRuler(other, w.AddCity(2, other, true), 40);
    CCampaignData& c = *w.c;
    c.GetPersonIds().SetRange({1, c.GetHighestPersonId()});
    const int nPersons = c.GetPersons().GetCount();
    const int nResidents = capital->GetResidentList().GetCount();
    const int nGenerals = capital->GetGeneralList().GetCount();
    const int32_t nCounter = c.GetHighestPersonId();
    const int nDraws = WLIB_GetRandomCount();

    EXPECT_EQ(capital->CreatePerson(-1, PERSON_JOB_OFFICER, 0.0), nullptr);
    EXPECT_EQ(capital->RecruitGeneral(), nullptr);
    EXPECT_EQ(ruler->CreateChild(3), nullptr);
    EXPECT_EQ(CAMPAIGN_CreateRulerChild(ruler, spouse, &c), nullptr);
    EXPECT_EQ(CAMPAIGN_CreateRulerSpouse(single, &c), nullptr);

    EXPECT_EQ(c.GetPersons().GetCount(), nPersons);
    EXPECT_EQ(capital->GetResidentList().GetCount(), nResidents);
    EXPECT_EQ(capital->GetGeneralList().GetCount(), nGenerals);
    EXPECT_EQ(c.GetHighestPersonId(), nCounter);
    EXPECT_EQ(single->m_nSpouseId, -1);
    EXPECT_EQ(WLIB_GetRandomCount(), nDraws);
}

// A new person's id from the kept bound of the listed ids (the kept look-ups on, checked) is the one
// the literal rule gives (the look-ups off) through every change the bound must follow: persons made
// and made with ids past the counter, the holder of the largest id and others taken out, a listed
// person renumbered, a person of no campaign listed, the counter moved back and forth, the list
// re-sorted and cleared.
TEST(CampaignIds, PersonIdsFromTheKeptBoundAreTheLiteralRulesThroughEveryChange)
{
    World kept, literal;
    kept.c->GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
    literal.c->GetCaches().SetMode(CCampaignCaches::MODE_OFF);
    std::mt19937 draw(17);
    for (int step = 0; step < 3000; ++step)
    {
        const uint32_t nKind = draw() % 16;
        const int32_t nArg = static_cast<int32_t>(draw() % 400);
        const uint32_t nPick = draw();
        std::vector<int32_t> ids[2];
        int side = 0;
        for (World* w : {&kept, &literal})
        {
            CCampaignData& c = *w->c;
            CPersonList& persons = c.GetPersons();
            const int nCount = persons.GetCount();
            CPerson* pListed = nCount ? persons.GetAt(1 + static_cast<int>(nPick % nCount)) : nullptr;
            CPerson* pLargest = nullptr;
            for (CPerson* p : persons)
                if (!pLargest || p->GetId() > pLargest->GetId())
                    pLargest = p;
            if (nKind < 6 || nCount < 3)
                c.NewPerson(-1);
            else if (nKind == 6)
                c.NewPerson(nArg); // past the counter or not
            else if (nKind == 7 || nKind == 8)
                persons.Remove(pLargest, true);
            else if (nKind == 9 || nKind == 10)
                persons.Remove(pListed, true);
            else if (nKind == 11)
                pListed->SetId(nArg);
            else if (nKind == 12)
                c.SetHighestPersonId(nArg);
            else if (nKind == 13 && nPick % 8 == 0)
            {
                auto* pUnlinked = new CPerson; // the campaign's list deletes him
                pUnlinked->SetId(nArg);
                persons.AddTail(pUnlinked);
                if (nPick % 16 == 0)
                    persons.Remove(pUnlinked, true);
            }
            else if (nKind == 14 && nPick % 4 == 0)
                persons.SortByAssignment();
            else if (nPick % 64 == 0)
                persons.Clear(true);
            for (const CPerson* p : persons)
                ids[side].push_back(p->GetId());
            ids[side].push_back(c.GetHighestPersonId());
            ++side;
        }
        ASSERT_EQ(ids[0], ids[1]) << "step " << step << ", change " << nKind;
    }
    EXPECT_EQ(kept.c->GetCaches().GetMismatches(), 0) << kept.c->GetCaches().GetFirstMismatch();
    EXPECT_GT(kept.c->GetCaches().GetChecks(), 1000);
}
