// Person lists: record forms, buffer form, look-ups, counts, selections, picking a leader, sorted
// inserts and re-sorts.
#include "campaign/CampaignData.h"
#include "people/Person.h"
#include "people/PersonLinks.h"
#include "people/PersonList.h"

#include "support/RecordTest.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// Persons owned by the test; lists refer to them.
class PersonListTest : public ::testing::Test
{
protected:
    // The fixture owns the person until the test ends and hands out a plain pointer, which stays
    // valid when the vector grows because the person himself doesn't move. A list holding such
    // persons must not be cleared with deletion, or they would be freed twice.
    CPerson* Make(int32_t nId)
    {
        m_persons.push_back(std::make_unique<CPerson>(true));
        m_persons.back()->SetId(nId);
        return m_persons.back().get();
    }
    std::vector<int32_t> Ids(const CPersonList& list)
    {
        std::vector<int32_t> ids;
        // Empty entries show up as -999, an id no test here gives out, so they can't be mistaken
        // for a person.
        for (CPerson* p : list)
            ids.push_back(p ? p->GetId() : -999);
        return ids;
    }
    std::vector<std::unique_ptr<CPerson>> m_persons;
};

using IdVec = std::vector<int32_t>;
} // namespace

TEST_F(PersonListTest, IdsOnlyFormReadsBackAsUnboundEntriesInOrder)
{
    CPersonList list;
    for (int32_t id : {5, 3, 9, 3})
        list.AddTail(Make(id));
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return list.Write(f, true); });
    // The ids-only record is a leading 1, the count of 4 and the ids in list order. The second 3
    // is written too, so an entry listed twice survives the trip.
    EXPECT_EQ(bytes, rt::ByteBuilder().I32s({1, 4, 5, 3, 9, 3}).Get());

    CPersonList read;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return read.Read(f, true); }));
    ASSERT_EQ(read.GetCount(), 4);
    // The ids alone can't lead to persons, so the entries count but point nowhere until
    // ConvertLinkIDsToRealPointers has run.
    for (const CPersonList::Entry& e : read.GetEntries())
        EXPECT_EQ(e.pPerson, nullptr);
    // The callback finds nobody for 9, so that entry is dropped and counted in the result, while
    // the others close up in their old order.
    const int nDropped = read.ConvertLinkIDsToRealPointers([&](int32_t id) { return id == 9 ? nullptr : list.FindById(id); });
    EXPECT_EQ(nDropped, 1);
    EXPECT_EQ(Ids(read), (IdVec{5, 3, 3}));
}

TEST_F(PersonListTest, FullFormRoundTripsAndReadsIntoNewPersons)
{
    CPersonList list;
    CPerson* a = Make(11);
    a->SetFamilyName("Claudius");
    list.AddTail(a);
    list.AddTail(Make(12));
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return list.Write(f, false); });
    CPersonList read;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return read.Read(f, false); }));
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_STREQ(read.GetAt(1)->GetFamilyName(), "Claudius");
    EXPECT_EQ(rt::WriteWith([&](CMyFile& f) { return read.Write(f, false); }), bytes);
    // The full form creates its own persons, which the fixture doesn't know, so the list has to
    // delete them here. The first list refers to the fixture's persons and is never cleared this
    // way.
    read.Clear(true);

    // The buffer form holds the same bytes.
    const int32_t nSize = list.GetBufferSize();
    // The size asked for beforehand must match the file form to the byte, since the caller
    // allocates the buffer from it.
    ASSERT_EQ(nSize, static_cast<int32_t>(bytes.size()));
    std::vector<uint8_t> buffer(static_cast<size_t>(nSize));
    ASSERT_TRUE(list.WriteToBuffer(buffer.data(), nSize));
    EXPECT_EQ(buffer, bytes);
    CPersonList fromBuffer;
    ASSERT_TRUE(fromBuffer.ReadFromBuffer(buffer.data(), nSize));
    EXPECT_EQ(Ids(fromBuffer), (IdVec{11, 12}));
    fromBuffer.Clear(true);
}

