/*
 * Exercises the campaign object that holds the persons, nations, cities, armies and histories of a
 * game. The tests build small campaigns through its own creating methods, then check how ids are
 * given out, how armies are found by map cell, who frees the listener, and what clearing,
 * validation and a round trip through bytes leave behind. Ownership runs through many of them: the
 * cell map only points at armies that the army list holds, and clearing without deletion hands the
 * objects back to the caller.
 */
#include "campaign/CampaignData.h"

#include "campaign/CampaignEventListener.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "support/RecordTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Counts its events and its own destruction.
class CCountingListener : public CCampaignEventListener
{
public:
    // The counter lives outside the listener because it is read after the listener is gone, so it
    // must outlive it. Null means that nobody counts.
    explicit CCountingListener(int* pDestroyed = nullptr) : m_pDestroyed(pDestroyed) {}
    ~CCountingListener() override
    {
        if (m_pDestroyed)
            ++*m_pDestroyed;
    }
    void OnPersonDied(CPerson*, int32_t) override { ++died; }
    void OnPersonCameOfAge(CPerson*) override {}
    void OnChildBorn(CPerson*) override {}
    // Keeps the pointer only to compare it later; the army it names must not be used through it.
    void OnWorldArmyRemoved(CWorldArmy* pArmy) override { removed.push_back(pArmy); }

    int died = 0;
    std::vector<CWorldArmy*> removed;

private:
    int* m_pDestroyed;
};

// Drops the result of the lookup, so a cell without an entry and a cell with an emptied list both
// give an empty vector. Tests that must tell them apart call GetArmiesAtCell themselves.
std::vector<CWorldArmy*> ArmiesAt(const CCampaignData& c, int32_t cell)
{
    std::vector<CWorldArmy*> out;
    c.GetArmiesAtCell(cell, out);
    return out;
}

} // namespace

TEST(CampaignData, ConstructionClearsAndKeepsTheId)
{
    CCampaignData c(12);
    EXPECT_EQ(c.GetCampaignId(), 12);
    EXPECT_EQ(c.GetDate(), CDate(-200, 0));
    // -1 means none, because 0 is a usable id: the first nation made without an asked id gets 0.
    EXPECT_EQ(c.GetPlayerNationId(), -1);
    EXPECT_EQ(c.GetActiveNationId(), -1);
    EXPECT_EQ(c.GetHighestPersonId(), -1);
    EXPECT_EQ(c.GetHighestNationId(), -1);
    EXPECT_EQ(c.GetPlayerDeadRulerId(), -1);
    EXPECT_FALSE(c.GetPartiesShown());
    EXPECT_FALSE(c.GetOldAgeWarningGiven());
    EXPECT_EQ(c.GetHistories().GetMaxId(), -1); // the first reign record gets id 0
}

TEST(CampaignData, NewPersonNeverReusesAListedId)
{
    struct Case
    {
        std::string name;
        int32_t asked;
        int32_t expected;
    };
    // The listed ids are 3, 41 and 10, so the next free one is 41 + 1 = 42. Id 7 is not in use,
    // but it lies below the largest listed id and is therefore not granted.
    const Case cases[] = {{"NextFree", -1, 42}, {"AskedForAUsedRange", 7, 42}};
    for (const Case& k : cases)
    {
        CCampaignData c;
        for (int32_t id : {3, 41, 10})
        {
            auto* p = new CPerson(true);
            p->SetId(id);
            c.GetPersons().AddTail(p);
        }
        // Persons added straight to the list do not move the counter, so NewPerson has to look at
        // the list as well.
        ASSERT_EQ(c.GetHighestPersonId(), -1);
        CPerson* p = c.NewPerson(k.asked);
        EXPECT_EQ(p->GetId(), k.expected) << k.name;
        EXPECT_EQ(c.GetHighestPersonId(), 42) << k.name;
        EXPECT_EQ(p->GetCampaign(), &c);
        EXPECT_EQ(c.GetPersons().GetCount(), 4);
    }
    // The person list answers 0 as the largest id of an empty list, so the first person gets id 1.
    CCampaignData c;
    EXPECT_EQ(c.NewPerson()->GetId(), 1);
    // An asked id above the largest is granted and raises the counter, so the next person gets 11.
    EXPECT_EQ(c.NewPerson(10)->GetId(), 10);
    EXPECT_EQ(c.NewPerson()->GetId(), 11);
}

