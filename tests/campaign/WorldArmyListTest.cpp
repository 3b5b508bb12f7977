// The world army list: look-ups, totals, selections, the strength sort, battle bookkeeping,
// validation and both file forms.
#include "support/WorldArmyFixture.h"

#include "campaign/WorldArmyList.h"
#include "campaign/CampaignCaches.h"
#include "campaign/CampaignData.h"
#include "support/RecordTest.h"
#include "support/ScopedWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace
{
using WorldArmyList = WorldArmyFixture;

// Gives the ids in list order and keeps repeats, so one comparison checks membership, order and
// double listing at once.
std::vector<int32_t> Ids(const CWorldArmyList& list)
{
    std::vector<int32_t> ids;
    for (const CWorldArmy* pArmy : list)
        ids.push_back(pArmy->m_nId);
    return ids;
}

// GetAt counts from one and answers null for 0, negative and past-the-end positions, while IndexOf
// counts from zero and answers -1 when nothing is found. In the list 9, 4, 2 the army at position
// 2 therefore has index 1.
TEST_F(WorldArmyList, PositionsCountFromOne)
{
    CWorldArmyList list;
    EXPECT_EQ(list.GetMaxId(), 0); // so the first army created gets id 1
    list.AddTail(MakeArmy(4, 10));
    list.AddTail(MakeArmy(2, 10));
    list.Add(MakeArmy(9, 10));
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{9, 4, 2}));
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(-3), nullptr);
    EXPECT_EQ(list.GetAt(3)->m_nId, 2);
    EXPECT_EQ(list.GetAt(4), nullptr);
    EXPECT_EQ(list.GetMaxId(), 9);
    EXPECT_EQ(list.IndexOf(list.GetAt(2)), 1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
}

// The largest id never falls below 0, even when each listed army is numbered 0 or -1.
TEST_F(WorldArmyList, MaxIdIgnoresIdsBelowOne)
{
    CWorldArmyList list;
    list.AddTail(MakeArmy(-1, 10));
    list.AddTail(MakeArmy(0, 10));
    EXPECT_EQ(list.GetMaxId(), 0);
}