TEST_F(PersonListTest, DamagedRecordsFailWithoutCrashing)
{
    CPersonList list;
    list.AddTail(Make(1));
    const rt::Bytes good = rt::WriteWith([&](CMyFile& f) { return list.Write(f, false); });
    rt::ExpectEveryTruncationFailsWith(good, [](CMyFile& f) {
        CPersonList l;
        const bool ok = l.Read(f, false);
        // The clearing runs after a failed read as well, because persons may have been created
        // before the record ended and nobody else would free them.
        l.Clear(true);
        return ok;
    });
    CPersonList l;
    // A leading 2 instead of 1 is refused, as are a count of 0x7fffffff with no entries behind it
    // and a count of -1. The same list is used for all three, so it must still be empty at the
    // end.
    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32(2).I32(0).Get(), [&](CMyFile& f) { return l.Read(f, true); }));
    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32(1).I32(0x7fffffff).Get(), [&](CMyFile& f) { return l.Read(f, true); }));
    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32(1).I32(-1).Get(), [&](CMyFile& f) { return l.Read(f, false); }));
    EXPECT_EQ(l.GetCount(), 0);
}

TEST_F(PersonListTest, LookUpsAndMembership)
{
    CPersonList list;
    EXPECT_EQ(list.GetMaxId(-1), 0);
    CPerson* a = Make(4);
    CPerson* b = Make(8);
    b->SetNationId(3);
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(a);
    // Positions start at 1, so 0 and one past the last entry, here 4, both give null.
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(1), a);
    EXPECT_EQ(list.GetAt(4), nullptr);
    EXPECT_EQ(list.FindById(8), b);
    // With -1 persons of all nations count and the answer is 8. With 0 the person of nation 3 is
    // left out and 4 remains.
    EXPECT_EQ(list.GetMaxId(-1), 8);
    EXPECT_EQ(list.GetMaxId(0), 4);
    b->SetAliveFlag(0);
    // The living are counted by entry, not by person: the first one is listed twice and gives 2,
    // and the dead one falls out.
    EXPECT_EQ(list.GetCount(true), 2);
    // One call takes out both entries of the person, not just the first.
    list.Remove(a);
    EXPECT_EQ(Ids(list), (IdVec{8}));
    CPersonList copy;
    copy = list;
    copy.Append(list);
    EXPECT_EQ(Ids(copy), (IdVec{8, 8}));
}

TEST_F(PersonListTest, CountsAndSums)
{
    CPersonList list;
    CPerson* ruler = Make(1);
    ruler->SetJob(PERSON_JOB_RULER);
    CPerson* jobless = Make(2);
    jobless->SetJob(PERSON_JOB_NONE);
    list.AddTail(ruler);
    list.AddTail(jobless);
    // The ruler costs 25 units and the person without a job still costs 1.
    EXPECT_EQ(list.GetPersonnelCostUnits(), 25 + 1);

    // The limit lies just above 200: grade 201 brings in his 40 soldiers and grade 200 doesn't, so
    // the sum is 40 and not 47.
    ruler->m_nGrade = 201;
    ruler->StoreSoldierCount(40);
    jobless->m_nGrade = 200;
    jobless->StoreSoldierCount(7);
    EXPECT_EQ(list.GetHighGradeSoldierCount(), 40);
}

TEST_F(PersonListTest, AveragePopularityPerYearLeavesOutThoseWhoHaveNotServed)
{
    CPersonList list;
    // An empty list, and below it a list in which nobody has served, must answer 0 instead of
    // dividing by zero.
    EXPECT_EQ(list.GetAveragePopularityPerYear(), 0);
    CPerson* young = Make(1);
    young->m_nBirthYear = -270; // 10 years old in the year -260: no years served
    list.AddTail(young);
    EXPECT_EQ(list.GetAveragePopularityPerYear(), 0);
    CPerson* veteran = Make(2);
    veteran->m_nBirthYear = -300;
    veteran->m_JoinDate = CDate(-264, 0); // 5 years served
    veteran->m_nPopularity = 600;
    list.AddTail(veteran);
    // 600 points over 5 years make 120. Had the young one been counted as a second person, the
    // average would have dropped to 60.
    EXPECT_EQ(list.GetAveragePopularityPerYear(), 120);
}