TEST(CampaignData, NewNationCounter)
{
    CCampaignData c;
    c.SetHighestNationId(9);
    // Unlike a person's, a nation's asked id is granted even below the counter, and the counter
    // stays at 9. Without an asked id the nation takes 9 + 1 = 10.
    CNation* n = c.NewNation(5);
    EXPECT_EQ(n->GetId(), 5);
    EXPECT_EQ(c.GetHighestNationId(), 9);
    EXPECT_EQ(n->GetCampaign(), &c);
    // The new nation's military plan must point at this campaign's own nation list, not at a copy.
    EXPECT_EQ(n->GetMilitaryPlan().GetCampaignNations(), &c.GetNations());
    EXPECT_EQ(c.NewNation()->GetId(), 10);
    EXPECT_EQ(c.GetHighestNationId(), 10);
    EXPECT_EQ(c.GetNations().GetCount(), 2);
}

TEST(CampaignData, NewWorldArmyTakesTheListsLargestIdPlusOne)
{
    // The largest id of an empty army list is 0: the first army gets id 1.
    CCampaignData c;
    EXPECT_EQ(c.NewWorldArmy()->m_nId, 1);
    EXPECT_EQ(c.NewWorldArmy(20)->m_nId, 20);
    CWorldArmy* a = c.NewWorldArmy();
    EXPECT_EQ(a->m_nId, 21);
    EXPECT_EQ(a->m_pCampaign, &c);
    EXPECT_EQ(c.GetArmyCellCount(), 0); // not placed on the map
}

TEST(CampaignData, ArmyCellsAddGetRemove)
{
    CCampaignData c;
    CWorldArmy* a = c.NewWorldArmy();
    CWorldArmy* b = c.NewWorldArmy();
    c.AddArmyToCell(a, 100);
    c.AddArmyToCell(b, 100);
    // An army can stand in several cells at once, here 100 and 200, so removing it from one leaves
    // the other.
    c.AddArmyToCell(a, 200);
    EXPECT_EQ(ArmiesAt(c, 100), (std::vector<CWorldArmy*>{a, b}));
    std::vector<CWorldArmy*> none;
    EXPECT_FALSE(c.GetArmiesAtCell(300, none));
    CWorldArmyList list;
    EXPECT_TRUE(c.GetArmiesAtCell(100, list));
    EXPECT_EQ(list.GetCount(), 2);

    c.RemoveArmyFromCell(a, 200); // the last army of the cell: the entry goes
    EXPECT_FALSE(c.GetArmiesAtCell(200, none));
    EXPECT_EQ(c.GetArmyCellCount(), 1);

    // A cell without an entry: every cell loses the army, emptied lists stay.
    c.RemoveArmyFromCell(a, 555);
    c.RemoveArmyFromCell(b, 555);
    // True says that the cell has an entry, even if its list is empty. That differs from cell 200
    // above, whose entry went with its last army.
    EXPECT_TRUE(c.GetArmiesAtCell(100, none));
    EXPECT_TRUE(none.empty());
    c.ClearArmyCellMap();
    EXPECT_EQ(c.GetArmyCellCount(), 0);
    EXPECT_EQ(c.GetWorldArmies().GetCount(), 2); // the armies are untouched
}

TEST(CampaignData, ArmyOwnCellIsTheCellUnderItsPosition)
{
    CCampaignData c;
    CWorldArmy* a = c.NewWorldArmy();
    a->SetPosition(CPt2i(31, 16)); // column 2, row 1
    c.AddArmyToCell(a);
    // A row has 576 cells, so row 1, column 2 is cell 1 * 576 + 2 = 578.
    EXPECT_EQ(ArmiesAt(c, 576 + 2), std::vector<CWorldArmy*>{a});
    // No cell is given here either, so the position must still be the one the army was added with
    // for the same entry to be found.
    c.RemoveArmyFromCell(a);
    EXPECT_EQ(c.GetArmyCellCount(), 0);
}

TEST(CampaignData, RotateArmiesAtCell)
{
    struct Case
    {
        std::string name;
        int army; // index into A, B, C; -1 none; 3 an army not in the cell
        bool backwards;
        std::vector<int> expected;
    };
    // The cell starts as A, B, C. Naming C brings it to the front and gives C, A, B, while naming
    // A changes nothing. With no army named, the first goes to the end (B, C, A), or backwards the
    // last comes to the front (C, A, B). An army outside the cell leaves the order alone.
    const Case cases[] = {
        {"WithC", 2, false, {2, 0, 1}},      {"WithA", 0, false, {0, 1, 2}},
        {"NoArmy", -1, false, {1, 2, 0}},    {"NoArmyBackwards", -1, true, {2, 0, 1}},
        {"ArmyNotInCell", 3, false, {0, 1, 2}},
    };
    for (const Case& k : cases)
    {
        CCampaignData c;
        CWorldArmy* armies[4] = {c.NewWorldArmy(), c.NewWorldArmy(), c.NewWorldArmy(), c.NewWorldArmy()};
        for (int i = 0; i < 3; ++i)
            c.AddArmyToCell(armies[i], 7);
        c.RotateArmiesAtCell(7, k.army < 0 ? nullptr : armies[k.army], k.backwards);
        std::vector<CWorldArmy*> expected;
        for (int i : k.expected)
            expected.push_back(armies[i]);
        EXPECT_EQ(ArmiesAt(c, 7), expected) << k.name;
        c.RotateArmiesAtCell(8, armies[0], false); // a cell without an entry is left alone
        // The count stays 1, so rotating cell 8 did not create an entry for it.
        EXPECT_EQ(c.GetArmyCellCount(), 1);
    }
}