// The largest id is kept between asks (every army made asks for it): after every change, armies added
// at either end, by strength or from another list, taken out (the one holding the largest id too),
// renumbered (up, down, to -1 and from -1 again), unnumbered armies listed, the list re-sorted, read,
// copied and cleared, it is what a walk of the whole list finds.
TEST_F(WorldArmyList, KeptLargestIdIsTheWalksThroughEveryChange)
{
    // The fixed seed gives the same steps on every run with the same standard library, so a step
    // number in a failure message can be reached again.
    std::mt19937 draw(43);
    std::vector<CWorldArmy*> pool;
    // Every seventh army starts unnumbered (i = 0, 7, .. 56) and the others get 4, 7, .. 178, so
    // the list mixes both kinds from the first steps on.
    for (int i = 0; i < 60; ++i)
        pool.push_back(MakeArmy(i % 7 == 0 ? -1 : 1 + i * 3, 10 + i % 5));
    // The pick ignores whether the army is listed already. Appending may list it twice, and
    // removing may meet an army that is not there.
    auto any = [&]() { return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(draw)]; };
    auto id = [&]() { return std::uniform_int_distribution<int32_t>(-2, 200)(draw); };
    CWorldArmyList list;
    // An empty list falls back to an army of the pool, which avoids a remainder by zero and a null
    // pointer in the changes below. The 1 + is there because GetAt counts from one.
    auto listed = [&]() { return list.IsEmpty() ? any() : list.GetAt(1 + static_cast<int>(draw() % list.GetCount())); };
    // Walks the list itself instead of asking GetMaxId, so that choosing the army does not make
    // the list refresh the answer under test. Of armies with equal ids the first is taken.
    auto largestListed = [&]() {
        CWorldArmy* pBest = nullptr;
        for (CWorldArmy* p : list)
            if (!pBest || p->m_nId > pBest->m_nId)
                pBest = p;
        return pBest ? pBest : any();
    };
    // The weights are relative and add up to 71. Additions of single armies weigh 30 and removals
    // at most 20, so the list tends to grow, while the clearing of weight 1 comes about 56 times
    // in 4,000 steps and brings back the empty case.
    struct
    {
        const char* what;
        int nWeight;
        std::function<void()> change;
    } changes[] = {
        {"an army appended", 20, [&] { list.AddTail(any()); }},
        {"an army put at the front", 5, [&] { list.Add(any()); }},
        {"an army inserted by strength", 3, [&] { list.InsertByStrength(any()); }},
        {"a listed army taken out", 12, [&] { list.Remove(listed()); }},
        {"the army of the largest id taken out", 5, [&] { list.Remove(largestListed()); }},
        {"an army taken out that may not be listed", 3, [&] { list.Remove(any()); }},
        {"a listed army renumbered", 8, [&] { listed()->SetId(id()); }},
        {"the army of the largest id numbered lower", 4, [&] { largestListed()->SetId(id() / 4); }},
        {"an army left unnumbered, then numbered", 3, [&] {
             // The army passes through -1 before its new number of 148 .. 350, which often becomes
             // the new largest id. The question in between is asked only half the time, so both an
             // answer refreshed while unnumbered and two renumberings in a row are covered.
             CWorldArmy* p = listed();
             p->SetId(-1);
             if (draw() % 2)
             {
                 EXPECT_EQ(list.GetMaxId(), list.GetMaxIdLiterally()) << "while unnumbered";
             }
             p->SetId(id() + 150);
         }},
        {"a new army numbered after it was listed", 2, [&] {
             // The army joins the pool as well, so later steps can list it again or take it out.
             CWorldArmy* p = MakeArmy(-1, 10);
             pool.push_back(p);
             list.AddTail(p);
             if (draw() % 2)
             {
                 EXPECT_EQ(list.GetMaxId(), list.GetMaxIdLiterally()) << "while unnumbered";
             }
             p->SetId(id() + 200);
         }},
        {"the list appended to itself", 1, [&] {
             // Appending the list to itself doubles it, so the limit keeps repeated doublings from
             // running away: 79 armies may become 158, but 80 are left alone.
             if (list.GetCount() < 80)
                 list.AppendAll(list);
         }},
        {"re-sorted by strength", 2, [&] { list.SortByStrength(); }},
        {"copied from another list", 1, [&] {
             // The extra army in front can give the other list a larger id than this one has.
             // Asking before the assignment means that the list copied from already holds an
             // answer.
             CWorldArmyList other;
             other.AddTail(any());
             other.AppendAll(list);
             EXPECT_EQ(other.GetMaxId(), other.GetMaxIdLiterally());
             list = other;
         }},
        {"bound again from its ids", 1, [&] {
             // The ids-only form brings back numbers, not armies, and these are bound by asking
             // the old list. That list must stay whole until the binding is done and is replaced
             // only afterwards. The ASSERT leaves just this lambda, so a failed read does not end
             // the test by itself.
             CWorldArmyList read;
             auto bytes = rt::WriteWith([&](CMyFile& f) { return list.Write(f, true); });
             ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return read.Read(f, true); }));
             read.ConvertLinkIDsToRealPointers([&](int32_t nId) { return list.FindById(nId); });
             list = read;
         }},
        {"cleared", 1, [&] { list.Clear(false); }},
    };
    std::vector<int> weights;
    for (const auto& c : changes)
        weights.push_back(c.nWeight);
    // Draws an index into changes with the probability weight / 71.
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    for (int step = 0; step < 4000; ++step)
    {
        const auto& change = changes[pick(draw)];
        change.change();
        // Asked often, so that most changes meet a kept answer.
        if (draw() % 4 != 0)
        {
            // The literal walk is the reference. One step in four goes unasked, so several changes
            // can also pile up between two questions. The ASSERT stops at the first wrong step,
            // before later changes can blur the cause.
            ASSERT_EQ(list.GetMaxId(), list.GetMaxIdLiterally()) << "step " << step << ": " << change.what;
        }
    }
}