TEST_F(PersonListTest, SubordinatesByJobRank)
{
    CPersonList list, out;
    CPerson* boss = Make(1);
    // The jobs are listed out of rank order on purpose of the check: by rank the minister (12)
    // comes first, then the governor (11), the officer (10) and the jobless (13). The limit of two
    // keeps the first two of these.
    const int32_t jobs[4] = {PERSON_JOB_OFFICER, PERSON_JOB_GOVERNOR, PERSON_JOB_ECONOMY_MINISTER, PERSON_JOB_NONE};
    for (int i = 0; i < 4; ++i)
    {
        CPerson* p = Make(10 + i);
        p->m_nSuperiorId = 1;
        p->SetJob(jobs[i]);
        list.AddTail(p);
    }
    // The superior stands in the searched list as well but must not appear in the result, as he
    // isn't his own subordinate.
    list.AddTail(boss);
    list.GetTopSubordinatesOf(1, 2, out);
    EXPECT_EQ(Ids(out), (IdVec{12, 11}));
    CPersonList all;
    list.GetSubordinatesOf(boss, all, 0, false); // aged 70 in the year 0
    EXPECT_EQ(Ids(all), (IdVec{12, 11, 10, 13}));
}

TEST_F(PersonListTest, PickWorldArmyLeaderNeedsTheMinimumSoldiers)
{
    CPersonList list;
    CPerson* a = Make(1);
    a->StoreSoldierCount(0); // fails the troop test
    CPerson* b = Make(2);
    b->StoreSoldierCount(30);
    list.AddTail(a);
    list.AddTail(b);
    // A minimum of 50 is more than the 30 soldiers of the better candidate, so nobody is picked,
    // and the failed attempt must not leave a mark on him. With 20 he qualifies.
    EXPECT_EQ(list.PickWorldArmyLeader(0, 50), nullptr);
    EXPECT_FALSE(b->IsPicked());
    CPerson* leader = list.PickWorldArmyLeader(0, 20);
    EXPECT_EQ(leader, b);
    EXPECT_TRUE(b->IsPicked());
    // The mark sits on the person and outlasts the call that set it, so it has to be cleared
    // before he counts as free again.
    list.ClearPickedMarks();
    EXPECT_FALSE(b->IsPicked());
}

TEST_F(PersonListTest, SortedInsertsKeepEqualKeysInInsertionOrder)
{
    CPersonList desc, asc;
    // The two 50s (0 and 2) and the two 70s (1 and 4) keep their order of arrival in both lists.
    // The ascending list is therefore not the descending one reversed, which would give 2, 0, 4,
    // 1, 3.
    const int32_t loyalty[5] = {50, 70, 50, 90, 70};
    for (int i = 0; i < 5; ++i)
    {
        CPerson* p = Make(i);
        p->m_nLoyalty = loyalty[i];
        desc.InsertSortedByLoyalty(p);
        asc.InsertSortedByLoyaltyAscending(p);
    }
    EXPECT_EQ(Ids(desc), (IdVec{3, 1, 4, 0, 2}));
    EXPECT_EQ(Ids(asc), (IdVec{0, 2, 1, 4, 3}));
}

TEST_F(PersonListTest, ReSortsAreStable)
{
    CPersonList list;
    // Sorting an empty list must do nothing.
    list.SortByLoyalty();
    EXPECT_EQ(list.GetCount(), 0);
    const int32_t loyalty[4] = {60, 60, 80, 60};
    for (int i = 0; i < 4; ++i)
    {
        CPerson* p = Make(i);
        p->m_nLoyalty = loyalty[i];
        list.AddTail(p);
    }
    list.SortByLoyalty();
    EXPECT_EQ(Ids(list), (IdVec{2, 0, 1, 3}));
    // Sorts the order the first sort left, 2, 0, 1, 3: the 80 moves to the end and the three 60s
    // stay as they stood.
    list.SortByLoyaltyAscending();
    EXPECT_EQ(Ids(list), (IdVec{0, 1, 3, 2}));
}

