// An army's soldiers: the validation's one walk of the generals against its checks made one by one,
// the month's deletion of armies without soldiers or a living general against the literal rule, and
// the kept validation and unit count through every change of what they read and over turns in check
// mode.
#include "support/CampaignCheckMode.h"
#include "support/RecordTest.h"
#include "support/WorldArmyFixture.h"

#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/ArmyUpkeep.h"
#include "campaign/ResidentTable.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
using testdata::GenerateInCheckMode;

// The validation's checks one after the other, each with its own walk of the generals.
bool ValidateArmyLiterally(const CWorldArmy* pArmy)
{
    if (!pArmy)
        return false;
    if (pArmy->m_nId < 0 || pArmy->m_nId > CWorldArmyList::MAX_VALID_ID)
        return false;
    if (pArmy->GetUnitCount() == 0)
        return false;
    if (!pArmy->GetLeader())
        return false;
    const CCastle* pHome = pArmy->GetHomeCity();
    for (const CPerson* pGeneral : pArmy->m_Generals)
    {
        if (!pGeneral)
            return false;
        if (pGeneral->GetBaseCityLink() != pHome || !pHome)
            return false;
        const CPersonList& residents = pHome->GetResidentList();
        if (!residents.Contains(pGeneral) && !residents.FindById(pGeneral->GetId()))
            return false;
    }
    return true;
}

// The month's rule: an army goes when its soldiers count 0 or none of its generals lives.
bool GoesLiterally(const CWorldArmy& army)
{
    return army.GetUnitCount() == 0 || army.m_Generals.GetCount(true) == 0;
}

using WorldArmyUnitCount = WorldArmyFixture;

// Random armies of zero to four generals, each drawn from the cases the checks tell apart: soldiers of
// 0, negative, or summing past the int32 range to 0; leader ids of none (-1), a general, a general
// whose id is -1, or no general; generals based at home, elsewhere or nowhere; residents by pointer, by
// a namesake or not at all; no home city; unbound general ids. With and without the resident table,
// the one walk answers what the checks one by one answer.
TEST_F(WorldArmyUnitCount, ValidationsOneWalkIsTheChecksOneByOne)
{
    std::mt19937 draw(4317);
    auto pick = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    CCastle* pHome = MakeCity(8, MakeNation(1));
    CCastle* pOther = MakeCity(9, nullptr);
    std::vector<CPerson*> namesakes;
    for (int i = 0; i < 8; ++i)
        namesakes.push_back(MakeGeneral(2000 + i, 1));
    const int32_t soldiers[] = {0, 1, 5, -5, 800, INT32_MAX, INT32_MAX, 2, -1};
    int nTrue = 0, nFalse = 0;
    for (int round = 0; round < 3000; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        pHome->GetResidentList().Clear();
        CWorldArmy* pArmy = MakeArmy(pick(5) == 0 ? (pick(2) ? -1 : 100001) : 7, 0, pick(12) == 0 ? nullptr : pHome);
        const int nGenerals = pick(5);
        for (int g = 0; g < nGenerals; ++g)
        {
            CPerson* pGeneral = MakeGeneral(pick(10) == 0 ? -1 : 3000 + g, soldiers[pick(9)]);
            const int nBase = pick(10);
            pGeneral->SetBaseCityLink(nBase == 0 ? pOther : (nBase == 1 ? nullptr : pHome));
            const int nResident = pick(10);
            if (nResident == 0)
            {
                namesakes[g]->SetId(pGeneral->GetId());
                pHome->GetResidentList().AddTail(namesakes[g]);
            }
            else if (nResident > 1)
                pHome->GetResidentList().AddTail(pGeneral);
            pArmy->m_Generals.AddTail(pGeneral);
        }
        if (pick(15) == 0)
        {
            // An unbound general id (the ids-only form read and not yet bound): a null general.
            const rt::Bytes ids = rt::ByteBuilder().I32s({1, 1, 77}).Get();
            ASSERT_TRUE(rt::ReadWith(ids, [&](CMyFile& f) { return pArmy->m_Generals.Read(f, true); }));
        }
        const int nLeader = pick(4);
        pArmy->m_nLeaderId = nLeader == 0 ? -1 : (nLeader == 1 ? 12345 : 3000 + pick(std::max(1, nGenerals)));
        if (nLeader == 3 && nGenerals > 0)
            pArmy->m_nLeaderId = pArmy->m_Generals.GetAt(1)->GetId(); // -1 too when that general's is
        const bool bLiteral = ValidateArmyLiterally(pArmy);
        EXPECT_EQ(CWorldArmyList::ValidateArmy(pArmy), bLiteral);
        CResidentTable table;
        EXPECT_EQ(CWorldArmyList::ValidateArmy(pArmy, &table), bLiteral);
        (bLiteral ? nTrue : nFalse)++;
    }
    // Both answers were met often enough to mean something.
    EXPECT_GT(nTrue, 100);
    EXPECT_GT(nFalse, 100);
}