// A long list of one campaign's armies answers FindById from its id table: after every change (armies
// added at either end, by strength or from another list, taken out, renumbered, unnumbered and
// numbered again, another campaign's or no campaign's army listed, re-sorted, copied, read, cleared,
// the kept look-ups switched off and on) it answers as the walk does, first match in list order,
// ids listed twice included (HasIdListedTwice too); in check mode no answer differs either.
TEST_F(WorldArmyList, IdTableAnswersAsTheWalkThroughEveryChange)
{
    // The campaigns are declared before the list and so outlive it. Only the first one is in check
    // mode, and its counters are read at the end.
    CCampaignData campaign(1);
    CCampaignData other(2);
    campaign.GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
    std::mt19937 draw(83);
    // Only 90 ids for the 120 armies of the pool: at least 30 armies must share an id with another
    // one, so the rule that the first match in list order wins is put to the test.
    auto id = [&]() { return std::uniform_int_distribution<int32_t>(1, 90)(draw); };
    std::vector<CWorldArmy*> pool;
    for (int i = 0; i < 120; ++i)
    {
        CWorldArmy* p = MakeArmy(id(), 10 + i % 7);
        p->m_pCampaign = &campaign;
        pool.push_back(p);
    }
    auto any = [&]() { return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(draw)]; };
    CWorldArmyList list;
    auto listed = [&]() { return list.IsEmpty() ? any() : list.GetAt(1 + static_cast<int>(draw() % list.GetCount())); };
    // Additions weigh 41 of 71 and removals at most 17, and the real clearing happens in only one
    // of three draws of its entry, about 28 times in 6,000 steps. The list thus has time to grow
    // long enough for the table to be used.
    struct
    {
        const char* what;
        int nWeight;
        std::function<void()> change;
    } changes[] = {
        {"an army appended", 30, [&] { list.AddTail(any()); }},
        {"an army put at the front", 6, [&] { list.Add(any()); }},
        {"an army inserted by strength", 4, [&] { list.InsertByStrength(any()); }},
        {"a listed army taken out", 14, [&] { list.Remove(listed()); }},
        {"an army taken out that may not be listed", 3, [&] { list.Remove(any()); }},
        {"a listed army renumbered", 6, [&] { listed()->SetId(id()); }},
        {"an army left unnumbered, then numbered", 2, [&] {
             // Asking while the army is at -1 checks that its former id no longer leads to it,
             // though another army with the same id may still be found.
             CWorldArmy* p = listed();
             p->SetId(-1);
             const int32_t nAsked = id();
             EXPECT_EQ(list.FindById(nAsked), list.FindByIdLiterally(nAsked));
             p->SetId(id());
         }},
        {"another campaign's army listed", 1, [&] {
             // Half of these armies belong to the second campaign and half to none. They are not
             // put into the pool, so an ordinary append cannot bring them back once they have left
             // the list.
             CWorldArmy* p = MakeArmy(id(), 10);
             p->m_pCampaign = draw() % 2 ? &other : nullptr;
             list.AddTail(p);
         }},
        {"re-sorted by strength", 1, [&] { list.SortByStrength(); }},
        {"copied from another list", 1, [&] {
             CWorldArmyList copy;
             copy.AppendAll(list);
             list = copy;
         }},
        {"bound again from its ids", 1, [&] {
             // Binding looks the ids up by the walk, so the rebuilt list does not depend on the
             // table being tested. Armies that share an id all bind to the first of them.
             CWorldArmyList read;
             auto bytes = rt::WriteWith([&](CMyFile& f) { return list.Write(f, true); });
             ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return read.Read(f, true); }));
             read.ConvertLinkIDsToRealPointers([&](int32_t nId) { return list.FindByIdLiterally(nId); });
             list = read;
         }},
        {"the kept look-ups off, then on", 1, [&] {
             // The renumbering happens while the look-ups are off. A table built earlier must not
             // be used again with the old id once they are back on.
             campaign.GetCaches().SetMode(CCampaignCaches::MODE_OFF);
             listed()->SetId(id());
             const int32_t nAsked = id();
             EXPECT_EQ(list.FindById(nAsked), list.FindByIdLiterally(nAsked));
             campaign.GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
         }},
        {"cleared", 1, [&] {
             // Clearing without deletion leaves the armies alive, which the pool needs because it
             // goes on handing them out.
             if (draw() % 3 == 0)
                 list.Clear(false);
         }},
    };
    std::vector<int> weights;
    for (const auto& c : changes)
        weights.push_back(c.nWeight);
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    for (int step = 0; step < 6000; ++step)
    {
        const auto& change = changes[pick(draw)];
        change.change();
        for (int ask = 0; ask < 3; ++ask)
        {
            // The first question takes the id of a listed army, so it normally has a match. The
            // other two are random and also meet ids that nobody in the list carries, where both
            // ways must answer null.
            const int32_t nId = ask == 0 ? listed()->m_nId.Get() : id();
            ASSERT_EQ(list.FindById(nId), list.FindByIdLiterally(nId))
                << "step " << step << ": " << change.what << ", id " << nId << ", " << list.GetCount() << " armies";
        }
        // Works out the expected answer without the list's help: after sorting, equal ids stand
        // side by side. One army listed twice counts just as two armies sharing an id do.
        std::vector<int32_t> ids = Ids(list);
        std::sort(ids.begin(), ids.end());
        ASSERT_EQ(list.HasIdListedTwice(), std::adjacent_find(ids.begin(), ids.end()) != ids.end())
            << "step " << step << ": " << change.what;
    }
    // Zero mismatches would also be the result if nothing had ever been compared, so the number of
    // checks is tested too. The loop alone asks 6,000 x 3 = 18,000 times.
    EXPECT_EQ(campaign.GetCaches().GetMismatches(), 0) << campaign.GetCaches().GetFirstMismatch();
    EXPECT_GT(campaign.GetCaches().GetChecks(), 1000); // the table answered
}

