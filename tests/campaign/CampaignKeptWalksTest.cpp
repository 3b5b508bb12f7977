// The campaign's kept walks against the literal ones: the contiguous copy of the person list's entries
// and each city's kept residents (every answer compared with the list, also by the check mode), and the
// month close's test of an army that goes.
#include "support/CampaignRulesFixture.h"

#include "campaign/ArmyReachIndex.h"
#include "campaign/ArmyUpkeep.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using rules::World;

namespace
{

std::vector<CPerson*> ListedPersons(const CPersonList& list)
{
    std::vector<CPerson*> out;
    for (CPerson* p : list)
        out.push_back(p);
    return out;
}

} // namespace

// The copy follows the list through appends (its tail added), rewrites (made again), a null entry and
// a list emptied, in check mode, with the index off, and with and without a scope open.
TEST(CampaignKeptWalks, ThePersonArrayIsTheListThroughChanges)
{
    for (const CCampaignCaches::EMode mode : {CCampaignCaches::MODE_CHECK, CCampaignCaches::MODE_OFF})
    {
        World w;
        CNation* n = w.AddNation(1);
        CCastle* city = w.AddCity(1, n, true);
        CCampaignData& c = *w.c;
        CArmyReachIndex& reach = c.GetArmyReach();
        c.GetCaches().SetMode(mode);
        std::vector<CPerson*> made;
        for (int i = 0; i < 5; ++i)
            made.push_back(w.AddPerson(city, PERSON_JOB_OFFICER, 20 + i));
        std::unique_ptr<CArmyReachIndex::CScope> scope;
        CPersonList saved;
        struct
        {
            const char* what;
            std::function<void()> change;
        } steps[] = {
            {"at the start", [] {}},
            {"asked again unchanged", [] {}},
            {"a person made", [&] { made.push_back(w.AddPerson(city, PERSON_JOB_OFFICER, 30)); }},
            {"a scope opened", [&] { scope = std::make_unique<CArmyReachIndex::CScope>(reach); }},
            {"two appended, one listed twice", [&] {
                 c.GetPersons().AddTail(made[1]);
                 made.push_back(w.AddPerson(city, PERSON_JOB_OFFICER, 31));
             }},
            {"the first taken out", [&] { c.GetPersons().Remove(made[0]); }},
            {"and put at the head", [&] { c.GetPersons().AddHead(made[0]); }},
            {"a re-sort", [&] { c.GetPersons().SortByName(); }},
            {"copied over", [&] {
                 saved = c.GetPersons();
                 c.GetPersons() = saved;
             }},
            {"an appended list", [&] { c.GetPersons().Append(saved); }},
            {"an unbound entry read", [&] {
                 CPersonList ids;
                 ids.AddTail(made[2]);
                 CMyFile file;
                 file.OpenMemoryWrite();
                 ASSERT_TRUE(ids.Write(file, true));
                 const std::vector<uint8_t> bytes = *file.GetMemoryBytes();
                 CMyFile in;
                 in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
                 ASSERT_TRUE(c.GetPersons().Read(in, true));
             }},
            {"the scope closed", [&] { scope.reset(); }},
            {"the list emptied", [&] { c.GetPersons().Clear(false); }},
            {"one appended to the empty list", [&] { c.GetPersons().AddTail(made[3]); }},
        };
        for (const auto& step : steps)
        {
            step.change();
            EXPECT_EQ(c.GetPersonArray(), ListedPersons(c.GetPersons())) << step.what;
        }
        EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
        if (mode == CCampaignCaches::MODE_CHECK)
        {
            EXPECT_GT(c.GetCaches().GetChecks(), 0);
        }
        // The persons are the campaign's: let the list own them again for the clean-up.
        c.GetPersons().Clear(false);
        for (CPerson* p : made)
            c.GetPersons().AddTail(p);
    }
}