// The month's deletion on a generated campaign whose armies were broken in each way that makes one go
// (a general's soldiers 0, soldiers summing to 0 past the int32 range or with a negative count, every
// general dead) and in ways that do not (a dead general beside a living one, soldiers summing to a
// positive count): the armies left are those the literal rule keeps, for the whole list and for one
// nation's armies.
TEST(WorldArmyUnitCountMonth, DeletionKeepsWhatTheLiteralRuleKeeps)
{
    for (bool bOneNation : {false, true})
    {
        SCOPED_TRACE(bOneNation ? "one nation" : "every army");
        CCampaignRunner runner;
        ASSERT_TRUE(GenerateInCheckMode(runner, 24));
        CCampaignData& c = *runner.GetCampaign();
        // A few turns raise armies enough for every change.
        for (int t = 0; t < 8 && c.GetWorldArmies().GetCount() < 16; ++t)
        {
            SCampaignTurnReport report;
            std::string error;
            ASSERT_TRUE(runner.RunTurn(report, error)) << "turn " << t << ": " << error;
        }
        std::vector<CWorldArmy*> armies;
        for (CWorldArmy* p : c.GetWorldArmies())
            if (p && p->m_Generals.GetCount() >= 1)
                armies.push_back(p);
        ASSERT_GE(armies.size(), 12u);
        const std::vector<std::function<void(CWorldArmy&)>> changes = {
            [](CWorldArmy& a) { a.m_Generals.GetAt(1)->StoreSoldierCount(0); },
            [](CWorldArmy& a) {
                for (CPerson* p : a.m_Generals)
                    p->StoreSoldierCount(0);
                a.m_Generals.GetAt(1)->StoreSoldierCount(INT32_MAX);
                if (a.m_Generals.GetCount() >= 3)
                {
                    a.m_Generals.GetAt(2)->StoreSoldierCount(INT32_MAX);
                    a.m_Generals.GetAt(3)->StoreSoldierCount(2);
                }
            },
            [](CWorldArmy& a) {
                for (CPerson* p : a.m_Generals)
                    p->StoreSoldierCount(0);
                a.m_Generals.GetAt(1)->StoreSoldierCount(-5);
                if (a.m_Generals.GetCount() >= 2)
                    a.m_Generals.GetAt(2)->StoreSoldierCount(5);
            },
            [](CWorldArmy& a) {
                for (CPerson* p : a.m_Generals)
                    p->SetAliveFlag(0);
            },
            [](CWorldArmy& a) { a.m_Generals.GetAt(1)->SetAliveFlag(0); },
            [](CWorldArmy& a) { a.m_Generals.GetAt(1)->StoreSoldierCount(-3); },
        };
        for (size_t i = 0; i < armies.size(); ++i)
            if (i % 2 == 0)
                changes[(i / 2) % changes.size()](*armies[i]);
        const CNation* pNation = bOneNation ? armies[0]->GetNation() : nullptr;
        ASSERT_TRUE(!bOneNation || pNation);
        std::set<int32_t> expected;
        int nGo = 0;
        for (const CWorldArmy* p : c.GetWorldArmies())
            if (p)
            {
                const bool bConsidered = !pNation || p->GetNation() == pNation;
                if (bConsidered && GoesLiterally(*p))
                    ++nGo;
                else
                    expected.insert(p->m_nId);
            }
        EXPECT_GT(nGo, 0);
        CAMPAIGN_DeleteArmiesWithoutSoldiers(c, pNation);
        std::set<int32_t> left;
        for (const CWorldArmy* p : c.GetWorldArmies())
            if (p)
                left.insert(p->m_nId);
        EXPECT_EQ(left, expected);
    }
}