TEST_F(WorldArmyList, LookUps)
{
    CWorldArmyList list;
    CWorldArmy* a = MakeArmy(1, 10);
    CWorldArmy* b = MakeArmy(2, 20);
    b->m_Generals.AddTail(MakeGeneral(55, 3));
    b->m_nKind = CWorldArmy::KIND_FLEET;
    list.AddTail(a);
    list.AddTail(b);
    EXPECT_EQ(list.FindById(2), b);
    EXPECT_EQ(list.FindById(3), nullptr);
    // General 55 serves in the second army without leading it, so he is found as a general but not
    // as a leader.
    EXPECT_EQ(list.FindByLeader(1001), a);
    EXPECT_EQ(list.FindByLeader(55), nullptr);
    EXPECT_EQ(list.FindByGeneral(55), b);
    EXPECT_TRUE(list.Contains(a));
    EXPECT_EQ(list.CountOfKind(CWorldArmy::KIND_FLEET), 1);
    // 10 soldiers in the first army and 20 + 3 in the second. In the strengths below, the second
    // army's 25.3 counts as 25.
    EXPECT_EQ(list.GetTotalUnitCount(), 33);
    EXPECT_EQ(list.GetTotalStrength(), 11 + 25); // 10 * 1.1, 23 * 1.1
}

TEST_F(WorldArmyList, SortByStrengthIsStable)
{
    CWorldArmyList list;
    for (auto [id, soldiers] : {std::pair{1, 5}, {2, 9}, {3, 5}, {4, 7}})
        list.AddTail(MakeArmy(id, soldiers)); // strengths 5, 9, 5, 7
    list.SortByStrength();
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 4, 1, 3}));
    CWorldArmy* pEqual = MakeArmy(5, 7);
    // An army of equal strength goes in behind those already there: the new 7 lands after army 4
    // (7) and before army 1 (5), just as a stable sort would leave it.
    list.InsertByStrength(pEqual);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 4, 5, 1, 3}));
}

TEST_F(WorldArmyList, SelectionsByRelationOrdersKindAndHome)
{
    CNation* pRome = MakeNation(1);
    CCastle* pCity = MakeCity(8, pRome);
    CWorldArmyList list;
    CWorldArmy* a = MakeArmy(1, 10, pCity);
    CWorldArmy* b = MakeArmy(2, 10); // no home city, no nation
    CWorldArmy* c = MakeArmy(3, 10, pCity);
    c->m_nKind = CWorldArmy::KIND_FLEET;
    // An army matches a selection by orders if it shares at least one bit with the mask. Mask 5 is
    // 1 | 4, so army 1 matches by bit 1 and army 3 by bit 4, and the further bit 0x20000 does no
    // harm.
    c->m_nOrders = 0x20000 | 4;
    a->m_nOrders = 1;
    for (CWorldArmy* p : {a, b, c})
        list.AddTail(p);

    CWorldArmyList out;
    // Kind -1 means every kind. The second army has no home city and hence no nation, so it stands
    // in no relation to nation 1 and is left out.
    list.CollectByRelation(out, 0x20, pRome, -1);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{1, 3}));
    out.Clear(false);
    list.CollectByRelation(out, 0x20, pRome, CWorldArmy::KIND_LAND);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{1}));
    out.Clear(false);
    // Without a nation to compare with nothing is selected, so the list needs no clearing before
    // the next selection.
    list.CollectByRelation(out, 0x20, nullptr, -1);
    EXPECT_TRUE(out.IsEmpty());
    list.CollectByOrders(out, 5, -1);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{1, 3}));
    out.Clear(false);
    list.CollectByHomeCity(8, out);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{1, 3}));
    out.Clear(false);
    list.CollectAtSea(out);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{3}));
    EXPECT_TRUE(list.HasArmyOfNation(1));
    EXPECT_FALSE(list.HasArmyOfNation(2));
}