TEST_F(PersonListTest, NameSortComparesBytes)
{
    CPersonList list;
    // Capital letters have smaller byte values than small ones, so "Marcus" comes before "marcus",
    // and "Marc" comes before the longer name it begins. A comparison that ignored case would make
    // persons 0 and 1 equal.
    const char* names[4] = {"marcus", "Marcus", "Marc", "Aulus"};
    for (int i = 0; i < 4; ++i)
    {
        CPerson* p = Make(i);
        p->m_strShortName.Assign(names[i]);
        list.AddTail(p);
    }
    list.SortByName();
    EXPECT_EQ(Ids(list), (IdVec{3, 2, 1, 0}));
    list.SortByNameDescending();
    EXPECT_EQ(Ids(list), (IdVec{0, 1, 2, 3}));
}

TEST_F(PersonListTest, LeadershipComparesAsASignedByte)
{
    CPersonList list;
    CPerson* a = Make(1);
    a->SetLeadership(45);
    CPerson* b = Make(2);
    b->SetLeadership(100);
    list.AddTail(a);
    list.AddTail(b);
    // The highest leadership goes first, so 100 moves ahead of 45 although it was listed second.
    list.SortByLeadership();
    EXPECT_EQ(Ids(list), (IdVec{2, 1}));
}

namespace
{
// Answers for the campaign's links with a fixed rule, so the sort can be tested without building
// an army: the person with id 2 commands, nobody else does.
class CCommanderLinks : public CPersonLinks
{
public:
    bool IsWorldArmyCommander(const CPerson& person) const override { return person.GetId() == 2; }
};
} // namespace

TEST_F(PersonListTest, SortByAssignmentGroupsTravellersCommandersOthers)
{
    CCampaignData campaign;
    rt::ScopedWorld world(campaign);
    world.PersonLinks(std::make_unique<CCommanderLinks>());
    CPersonList list;
    for (int32_t id : {1, 2, 3, 4})
    {
        CPerson* p = Make(id);
        p->SetCampaign(&campaign); // the campaign's links say who commands
        list.AddTail(p);
    }
    // Position 4 holds the person with id 4, and status 2 puts him in the front group. He comes
    // before the commander, and persons 1 and 3 follow in their old order.
    list.GetAt(4)->m_nStatus = 2;
    list.SortByAssignment();
    EXPECT_EQ(Ids(list), (IdVec{4, 2, 1, 3}));
    // The groups change places but the members of a group don't: 1 still stands before 3.
    list.SortByAssignmentDescending();
    EXPECT_EQ(Ids(list), (IdVec{1, 3, 2, 4}));
}

TEST_F(PersonListTest, ClearWithDeletionDeletesAPersonListedTwiceOnce)
{
    CPersonList list;
    // Created with new and not with Make, because the list deletes him and the fixture would do so
    // a second time. Listed twice, he must still be deleted just once.
    CPerson* p = new CPerson(true);
    list.AddTail(p);
    list.AddTail(p);
    list.Clear(true);
    EXPECT_EQ(list.GetCount(), 0);
}

// A long list (the campaign's own) takes a person out through the places it keeps and keeps its
// largest id: after every change, appended, removed, listed twice, inserted, sorted, copied, read,
// cleared or renumbered (persons of id 0 without a campaign take a new id uncounted), the list holds
// the entries a walk of the whole list would have left, each removal counts as a rewrite, and the
// largest id is the walk's.
// AddTailOnce on a short list (a walk): a person listed already stays where he is, one taken out or
// cleared away is appended again; a null person is never listed.
TEST_F(PersonListTest, AddTailOnceListsEachPersonOnce)
{
    CPersonList list;
    CPerson* a = Make(4);
    CPerson* b = Make(8);
    EXPECT_TRUE(list.AddTailOnce(a));
    EXPECT_TRUE(list.AddTailOnce(b));
    EXPECT_FALSE(list.AddTailOnce(a));
    EXPECT_FALSE(list.AddTailOnce(nullptr));
    EXPECT_EQ(Ids(list), (IdVec{4, 8}));
    list.Remove(a);
    // After his removal the person counts as unlisted and is appended at the end, not put back in
    // his old place.
    EXPECT_TRUE(list.AddTailOnce(a));
    EXPECT_EQ(Ids(list), (IdVec{8, 4}));
    // Clearing without deletion only empties the list; the person is still alive and can be listed
    // again.
    list.Clear(false);
    EXPECT_TRUE(list.AddTailOnce(b));
    EXPECT_EQ(Ids(list), (IdVec{8}));
}