// While a scope is open the kept unit count follows every change of the generals: soldiers set,
// a general added (at the end and at the front), taken out, dead, replaced by another person, the list
// rewritten (cleared and filled again) and copied over; after each change every army's kept count is
// its walk's, found afresh and then kept, with no mismatch noted in check mode.
TEST(WorldArmyUnitCountKept, FollowsEveryChangeOfTheGenerals)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CArmyReachIndex::CScope scope(reach);
    ASSERT_TRUE(reach.IsAnswering());
    auto expectTheWalk = [&c](const std::string& what) {
        for (int pass = 0; pass < 2; ++pass) // found, then kept
            for (const CWorldArmy* pArmy : c.GetWorldArmies())
            {
                if (pArmy)
                {
                    EXPECT_EQ(pArmy->GetKeptUnitCount(), pArmy->GetUnitCount())
                        << what << ", army " << pArmy->m_nId << ", pass " << pass;
                }
            }
    };
    expectTheWalk("at the start");
    CWorldArmy* pArmy = nullptr;
    CPerson* pOutsider = nullptr;
    for (CWorldArmy* p : c.GetWorldArmies())
        if (p && !pArmy && p->m_Generals.GetCount() >= 1)
            pArmy = p;
    ASSERT_NE(pArmy, nullptr);
    for (CPerson* p : c.GetPersons())
        if (p && p->m_nWorldArmyId == -1 && p->IsAlive() && !pArmy->m_Generals.Contains(p))
            pOutsider = p;
    ASSERT_NE(pOutsider, nullptr);
    pOutsider->StoreSoldierCount(321);
    CPerson* pFirst = pArmy->m_Generals.GetAt(1);
    struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a general's soldiers", [&] { pFirst->StoreSoldierCount(pFirst->GetSoldierCount() * 3 + 500); }},
        {"a general's soldiers to 0", [&] { pFirst->StoreSoldierCount(0); }},
        {"a general appended", [&] { pArmy->m_Generals.AddTail(pOutsider); }},
        {"the appended general's soldiers", [&] { pOutsider->StoreSoldierCount(17); }},
        {"a general taken out", [&] { pArmy->m_Generals.Remove(pOutsider); }},
        {"a general at the front", [&] { pArmy->m_Generals.AddHead(pOutsider); }},
        {"a general dies", [&] { pOutsider->SetAliveFlag(0); }},
        {"the list rewritten", [&] {
             CPersonList copy;
             copy.CopyFrom(pArmy->m_Generals);
             pArmy->m_Generals.Clear();
             for (CPerson* p : copy)
                 if (p != pOutsider)
                     pArmy->m_Generals.AddTail(p);
         }},
        {"a general replaced by another of the same count", [&] {
             pOutsider->SetAliveFlag(1);
             pOutsider->StoreSoldierCount(pFirst->GetSoldierCount());
             pArmy->m_Generals.Remove(pFirst);
             pArmy->m_Generals.AddTail(pOutsider);
             pOutsider->StoreSoldierCount(pOutsider->GetSoldierCount() + 9);
         }},
        {"the generals cleared", [&] { pArmy->m_Generals.Clear(); }},
        {"the generals back", [&] {
             pArmy->m_Generals.AddTail(pFirst);
             pArmy->m_Generals.AddTail(pOutsider);
         }},
        {"the person links replaced", [&c] { c.GetRevisions().NotePersonEpoch(); }},
    };
    for (const auto& step : changes)
    {
        step.change();
        expectTheWalk(step.what);
    }
    // Put back as the campaign had it: the outsider is no general.
    pArmy->m_Generals.Remove(pOutsider);
    expectTheWalk("the outsider gone");
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}