TEST_F(WorldArmyList, NearbyArmiesByMoveCost)
{
    CNation* pRome = MakeNation(1);
    CCastle* pCity = MakeCity(8, pRome);
    CWorldArmyList list;
    CWorldArmy* a = MakeArmy(1, 10, pCity);
    CWorldArmy* b = MakeArmy(2, 10, pCity);
    a->SetPosition(CPt2i(10, 0));
    b->SetPosition(CPt2i(50, 0));
    list.AddTail(a);
    list.AddTail(b);
    CWorldArmyList out;
    // Army 1 stands only 10 away, well within the limit of 30. The empty result here and in the
    // next selection therefore comes from the missing campaign or table and not from the distance.
    list.CollectByRelationNear(out, 0x20, pRome, -1, CPt2i(0, 0), 30);
    EXPECT_TRUE(out.IsEmpty()); // a nation without a campaign: nothing is near
    CCampaignData campaign;
    pRome->SetCampaign(&campaign);
    list.CollectByRelationNear(out, 0x20, pRome, -1, CPt2i(0, 0), 30);
    EXPECT_TRUE(out.IsEmpty()); // no move-cost table: nothing is near
    rt::ScopedWorld world(campaign);
    // The cost is signed, so the direction matters: from the point to the armies it is 10 and 50.
    // Measured the other way round it would be -10 and -50, and both armies would pass the limit.
    world.MoveCost([](const CPt2i& from, const CPt2i& to) { return to.x - from.x; });
    list.CollectByRelationNear(out, 0x20, pRome, -1, CPt2i(0, 0), 50);
    EXPECT_EQ(Ids(out), (std::vector<int32_t>{1})); // 50 is not below the limit
}

TEST_F(WorldArmyList, NearestArmyPrefersTheEarlierOnATie)
{
    CNation* pRome = MakeNation(1);
    CCastle* pCity = MakeCity(8, pRome);
    CWorldArmyList list;
    CWorldArmy* a = MakeArmy(1, 10, pCity);
    CWorldArmy* b = MakeArmy(2, 10, pCity);
    CWorldArmy* c = MakeArmy(3, 10, pCity);
    a->SetPosition(CPt2i(100, 0));
    b->SetPosition(CPt2i(0, 30));
    c->SetPosition(CPt2i(30, 0));
    for (CWorldArmy* p : {a, b, c})
        list.AddTail(p);
    // The distances are 100, 30 and 30. The second army wins over the third because it comes first
    // in the list.
    EXPECT_EQ(list.FindNearestByRelation(CPt2i(0, 0), 0x20, pRome, -1), b);
    EXPECT_EQ(list.FindNearestByRelation(CPt2i(0, 0), 0x20, nullptr, -1), nullptr);
    // The army itself is not left out: it is at distance 0.
    EXPECT_EQ(list.FindNearestTo(c, 0x20, c->m_nKind), c);
}

TEST_F(WorldArmyList, TopRankedLeader)
{
    CWorldArmyList list;
    CWorldArmy* a = MakeArmy(1, 10);
    CWorldArmy* b = MakeArmy(2, 10);
    a->m_Generals.GetAt(1)->SetJob(PERSON_JOB_OFFICER);
    // The ruler outranks the officer although his army stands later in the list, so rank decides
    // and not position.
    b->m_Generals.GetAt(1)->SetJob(PERSON_JOB_RULER);
    list.AddTail(a);
    list.AddTail(b);
    EXPECT_EQ(list.GetTopRankedLeader(), b->GetLeader());
    b->m_nLeaderId = 4242; // a leader that cannot be found is skipped
    EXPECT_EQ(list.GetTopRankedLeader(), a->GetLeader());
}