TEST_F(PersonListTest, ALongListRemovesAndKeepsItsLargestIdAsTheWalks)
{
    std::mt19937 draw(2026);
    // Starts 40 entries above the length from which the list keeps places, so the removals begin
    // on that path. The pool has 60 persons more, so a random pick may be someone who isn't
    // listed.
    const int nStart = static_cast<int>(CPersonList::PLACES_FROM) + 40;
    std::vector<CPerson*> pool;
    for (int i = 0; i < nStart + 60; ++i)
    {
        pool.push_back(Make(i % 97)); // namesakes too: removal goes by the person, not the id
        // Thirteen different values for well over a hundred persons give the re-sort many ties.
        pool.back()->SetLeadership(static_cast<int8_t>(i % 13));
    }
    CPersonList list;
    std::vector<CPerson*> model; // the entries as the literal walk leaves them
    for (int i = 0; i < nStart; ++i)
    {
        list.AddTail(pool[static_cast<size_t>(i)]);
        model.push_back(pool[static_cast<size_t>(i)]);
    }
    auto any = [&]() { return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(draw)]; };
    auto listed = [&]() {
        return model.empty() ? any() : model[std::uniform_int_distribution<size_t>(0, model.size() - 1)(draw)];
    };
    // The rewrite count must rise by exactly one even if the person isn't listed or is null. In
    // the model a null removes nothing, because the test on p fails for each entry.
    auto remove = [&](CPerson* p) {
        const uint64_t nBefore = list.GetRewriteCount();
        list.Remove(p);
        std::erase_if(model, [p](const CPerson* q) { return p && q == p; });
        EXPECT_EQ(list.GetRewriteCount(), nBefore + 1);
    };
    // Changes whose result the model cannot foresee (sorts, reads) take the list's order as it is.
    auto takeOrder = [&]() { model.assign(list.begin(), list.end()); };
    struct
    {
        const char* what;
        int nWeight;
        std::function<void()> change;
    } changes[] = {
        {"a listed person removed", 30, [&] { remove(listed()); }},
        {"a person removed who may not be listed", 6, [&] { remove(any()); }},
        {"no person removed", 1, [&] { remove(nullptr); }},
        {"a person appended (maybe a second time)", 25, [&] {
             CPerson* p = any();
             list.AddTail(p);
             model.push_back(p);
         }},
        {"a person appended unless listed", 8, [&] {
             CPerson* p = draw() % 2 ? listed() : any();
             const bool bListed = std::find(model.begin(), model.end(), p) != model.end();
             EXPECT_EQ(list.AddTailOnce(p), !bListed);
             if (!bListed)
                 model.push_back(p);
         }},
        {"a person listed twice, then removed", 4, [&] {
             CPerson* p = listed();
             list.AddTail(p);
             model.push_back(p);
             remove(p);
         }},
        {"a person put at the head", 2, [&] {
             CPerson* p = any();
             list.AddHead(p);
             model.insert(model.begin(), p);
         }},
        {"a person inserted by id", 2, [&] {
             list.InsertSortedById(any());
             takeOrder();
         }},
        {"a re-sort", 1, [&] {
             list.SortByLeadership();
             takeOrder();
         }},
        {"a list appended to itself", 1, [&] {
             // Doubling is allowed only below twice the threshold, or repeated picks would let the
             // list grow without bound. The model is copied first, since a vector can't insert a
             // range of its own elements into itself.
             if (model.size() < 2 * CPersonList::PLACES_FROM)
             {
                 list.Append(list);
                 const std::vector<CPerson*> copy = model;
                 model.insert(model.end(), copy.begin(), copy.end());
             }
         }},
        {"copied from another list", 1, [&] {
             CPersonList other;
             for (CPerson* p : model)
                 other.AddTail(p);
             other.AddTail(any());
             list = other;
             takeOrder();
         }},
        {"read back from its own bytes (ids only) and bound", 1, [&] {
             CPersonList read;
             auto bytes = rt::WriteWith([&](CMyFile& f) { return list.Write(f, true); });
             ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return read.Read(f, true); }));
             // Takes the first person with the id, and ids repeat here, so an entry may come back
             // bound to a namesake. The model therefore takes over the list's result afterwards.
             read.ConvertLinkIDsToRealPointers([&](int32_t nId) {
                 for (CPerson* p : model)
                     if (p->GetId() == nId)
                         return p;
                 return static_cast<CPerson*>(nullptr);
             });
             list = read;
             takeOrder();
         }},
        {"a listed person renumbered", 6, [&] {
             // The id changes on the person, without a call to the list. A largest id that the
             // list has kept must still not be given out once it is stale.
             if (!model.empty())
                 listed()->SetId(std::uniform_int_distribution<int32_t>(0, 400)(draw));
         }},
        {"a listed person of the largest id renumbered lower", 2, [&] {
             // Lowers the very id the kept answer rests on: if the top is 400 and becomes 200, the
             // list has to find the next largest instead of repeating 400.
             CPerson* pTop = nullptr;
             for (CPerson* p : model)
                 if (!pTop || p->GetId() > pTop->GetId())
                     pTop = p;
             if (pTop)
                 pTop->SetId(pTop->GetId() / 2);
         }},
        {"a person of id 0 numbered (uncounted)", 2, [&] {
             for (CPerson* p : model)
                 if (p->GetId() == 0)
                 {
                     // The new ids from 500 to 599 lie above those the renumbering draws, 0 to
                     // 400, so the person usually becomes the new largest at once.
                     p->SetId(500 + static_cast<int32_t>(draw() % 100));
                     break;
                 }
         }},
        {"cleared and filled again", 1, [&] {
             list.Clear(false);
             model.clear();
             for (int i = 0; i < nStart; ++i)
             {
                 list.AddTail(pool[static_cast<size_t>(i)]);
                 model.push_back(pool[static_cast<size_t>(i)]);
             }
         }},
    };
    std::vector<int> weights;
    for (const auto& c : changes)
        weights.push_back(c.nWeight);
    // The weights add up to 93, so a listed person is removed in about a third of the steps, while
    // a clear, a sort or a copy comes about once in 93.
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    for (int step = 0; step < 3000; ++step)
    {
        const auto& change = changes[pick(draw)];
        change.change();
        ASSERT_EQ(std::vector<CPerson*>(list.begin(), list.end()), model) << "step " << step << ": " << change.what;
        // One step in four asks for nothing, so several changes can pile up before the next answer
        // is compared with the full walk.
        if (draw() % 4 != 0) // asked often, so that most changes meet a kept answer
        {
            ASSERT_EQ(list.GetMaxId(), list.GetMaxIdLiterally()) << "step " << step << ": " << change.what;
        }
    }
    EXPECT_EQ(list.GetMaxId(3), list.GetMaxIdLiterally(3));
    // A person listed twice is taken out with every entry, and a removal with deletion frees him.
    CPerson* pOwned = new CPerson(true);
    // The owned person stands on both sides of one from the pool. After the removal the last entry
    // must be the pool's person, which shows that the entry behind him went as well.
    list.AddTail(pOwned);
    list.AddTail(pool[0]);
    list.AddTail(pOwned);
    list.Remove(pOwned, true);
    EXPECT_FALSE(list.Contains(pOwned));
    EXPECT_EQ(list.GetAt(list.GetCount()), pool[0]);
}