TEST(CampaignData, ListenerIsCreatedOnDemandAndOwnedOnesAreFreed)
{
    CCampaignData c;
    CCampaignEventListener* pNull = c.GetListener();
    ASSERT_NE(pNull, nullptr);
    EXPECT_EQ(c.GetListener(), pNull);
    EXPECT_TRUE(c.IsListenerOwned());
    CCountingListener mode; // the world map mode: not owned
    c.SetListener(&mode, false); // frees the do-nothing listener (the leak checker watches)
    EXPECT_EQ(c.GetListener(), &mode);
    EXPECT_FALSE(c.IsListenerOwned());
    // mode is declared after the campaign and is destroyed before it, so it has to be taken out or
    // the campaign would be left with a dangling pointer. The next GetListener makes a new
    // do-nothing listener.
    c.SetListener(nullptr, false);
    EXPECT_NE(c.GetListener(), &mode);

    // Clear(false) frees an owned listener too.
    int destroyed = 0;
    c.SetListener(new CCountingListener(&destroyed), true);
    c.Clear(false);
    EXPECT_EQ(destroyed, 1);
    // The first of these two is freed when the second replaces it, which brings the counter from 1
    // to 2.
    c.SetListener(new CCountingListener(&destroyed), true);
    c.SetListener(new CCountingListener(&destroyed), true);
    EXPECT_EQ(destroyed, 2);
    // The last counting listener has to go here, since the counter is destroyed before the
    // campaign.
    c.Clear(true);
    EXPECT_EQ(destroyed, 3);
}

TEST(CampaignData, ClearWithoutDeletionKeepsTheObjects)
{
    CCampaignData c;
    c.SetPlayerNationId(3);
    c.GetDate() = CDate(210, 4);
    c.GetText1().Assign("text");
    c.GetHintQueue().PushBack(5);
    c.SetPartiesShown(true);
    CPerson* p = c.NewPerson();
    CNation* n = c.NewNation();
    auto* city = new CCastle;
    c.GetCastles().Add(city);
    CWorldArmy* a = c.NewWorldArmy();
    c.AddArmyToCell(a, 3);
    auto* h = new CHistory;
    c.GetHistories().Add(h);
    c.GetChangedPersons().AddTail(p);
    // From here on the campaign no longer holds these objects, so the test has to delete each of
    // them.
    c.Clear(false);
    EXPECT_EQ(c.GetPersons().GetCount(), 0);
    EXPECT_EQ(c.GetNations().GetCount(), 0);
    EXPECT_EQ(c.GetCastles().GetCount(), 0);
    EXPECT_EQ(c.GetWorldArmies().GetCount(), 0);
    EXPECT_EQ(c.GetHistories().GetCount(), 0);
    EXPECT_EQ(c.GetArmyCellCount(), 0);
    EXPECT_EQ(c.GetPlayerNationId(), -1);
    EXPECT_EQ(c.GetDate(), CDate(-200, 0));
    EXPECT_TRUE(c.GetText1().IsEmpty());
    EXPECT_EQ(c.GetHintQueue().GetCount(), 1); // left as it is
    EXPECT_TRUE(c.GetPartiesShown());
    EXPECT_EQ(c.GetChangedPersons().GetCount(), 1);
    // Still alive: the test deletes them.
    EXPECT_EQ(p->GetCampaign(), &c);
    EXPECT_EQ(n->GetId(), 0);
    // This list still points at p after Clear, so it is emptied, without deleting, before p is
    // deleted.
    c.GetChangedPersons().Clear(false);
    delete p;
    delete n;
    delete city;
    delete a;
    delete h;
}