// Within a scope each city's residents are kept: every answer is the list's through appends, removals,
// a person listed twice, a null entry and a city past the few residents searched one by one (32).
TEST(CampaignKeptWalks, KeptResidentsAnswerAsTheListsThroughChanges)
{
    World w;
    CNation* n = w.AddNation(1);
    CCastle* a = w.AddCity(1, n, true);
    CCastle* b = w.AddCity(2, n, false);
    CCampaignData& c = *w.c;
    CArmyReachIndex& reach = c.GetArmyReach();
    c.GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
    std::vector<CPerson*> persons;
    for (int i = 0; i < 40; ++i)
        persons.push_back(w.AddPerson(nullptr, PERSON_JOB_OFFICER, 20 + i));
    EXPECT_FALSE(c.IsKeepingResidents()); // outside a scope
    CArmyReachIndex::CScope scope(reach);
    ASSERT_TRUE(c.IsKeepingResidents());
    CPersonList& ra = a->GetResidentList();
    CPersonList& rb = b->GetResidentList();
    struct
    {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"empty lists", [] {}},
        {"three residents of a", [&] {
             for (int i = 0; i < 3; ++i)
                 ra.AddTail(persons[i]);
         }},
        {"a null entry and one listed twice", [&] {
             ra.AddTail(nullptr);
             ra.AddTail(persons[1]);
         }},
        {"b's first at its head", [&] { rb.AddHead(persons[5]); }},
        {"one taken out of a", [&] { ra.Remove(persons[1]); }},
        {"a reaches 32 residents", [&] {
             for (int i = 3; i < 32; ++i)
                 ra.AddTail(persons[i]);
         }},
        {"and 33", [&] { ra.AddTail(persons[32]); }},
        {"and some more", [&] {
             for (int i = 33; i < 40; ++i)
                 ra.AddTail(persons[i]);
         }},
        {"one taken out of the many", [&] { ra.Remove(persons[20]); }},
        {"a emptied", [&] { ra.Clear(false); }},
        {"one again", [&] { ra.AddTail(persons[20]); }},
    };
    for (const auto& step : steps)
    {
        step.change();
        for (CCastle* city : {a, b})
        {
            EXPECT_FALSE(c.IsListedResident(*city, nullptr)) << step.what;
            for (CPerson* p : persons)
                EXPECT_EQ(c.IsListedResident(*city, p), city->GetResidentList().Contains(p))
                    << step.what << ", city " << city->GetId() << ", person " << p->GetId();
        }
    }
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
    ra.Clear(false);
    rb.Clear(false);
}

// An army goes when it has no living general or no soldiers: the month close's test against those two
// counts, for armies without generals, with dead ones only, with a living one among the dead (first or
// last), with soldiers only on the dead, and with null entries.
TEST(CampaignKeptWalks, ArmiesWithoutLivingGeneralsOrSoldiersGo)
{
    World w;
    CNation* n = w.AddNation(1);
    CCastle* city = w.AddCity(1, n, true);
    CCampaignData& c = *w.c;
    auto general = [&](bool bAlive, int32_t nSoldiers) {
        CPerson* p = w.AddPerson(nullptr, PERSON_JOB_OFFICER, 30);
        p->SetAliveFlag(bAlive ? 1 : 0);
        p->StoreSoldierCount(nSoldiers);
        return p;
    };
    struct
    {
        std::vector<std::pair<bool, int32_t>> generals; // alive, soldiers
        bool bNullFirst;
    } cases[] = {
        {{}, false},
        {{{true, 10}}, false},
        {{{true, 0}}, false},
        {{{false, 10}}, false},
        {{{false, 10}, {false, 5}}, false},
        {{{false, 10}, {true, 0}}, false},
        {{{true, 0}, {false, 0}, {false, 7}}, false},
        {{{true, 3}, {false, 0}}, true},
        {{{false, 0}, {false, 0}}, true},
    };
    std::vector<CWorldArmy*> armies;
    std::vector<bool> goes;
    for (const auto& k : cases)
    {
        CWorldArmy* pArmy = c.NewWorldArmy();
        if (k.bNullFirst)
            pArmy->m_Generals.AddTail(nullptr);
        for (const auto& [bAlive, nSoldiers] : k.generals)
            pArmy->m_Generals.AddTail(general(bAlive, nSoldiers));
        armies.push_back(pArmy);
        goes.push_back(pArmy->m_Generals.GetCount(true) == 0 || pArmy->GetUnitCount() == 0);
    }
    CAMPAIGN_DeleteArmiesWithoutSoldiers(c, nullptr);
    for (size_t i = 0; i < armies.size(); ++i)
        EXPECT_EQ(c.GetWorldArmies().Contains(armies[i]), !goes[i]) << "case " << i;
    (void)city;
}