struct BattleCase
{
    const char* name;
    double dRatio;
    bool bWon;
    int32_t nExpected; // from morale 50
};

TEST_F(WorldArmyList, AdjustMoraleAfterBattle)
{
    // The numbers fit a gain of 5 x ratio and a loss of 10 / ratio, with the fraction of the
    // change dropped: 0.5 won gives +2 (52), 4.0 lost gives -2 (48) and 0.5 lost gives -20 (30). A
    // lost battle with a ratio of zero or below has no such quotient and leaves morale 0.
    const BattleCase cases[] = {
        {"Won05", 0.5, true, 52}, {"Lost05", 0.5, false, 30}, {"Lost4", 4.0, false, 48},
        {"Won3", 3.0, true, 65},  {"LostRatio0", 0.0, false, 0}, {"LostNegative", -2.0, false, 0},
    };
    for (const BattleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWorldArmyList list;
        CWorldArmy* a = MakeArmy(1, 10);
        CWorldArmy* b = MakeArmy(2, 10);
        a->m_nMorale = 50;
        b->m_nMorale = 50;
        list.AddTail(a);
        list.AddTail(b);
        list.AdjustMoraleAfterBattle(c.dRatio, c.bWon);
        EXPECT_EQ(a->GetMorale(), c.nExpected);
        EXPECT_EQ(b->GetMorale(), c.nExpected);
    }
}

TEST_F(WorldArmyList, AddMovementPoints)
{
    CWorldArmyList list;
    CWorldArmy* a = MakeArmy(1, 10);
    a->m_dMovementPoints = 1.5;
    list.AddTail(a);
    // The points are added to what was left over, not put in its place. Both numbers are exact in
    // binary, so the sum can be compared with EXPECT_EQ.
    list.AddMovementPoints(15.0);
    EXPECT_EQ(a->m_dMovementPoints, 16.5);
}

// ---- validation ---------------------------------------------------------------------------------

TEST_F(WorldArmyList, ValidateAcceptsASoundArmy)
{
    CCastle* pCity = MakeCity(8, MakeNation(1));
    CWorldArmy* a = MakeArmy(1, 10, pCity);
    CPerson* pGeneral = a->GetLeader();
    // A general needs both links to the army's home city: his own base link, and his place in that
    // city's resident list. The checks below break one at a time.
    pGeneral->SetBaseCityLink(pCity);
    pCity->GetResidentList().AddTail(pGeneral);
    CWorldArmyList list;
    list.AddTail(a);
    EXPECT_TRUE(list.Validate());

    // A resident with the general's id stands for him.
    CPerson namesake(true);
    // Residents are matched by id and not by pointer. The namesake is a local object, so he must
    // be off the city's list again before this test ends; the next Clear sees to that.
    namesake.SetId(pGeneral->GetId());
    pCity->GetResidentList().Clear();
    pCity->GetResidentList().AddTail(&namesake);
    EXPECT_TRUE(list.Validate());
    pCity->GetResidentList().Clear();
    EXPECT_FALSE(list.Validate()); // not a resident of the home city
    // He is made a resident again first, so that the wrong base city is the only reason left for
    // the failure.
    pCity->GetResidentList().AddTail(pGeneral);
    pGeneral->SetBaseCityLink(MakeCity(9, nullptr));
    EXPECT_FALSE(list.Validate()); // based elsewhere
}

