// The seeds of the fuzz target fuzz/people_records_fuzz.cpp are the writers' own output, with the
// target's selector byte in front. This test rebuilds every seed and compares it with the committed
// file; run it with VELLGARD_WRITE_FUZZ_SEEDS=1 to (re)write the files after a format change.
#include "people/HistoryList.h"
#include "people/IdValuePair.h"
#include "people/IntSet.h"
#include "people/NationChronicle.h"
#include "people/PersonMemory.h"
#include "people/Reward.h"
#include "people/Table.h"

#include "LeafRecordTestUtil.h"
#include "support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

std::vector<rt::FuzzSeed> BuildSeeds()
{
    std::vector<rt::FuzzSeed> seeds;

    CPersonMemory memory;
    SPersonMemoryMonth month;
    month.bHasNation = true;
    month.nJob = 32;
    month.nPopularity = 400;
    month.nAchievement = 3;
    month.nBaseCityId = 2;
    month.bGovernorOfBaseCity = true;
    month.nCityStrength = 900;
    month.nFriendlyStaff = 2;
    memory.RecordMonth(month);
    memory.AddGrudge(4);
    memory.RecordPay(80);
    memory.AddSatisfactionChange(3, -2);
    seeds.push_back({"memory", rt::WithSelector(0, rt::WriteToBytes(memory))});

    CReward reward;
    reward.SetAward(1, 3);
    reward.SetAward(7, 1);
    reward.AddCount(2, 40);
    reward.m_nMilitaryRank = 2;
    seeds.push_back({"reward", rt::WithSelector(1, rt::WriteToBytes(reward))});

    CIdValuePairList pairs;
    pairs.Append(CIdValuePair{12, 0, 0});
    pairs.Append(CIdValuePair{40, 0, 0});
    seeds.push_back({"idvalue_ids", rt::WithSelector(2, rt::WriteWith([&](CMyFile& f) { return pairs.Write(f, true); }))});

    CTable table;
    table.m_nLevel = 3;
    seeds.push_back({"table", rt::WithSelector(4, rt::WriteToBytes(table))});

    CHistoryList histories;
    CHistory h1;
    h1.m_nId = 0;
    h1.m_nNationId = 1;
    h1.m_start = CDate(-200, 0);
    h1.m_anCounters[HISTORY_NATIONS_CONQUERED] = 1;
    CHistory h2 = h1;
    h2.m_nId = 1;
    h2.m_start = CDate(-198, 5);
    histories.Add(&h1);
    histories.Add(&h2);
    seeds.push_back({"history_whole", rt::WithSelector(7, rt::WriteWith([&](CMyFile& f) { return histories.Write(f, false); }))});

    CIntSet set{2, 3, 9};
    seeds.push_back({"intset", rt::WithSelector(8, rt::WriteToBytes(set))});

    CNationChronicle chronicle;
    chronicle.m_nNationId = 3;
    chronicle.RecordPopulation(5000);
    chronicle.m_declinedOffers.PushBack(4);
    chronicle.AdvanceMonth();
    seeds.push_back({"chronicle", rt::WithSelector(10, rt::WriteToBytes(chronicle))});

    // Parties are only read (older campaign files); this seed follows their version table.
    rt::ByteBuilder parties;
    parties.I32s({1, 1, 3, 0, 1}).I32(2).F64(0.5).F64(0.8).F64(0.2).F64(0.5).F64(0.5).F64(0.5).I32s({-1, -1});
    leaf::IntList(parties, {7});
    parties.I32(1).F64(0.01);
    seeds.push_back({"parties", rt::WithSelector(11, parties.Get())});
    return seeds;
}

} // namespace

TEST(PeopleFuzzSeeds, AreTheWritersOutput)
{
    rt::ExpectSeedsAreTheWritersOutput("people_records", BuildSeeds());
}
