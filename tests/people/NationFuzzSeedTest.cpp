// The seeds of the fuzz target fuzz/nation_fuzz.cpp are the writers' own output, with the target's
// selector byte in front. This test rebuilds every seed and compares it with the committed file; run
// it with VELLGARD_WRITE_FUZZ_SEEDS=1 to (re)write the files after a format change.
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/NationMilitaryPlan.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A nation with something in most of its nested records.
void FillNation(CNation& n, int32_t id)
{
    n.SetId(id);
    n.m_strName.Assign(id == 1 ? "Roma" : "Carthago");
    n.m_nColour = id;
    n.m_nPreferredColour = id + 2;
    n.m_nCapitalId = 10 * id;
    n.m_nFlagNumber = id;
    n.m_dNationalTaxRate = 0.2;
    n.GetWars().Insert(3 - id);
    n.GetTradeTreaties().Insert(5);
    n.m_Friendliness.Set(static_cast<uint32_t>(3 - id), 20);
    n.m_MilitaryTreatyDates[5] = CDate(-210, 2);
    n.GetBrokenTradeTreaties().Insert(6);
    n.GetWorldArmies().AddPending(40 + id);
    n.GetMilitaryPlan().SetTargetId(3 - id);
    n.GetMilitaryPlan().SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, 1500 * id);
    n.GetMilitaryPlan().GetEnemyArmies().AddPending(43 - id);
    n.GetChronicle().RecordPopulation(20000);
    n.m_AdvisedSituations.PushBack(0x24);
    n.m_Advisers.PushBack(100 + id);
}

std::vector<rt::FuzzSeed> BuildSeeds()
{
    std::vector<rt::FuzzSeed> seeds;

    CNation nation;
    FillNation(nation, 1);
    seeds.push_back({"nation", rt::WithSelector(0, rt::WriteToBytes(nation))});

    CNation a, b;
    FillNation(a, 1);
    FillNation(b, 2);
    CNationList list;
    list.AddTail(&a);
    list.AddTail(&b);
    seeds.push_back({"nation_list", rt::WithSelector(1, rt::WriteToBytes(list))});

    CNationMilitaryPlan plan;
    plan.SetStrongest(4000, 2);
    plan.SetWeakest(300, 3);
    plan.SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_SELF, 2500);
    plan.SetPower(CNationMilitaryPlan::ROW_MILITARY, CNationMilitaryPlan::COL_WAR, 999);
    plan.GetAllArmies().AddPending(4);
    plan.GetAllArmies().AddPending(5);
    plan.GetAlliedArmies().AddPending(5);
    seeds.push_back({"plan", rt::WithSelector(2, rt::WriteToBytes(plan))});
    return seeds;
}

} // namespace

TEST(NationFuzzSeeds, AreTheWritersOutput)
{
    rt::ExpectSeedsAreTheWritersOutput("nation", BuildSeeds());
}