TEST_F(WorldArmyList, ValidateRejectsBrokenArmies)
{
    struct Case
    {
        const char* name;
        std::function<void(CWorldArmy&)> breakIt;
    };
    // Each case breaks one rule on a newly made army, so no case can hide behind the damage of
    // another.
    const Case cases[] = {
        {"Id100001", [](CWorldArmy& a) { a.SetId(100001); }},
        {"NegativeId", [](CWorldArmy& a) { a.SetId(-1); }},
        {"GeneralsWithoutSoldiers", [](CWorldArmy& a) { a.m_Generals.GetAt(1)->StoreSoldierCount(0); }},
        {"LeaderNoGeneral", [](CWorldArmy& a) { a.m_nLeaderId = 4; }},
        {"NoHomeCity", [](CWorldArmy& a) { a.SetHomeCity(nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCastle* pCity = MakeCity(8, nullptr);
        // 100000 is the largest id that still passes, as the case with 100001 shows. The city has
        // no nation, which does not make an army invalid.
        CWorldArmy* a = MakeArmy(100000, 10, pCity);
        a->GetLeader()->SetBaseCityLink(pCity);
        pCity->GetResidentList().AddTail(a->GetLeader());
        CWorldArmyList list;
        list.AddTail(a);
        // The army must be sound before it is broken; otherwise the failure below would prove
        // nothing about the case.
        ASSERT_TRUE(list.Validate());
        c.breakIt(*a);
        EXPECT_FALSE(list.Validate());
    }
}

// ---- files --------------------------------------------------------------------------------------

TEST_F(WorldArmyList, FullFormRoundTrip)
{
    CWorldArmyList list;
    list.AddTail(MakeArmy(3, 10));
    list.AddTail(MakeArmy(1, 20));
    // The second argument false selects the form with whole armies, and true the one with ids
    // only. Reading must use the same form as writing.
    const rt::Bytes bytes = rt::WriteWith([&](CMyFile& f) { return list.Write(f, false); });
    CWorldArmyList copy;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return copy.Read(f, false); }));
    EXPECT_EQ(Ids(copy), (std::vector<int32_t>{3, 1}));
    // Writing the copy again must give the same bytes, which compares every written field without
    // naming them here.
    EXPECT_EQ(rt::WriteWith([&](CMyFile& f) { return copy.Write(f, false); }), bytes);
    // A cut-off record may fail after some armies have already been created. They are deleted on
    // each try, and the result is kept first because it is what the helper judges.
    rt::ExpectEveryTruncationFailsWith(bytes, [](CMyFile& f) {
        CWorldArmyList l;
        const bool ok = l.Read(f, false);
        l.Clear(true);
        return ok;
    });
    // The armies in the copy were created by Read and belong to this test, so they are deleted
    // here.
    copy.Clear(true);
}

TEST_F(WorldArmyList, IdsOnlyFormAndLinkFixUpDropUnknownIds)
{
    CWorldArmy* a = MakeArmy(3, 10);
    CWorldArmy* b = MakeArmy(5, 10);
    // The record is a leading 1, the count 3 and then the ids in list order.
    const rt::Bytes bytes = rt::ByteBuilder().I32(1).I32(3).I32s({5, 4, 3}).Get();
    CWorldArmyList list;
    ASSERT_TRUE(rt::ReadWith(bytes, [&](CMyFile& f) { return list.Read(f, true); }));
    EXPECT_EQ(list.GetPendingIdCount(), 3);
    EXPECT_EQ(rt::WriteWith([&](CMyFile& f) { return list.Write(f, true); }), bytes); // pending ids kept
    // Id 4 is unknown to the look-up and is dropped, which makes the result 1. The others keep
    // their order, 5 before 3, and no id stays pending.
    const int nDropped = list.ConvertLinkIDsToRealPointers([&](int32_t id) {
        return id == 3 ? a : (id == 5 ? b : nullptr);
    });
    EXPECT_EQ(nDropped, 1);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{5, 3}));
    EXPECT_EQ(list.GetPendingIdCount(), 0);
}

TEST_F(WorldArmyList, BadRecordsFail)
{
    CWorldArmyList list;
    // Three records that must be refused: a leading number other than 1, a count of 1000 followed
    // by a single id, and a negative count in the full form. None of them may leave an army in the
    // list.
    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32(2).I32(0).Get(), [&](CMyFile& f) { return list.Read(f, true); }));
    EXPECT_FALSE(
        rt::ReadWith(rt::ByteBuilder().I32(1).I32(1000).I32(1).Get(), [&](CMyFile& f) { return list.Read(f, true); }));
    EXPECT_FALSE(rt::ReadWith(rt::ByteBuilder().I32(1).I32(-5).Get(), [&](CMyFile& f) { return list.Read(f, false); }));
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(WorldArmyList, ClearWithDeletionFreesAnArmyListedTwiceOnce)
{
    CWorldArmyList list;
    // Made with new and not by the fixture, because Clear(true) deletes what the list holds. The
    // list has three entries but only two armies, so two deletions are right.
    auto* pArmy = new CWorldArmy;
    list.AddTail(pArmy);
    list.AddTail(pArmy);
    list.Add(new CWorldArmy);
    list.Clear(true); // the sanitizer build reports a double free
    EXPECT_TRUE(list.IsEmpty());
}
} // namespace
