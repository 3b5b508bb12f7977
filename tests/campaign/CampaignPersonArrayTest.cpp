// The campaign's contiguous copy of its person list (GetPersonArray) and its table of the list's ids
// (FindPersonById) follow the list through removals without being made afresh: the list's log of the
// persons removed, then seeded sequences of removals, appends and other changes with every answer
// compared with the list, then a generated campaign played in check mode.
#include "support/CampaignCheckMode.h"
#include "support/CampaignRulesFixture.h"

#include "base/MyFile.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

using rules::World;

namespace
{

std::vector<CPerson*> ListedEntries(const CPersonList& list)
{
    std::vector<CPerson*> out;
    for (CPerson* p : list)
        out.push_back(p);
    return out;
}

std::vector<const CPerson*> Persons(std::span<const CPersonList::SRemoval> removals)
{
    std::vector<const CPerson*> out;
    for (const CPersonList::SRemoval& r : removals)
        out.push_back(r.pPerson);
    return out;
}

// Appends one unbound entry (the id of a person, as an ids-only read leaves it).
void AppendUnbound(CPersonList& list, int32_t nId)
{
    CPerson placeholder(true);
    placeholder.SetId(nId);
    CPersonList ids;
    ids.AddTail(&placeholder);
    CMyFile file;
    file.OpenMemoryWrite();
    ASSERT_TRUE(ids.Write(file, true));
    const std::vector<uint8_t> bytes = *file.GetMemoryBytes();
    CMyFile in;
    in.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(list.Read(in, true));
}

} // namespace

// The log holds the removals that took an entry out, from the first question on, in order with the
// persons' ids; a change other than an append or a removal, and more than REMOVAL_LOG_MAX removals
// since a point, leave whoever asks from before it without an answer.
TEST(CampaignPersonArray, TheListLogsItsRemovalsOnceAskedUntilReshapedOrTooMany)
{
    std::vector<std::unique_ptr<CPerson>> persons;
    CPersonList list;
    for (int i = 0; i < 300; ++i)
    {
        persons.push_back(std::make_unique<CPerson>(true));
        persons.back()->SetId(100 + i);
        list.AddTail(persons.back().get());
    }
    list.AddTail(persons[1].get()); // listed twice
    std::span<const CPersonList::SRemoval> removed;

    list.Remove(persons[0].get()); // before any question: not logged
    EXPECT_EQ(list.GetRemovalCount(), 1u);
    EXPECT_FALSE(list.GetRemovalsSince(0, removed));
    EXPECT_TRUE(removed.empty());
    ASSERT_TRUE(list.GetRemovalsSince(1, removed)); // asked: logged from now on
    EXPECT_TRUE(removed.empty());

    const uint64_t nReshapes = list.GetReshapeCount();
    list.Remove(persons[1].get()); // both entries
    list.Remove(nullptr);              // takes nothing out: not counted
    list.Remove(persons[0].get());     // no longer listed: not counted
    list.Remove(persons[5].get());
    EXPECT_EQ(list.GetReshapeCount(), nReshapes);
    EXPECT_EQ(list.GetRemovalCount(), 3u);
    EXPECT_EQ(list.GetCount(), 297);
    ASSERT_TRUE(list.GetRemovalsSince(1, removed));
    ASSERT_EQ(Persons(removed), (std::vector<const CPerson*>{persons[1].get(), persons[5].get()}));
    EXPECT_EQ(removed[0].nId, 101);
    EXPECT_EQ(removed[1].nId, 105);
    ASSERT_TRUE(list.GetRemovalsSince(2, removed));
    EXPECT_EQ(Persons(removed), (std::vector<const CPerson*>{persons[5].get()}));
    EXPECT_FALSE(list.GetRemovalsSince(4, removed)); // not made yet

    list.AddTail(persons[1].get()); // an append keeps the log
    list.Remove(persons[1].get());
    ASSERT_TRUE(list.GetRemovalsSince(1, removed));
    EXPECT_EQ(removed.size(), 3u);

    list.AddHead(persons[0].get()); // a reshape forgets it
    EXPECT_EQ(list.GetReshapeCount(), nReshapes + 1);
    EXPECT_FALSE(list.GetRemovalsSince(1, removed));
    ASSERT_TRUE(list.GetRemovalsSince(list.GetRemovalCount(), removed));
    EXPECT_TRUE(removed.empty());

    // Up to the bound the log holds them all; one more and the point before them is lost.
    const uint64_t nFrom = list.GetRemovalCount();
    for (size_t i = 0; i < CPersonList::REMOVAL_LOG_MAX; ++i)
        list.Remove(persons[10 + i].get());
    ASSERT_TRUE(list.GetRemovalsSince(nFrom, removed));
    EXPECT_EQ(removed.size(), CPersonList::REMOVAL_LOG_MAX);
    EXPECT_EQ(removed.back().pPerson, persons[10 + CPersonList::REMOVAL_LOG_MAX - 1].get());
    list.Remove(persons[10 + CPersonList::REMOVAL_LOG_MAX].get());
    EXPECT_FALSE(list.GetRemovalsSince(nFrom, removed));
    ASSERT_TRUE(list.GetRemovalsSince(list.GetRemovalCount(), removed));
    list.Remove(persons[299].get());
    ASSERT_TRUE(list.GetRemovalsSince(list.GetRemovalCount() - 1, removed));
    EXPECT_EQ(Persons(removed), (std::vector<const CPerson*>{persons[299].get()}));
}