// While a scope is open a sound army's validation is kept, and found again after every change of what
// it reads: a general's soldiers (to none and back), his base city, his place among the home city's
// residents (taken out, a namesake standing for him, the namesake renumbered), the leader id, the
// army's id and home city, a general added who lives elsewhere and the generals list rewritten. After
// each change every army's kept answer is the checks' one by one, found and then kept, with no
// mismatch noted in check mode.
TEST(WorldArmyUnitCountKept, ValidationFollowsEveryChangeItReads)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    CArmyReachIndex::CScope scope(reach);
    auto expectTheChecks = [&c](const std::string& what) {
        for (int pass = 0; pass < 2; ++pass) // found, then kept
            for (const CWorldArmy* pArmy : c.GetWorldArmies())
            {
                CResidentTable table;
                EXPECT_EQ(CWorldArmyList::ValidateArmyKept(pArmy, pass == 0 ? &table : nullptr),
                          ValidateArmyLiterally(pArmy))
                    << what << ", army " << pArmy->m_nId << ", pass " << pass;
            }
    };
    expectTheChecks("at the start");
    CWorldArmy* pArmy = nullptr;
    for (CWorldArmy* p : c.GetWorldArmies())
        if (p && !pArmy && ValidateArmyLiterally(p))
            pArmy = p;
    ASSERT_NE(pArmy, nullptr);
    CCastle* pHome = pArmy->GetHomeCity();
    CCastle* pElsewhere = nullptr;
    for (CCastle* p : c.GetCastles())
        if (p && p != pHome)
            pElsewhere = p;
    ASSERT_NE(pElsewhere, nullptr);
    CPerson* pGeneral = pArmy->m_Generals.GetAt(1);
    const int32_t nSoldiers = pGeneral->GetSoldierCount();
    const int32_t nLeaderId = pArmy->m_nLeaderId;
    const int32_t nArmyId = pArmy->m_nId;
    CPerson namesake(true);
    CPerson* pOutsider = nullptr;
    for (CPerson* p : c.GetPersons())
        if (p && p->m_nWorldArmyId == -1 && p->GetBaseCityLink() == pElsewhere)
            pOutsider = p;
    ASSERT_NE(pOutsider, nullptr);
    struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the generals' soldiers to none", [&] {
             for (CPerson* p : pArmy->m_Generals)
                 p->StoreSoldierCount(0);
         }},
        {"the soldiers back", [&] { pGeneral->StoreSoldierCount(nSoldiers == 0 ? 10 : nSoldiers); }},
        {"a general based elsewhere", [&] { pGeneral->SetBaseCityLink(pElsewhere); }},
        {"based at home again", [&] { pGeneral->SetBaseCityLink(pHome); }},
        {"a general no longer a resident", [&] { pHome->GetResidentList().Remove(pGeneral); }},
        {"a namesake resident", [&] {
             namesake.SetId(pGeneral->GetId());
             pHome->GetResidentList().AddTail(&namesake);
         }},
        {"the namesake renumbered", [&] { namesake.SetId(-77); }},
        {"the general a resident again", [&] {
             pHome->GetResidentList().Remove(&namesake);
             pHome->GetResidentList().AddTail(pGeneral);
         }},
        {"the leader id names no general", [&] { pArmy->m_nLeaderId = -5; }},
        {"the leader back", [&] { pArmy->m_nLeaderId = nLeaderId; }},
        {"the army's id out of range", [&] { pArmy->SetId(CWorldArmyList::MAX_VALID_ID + 1); }},
        {"the army's id back", [&] { pArmy->SetId(nArmyId); }},
        {"the home city elsewhere", [&] { pArmy->SetHomeCity(pElsewhere); }},
        {"the home city back", [&] { pArmy->SetHomeCity(pHome); }},
        {"a general from elsewhere added", [&] { pArmy->m_Generals.AddTail(pOutsider); }},
        {"the list rewritten without him", [&] {
             CPersonList copy;
             copy.CopyFrom(pArmy->m_Generals);
             pArmy->m_Generals.Clear();
             for (CPerson* p : copy)
                 if (p != pOutsider)
                     pArmy->m_Generals.AddTail(p);
         }},
    };
    for (const auto& step : changes)
    {
        step.change();
        expectTheChecks(step.what);
    }
    EXPECT_TRUE(CWorldArmyList::ValidateArmyKept(pArmy));
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}

// A generated campaign played over several turns in check mode: every kept answer (the unit counts the
// computer's step asks, the strict checks' kept validations after every army and monthly step among
// them) is its literal one, the strict checks pass, and after each turn every army's validation (one
// walk and kept) and kept count are what the literal walks answer.
TEST(WorldArmyUnitCountKept, TurnsInCheckModeHaveNoMismatch)
{
    CCampaignRunner runner;
    ASSERT_TRUE(GenerateInCheckMode(runner, 24));
    CCampaignData& c = *runner.GetCampaign();
    CArmyReachIndex& reach = c.GetArmyReach();
    for (int t = 0; t < 5; ++t)
    {
        SCampaignTurnReport report;
        std::string error;
        ASSERT_TRUE(runner.RunTurn(report, error)) << "turn " << t << ": " << error;
        CArmyReachIndex::CScope scope(reach);
        for (const CWorldArmy* pArmy : c.GetWorldArmies())
        {
            ASSERT_NE(pArmy, nullptr);
            EXPECT_EQ(CWorldArmyList::ValidateArmy(pArmy), ValidateArmyLiterally(pArmy)) << "army " << pArmy->m_nId;
            EXPECT_EQ(CWorldArmyList::ValidateArmyKept(pArmy), ValidateArmyLiterally(pArmy)) << "army " << pArmy->m_nId;
            EXPECT_EQ(pArmy->GetKeptUnitCount(), pArmy->GetUnitCount()) << "army " << pArmy->m_nId;
        }
    }
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}

} // namespace