TEST(CampaignData, DeleteWorldArmyTakesItOutEverywhere)
{
    CCampaignData c;
    CCountingListener listener;
    c.SetListener(&listener, false);
    CNation* n = c.NewNation();
    auto* city = new CCastle;
    city->SetId(4);
    c.GetCastles().Add(city);
    CWorldArmy* a = c.NewWorldArmy();
    CWorldArmy* b = c.NewWorldArmy();
    a->SetPosition(CPt2i(20, 20));
    c.AddArmyToCell(a);
    // Puts b in the cell where a stands, column 1 of row 1, so that the entry survives the removal
    // of a and must still list b.
    c.AddArmyToCell(b, CCampaignData::GRID_COLUMNS + 1);
    a->SetHomeCity(city);
    city->m_BasedArmies.push_back(a);
    // The army is now known to the campaign's list, the cell map, its home city and the nation. A
    // link left in any of them would dangle after the deletion.
    n->GetWorldArmies().Add(a, a->m_nId);
    c.DeleteWorldArmy(a);
    // Only the pointer value is compared, because a must not be followed after DeleteWorldArmy.
    EXPECT_EQ(listener.removed, std::vector<CWorldArmy*>{a});
    EXPECT_EQ(c.GetWorldArmies().GetCount(), 1);
    EXPECT_TRUE(city->m_BasedArmies.empty());
    EXPECT_TRUE(n->GetWorldArmies().IsEmpty());
    EXPECT_EQ(ArmiesAt(c, CCampaignData::GRID_COLUMNS + 1), std::vector<CWorldArmy*>{b});
    // The listener is destroyed before the campaign, so it is taken out first.
    c.SetListener(nullptr, false);
}

// Validation puts a person missing from his base city's residents there once, even when the person
// list names him twice, and leaves listed residents as they are.
TEST(CampaignData, ValidateListsAMissingResidentOnce)
{
    CCampaignData c;
    auto* pCity = new CCastle;
    c.GetCastles().Add(pCity);
    CPerson* pListed = c.NewPerson();
    CPerson* pMissing = c.NewPerson();
    // Has no base city, so validation must pass over this person and add nothing.
    CPerson* pWithoutCity = c.NewPerson();
    for (CPerson* p : {pListed, pMissing, pWithoutCity})
        p->SetJob(PERSON_JOB_OFFICER);
    pListed->SetBaseCityLink(pCity);
    pMissing->SetBaseCityLink(pCity);
    pCity->GetResidentList().AddTail(pListed);
    c.GetPersons().AddTail(pMissing); // listed twice
    c.Validate();
    std::vector<const CPerson*> residents(pCity->GetResidentList().begin(), pCity->GetResidentList().end());
    // The resident already listed keeps the first place and the other is added behind, once.
    EXPECT_EQ(residents, (std::vector<const CPerson*>{pListed, pMissing}));
}

TEST(CampaignData, OwnFieldsRoundTripAndFailCleanly)
{
    CCampaignData c(7);
    c.SetPlayerNationId(2);
    c.SetActiveNationId(3);
    c.GetDate() = CDate(-150, 6);
    c.GetText1().Assign("first");
    c.GetNationNameSet(9).m_astrText[3].Assign("Last");
    c.GetFreedColours().Set(4, 1200);
    c.SetHighestPersonId(40);
    c.SetHighestNationId(5);
    c.SetPlayerDeadRulerId(8);
    c.SetPartiesShown(true);
    c.SetOldAgeWarningGiven(true);
    // Reading fills an empty hint queue, so it needs an entry for the bytes to match after the
    // round trip.
    c.GetHintQueue().PushBack(3);
    auto* h = new CHistory;
    h->m_nId = 0;
    c.GetHistories().Add(h);
    const rt::Bytes bytes = rt::WriteToBytes(c);
    CCampaignData back;
    ASSERT_TRUE(rt::ReadFromBytes(back, bytes));
    EXPECT_EQ(back.GetCampaignId(), 7);
    EXPECT_EQ(back.GetDate(), CDate(-150, 6));
    EXPECT_EQ(back.GetHighestPersonId(), 40);
    EXPECT_TRUE(back.GetOldAgeWarningGiven());
    EXPECT_EQ(back.GetHistories().GetCount(), 1);
    // Writing again and comparing the bytes also covers the fields that are not checked one by one
    // above.
    EXPECT_EQ(rt::WriteToBytes(back), bytes);
    rt::ExpectEveryTruncationFails<CCampaignData>(bytes);
    rt::Bytes unknown = bytes;
    // The record opens with its version, lowest byte first, so changing one byte is enough to make
    // it unknown.
    unknown[0] = 119;
    EXPECT_FALSE(rt::ReadFromBytes(back, unknown));
    // back still held one history from the good read, so 0 shows that the failed read cleared it.
    EXPECT_EQ(back.GetHistories().GetCount(), 0);
}