// Seeded sequences on a short list and on one long enough for the list to keep its places: removals
// (of persons listed once and twice, of null and of persons not listed, in bursts past the log's
// bound), appends (new persons, persons listed again, unbound entries, namesakes of listed persons)
// and other changes (at the head, in the middle, re-sorts, copies, a list appended, emptied), asked
// after some changes and not others. After each, the copy is the list's entries and every id is
// found as the list's search finds it; the check mode compares every answer too.
TEST(CampaignPersonArray, TheCopyAndTheIdTableAreTheListsThroughSeededChanges)
{
    for (const CCampaignCaches::EMode mode : {CCampaignCaches::MODE_CHECK, CCampaignCaches::MODE_ON})
        for (const int nPersons : {24, 300})
            for (const uint32_t nSeed : {1u, 2u, 3u})
            {
                SCOPED_TRACE("mode " + std::to_string(mode) + ", persons " + std::to_string(nPersons) +
                             ", seed " + std::to_string(nSeed));
                World w;
                CCampaignData& c = *w.c;
                CArmyReachIndex& reach = c.GetArmyReach();
                c.GetCaches().SetMode(mode);
                auto scope = std::make_unique<CArmyReachIndex::CScope>(reach);
                CPersonList& list = c.GetPersons();
                std::vector<CPerson*> pool; // every person made; the list owns them again at the end
                for (int i = 0; i < nPersons; ++i)
                    pool.push_back(w.AddPerson(nullptr, PERSON_JOB_OFFICER, 20 + i % 40));
                std::mt19937 rng(nSeed);
                const auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
                const auto listedPerson = [&]() -> CPerson* {
                    const std::vector<CPerson*> entries = ListedEntries(list);
                    for (int tries = 0; tries < 8 && !entries.empty(); ++tries)
                        if (CPerson* p = entries[pick(entries.size())])
                            return p;
                    return nullptr;
                };
                const uint64_t nRemovalsBefore = list.GetRemovalCount();
                for (int step = 0; step < 160; ++step)
                {
                    const int nKind = static_cast<int>(pick(100));
                    std::string what;
                    if (nKind < 30)
                    {
                        what = "a listed person taken out";
                        list.Remove(listedPerson());
                    }
                    else if (nKind < 36)
                    {
                        what = "a person listed twice taken out";
                        CPerson* p = listedPerson();
                        list.AddTail(p);
                        if (pick(2) == 0)
                        {
                            // asked between: the second entry is one of the copy's
                            EXPECT_EQ(c.GetPersonArray(), ListedEntries(list)) << "listed twice, step " << step;
                        }
                        list.Remove(p);
                    }
                    else if (nKind < 40)
                    {
                        what = "null and a person not listed taken out";
                        list.Remove(nullptr);
                        for (CPerson* p : pool)
                            if (!list.Contains(p))
                            {
                                list.Remove(p);
                                break;
                            }
                    }
                    else if (nKind < 43)
                    {
                        what = "a burst of removals past the log's bound";
                        for (size_t i = 0; i <= CPersonList::REMOVAL_LOG_MAX && list.GetCount() > 0; ++i)
                            list.Remove(listedPerson());
                    }
                    else if (nKind < 55)
                    {
                        what = "a person made";
                        pool.push_back(w.AddPerson(nullptr, PERSON_JOB_OFFICER, 30));
                    }
                    else if (nKind < 63)
                    {
                        what = "a person listed again at the end";
                        list.AddTail(pool[pick(pool.size())]);
                    }
                    else if (nKind < 67)
                    {
                        what = "an unbound entry read";
                        AppendUnbound(list, pool[pick(pool.size())]->GetId());
                    }
                    else if (nKind < 72)
                    {
                        what = "a namesake of a listed person appended";
                        if (CPerson* p = listedPerson())
                        {
                            auto* pNamesake = new CPerson(true);
                            pNamesake->SetId(p->GetId());
                            pool.push_back(pNamesake);
                            list.AddTail(pNamesake);
                        }
                    }
                    else if (nKind < 73)
                    {
                        what = "a person of an id far above the others (or below 0) appended";
                        auto* pFar = new CPerson(true);
                        pFar->SetId(pick(2) == 0 ? 1000000 + step : -2 - step);
                        pool.push_back(pFar);
                        list.AddTail(pFar);
                    }
                    else if (nKind < 75)
                    {
                        what = "a person put at the head";
                        list.AddHead(pool[pick(pool.size())]);
                    }
                    else if (nKind < 78)
                    {
                        what = "a person inserted by id";
                        list.InsertSortedById(pool[pick(pool.size())]);
                    }
                    else if (nKind < 80)
                    {
                        what = "a re-sort";
                        list.SortByAssignment();
                    }
                    else if (nKind < 82)
                    {
                        what = "copied over";
                        const CPersonList copy = list;
                        list = copy;
                    }
                    else if (nKind < 84)
                    {
                        what = "a list appended";
                        CPersonList few;
                        few.AddTail(pool[pick(pool.size())]);
                        few.AddTail(pool[pick(pool.size())]);
                        list.Append(few);
                    }
                    else if (nKind < 87)
                    {
                        // Outside a turn the look-ups answer literally; the next turn catches up.
                        what = "a turn closed, persons taken out and made between turns, the next opened";
                        scope.reset();
                        list.Remove(listedPerson());
                        EXPECT_EQ(c.FindPersonById(pool.back()->GetId()), list.FindById(pool.back()->GetId()));
                        pool.push_back(w.AddPerson(nullptr, PERSON_JOB_OFFICER, 30));
                        list.Remove(listedPerson());
                        scope = std::make_unique<CArmyReachIndex::CScope>(reach);
                    }
                    else if (nKind < 88)
                    {
                        what = "emptied and filled again";
                        list.Clear(false);
                        for (size_t i = 0; i < pool.size(); i += 2)
                            list.AddTail(pool[i]);
                    }
                    else
                        what = "nothing";
                    if (pick(3) == 0)
                        continue; // not asked: the next question catches up with both changes
                    EXPECT_EQ(c.GetPersonArray(), ListedEntries(list)) << what << ", step " << step;
                    std::vector<int32_t> ids{-1, 0, c.GetHighestPersonId() + 1000};
                    for (size_t i = 0; i < 12; ++i)
                        ids.push_back(pool[pick(pool.size())]->GetId());
                    for (const int32_t nId : ids)
                        EXPECT_EQ(c.FindPersonById(nId), list.FindById(nId)) << what << ", step " << step << ", id " << nId;
                }
                EXPECT_GT(list.GetRemovalCount(), nRemovalsBefore + 20);
                EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
                if (mode == CCampaignCaches::MODE_CHECK)
                {
                    EXPECT_GT(c.GetCaches().GetChecks(), 0);
                }
                // The campaign owns each person once again for the clean-up.
                list.Clear(false);
                for (CPerson* p : pool)
                    list.AddTail(p);
            }
}

// A generated campaign played in check mode: the month close's passes, its deaths and the turn's other
// removals read the copy and the id table kept through them, each answer compared with the list.
TEST(CampaignPersonArray, AGeneratedCampaignPlaysInCheckModeWithoutAMismatch)
{
    CCampaignRunner runner;
    ASSERT_TRUE(testdata::GenerateInCheckMode(runner, 24));
    runner.SetStepsPerTurn(3);
    CCampaignData& c = *runner.GetCampaign();
    // Everyone 35 years older: deaths every month.
    for (CPerson* p : c.GetPersons())
        if (p)
            p->m_nBirthYear -= 35;
    const uint64_t nRemovalsBefore = c.GetPersons().GetRemovalCount();
    for (int t = 0; t < 8; ++t)
    {
        SCampaignTurnReport report;
        std::string error;
        ASSERT_TRUE(runner.RunTurn(report, error)) << "turn " << t << ": " << error;
        EXPECT_EQ(c.GetPersonArray(), ListedEntries(c.GetPersons())) << "after turn " << t;

    }
    EXPECT_GT(c.GetPersons().GetRemovalCount(), nRemovalsBefore); // persons left the campaign
    EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
    EXPECT_GT(c.GetCaches().GetChecks(), 0);
}
