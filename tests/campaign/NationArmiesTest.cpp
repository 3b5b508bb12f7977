// Each nation's kept armies (CNationArmies) against the walk of the whole army list: through every
// change they depend on (the list's members and order, an army's home city, a city's owner, a nation's
// id), inside and outside a turn's scope, in check mode and with the kept look-ups off; a nation's
// supplies step with armies going inside it; and generated campaigns played with the table kept and
// with the walks.
#include "support/CampaignCheckMode.h"
#include "support/CampaignRulesFixture.h"
#include "support/KeptCostsFolder.h"

#include "base/PathMapInformation.h"
#include "campaign/ArmyReachIndex.h"
#include "campaign/ArmyUpkeep.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "campaign/CampaignTurn.h"
#include "campaign/Castle.h"
#include "campaign/NationArmies.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using rules::World;

namespace
{

std::vector<CWorldArmy*> Walk(CCampaignData& c, const CNation* pNation)
{
    std::vector<CWorldArmy*> out;
    for (CWorldArmy* p : c.GetWorldArmies())
        if (p && p->GetNation() == pNation)
            out.push_back(p);
    return out;
}

std::vector<CWorldArmy*> WalkById(CCampaignData& c, int32_t nId)
{
    std::vector<CWorldArmy*> out;
    for (CWorldArmy* p : c.GetWorldArmies())
        if (p && p->GetNationId() == nId)
            out.push_back(p);
    return out;
}

CWorldArmy* MakeArmy(CCampaignData& c, CCastle* pHome)
{
    CWorldArmy* pArmy = c.NewWorldArmy();
    pArmy->SetHomeCity(pHome);
    return pArmy;
}

} // namespace

// The suite plays in a game folder of its own where a campaign's preparation keeps the cost tables it
// floods (support/KeptCostsFolder.h): the same generated campaigns are flooded once.
class KeptNationArmies : public testdata::KeptCostsSuite
{
};

// Four nations (one shares an id later), four cities, five armies (one without a home city); after
// each change every nation's armies and every id's armies (a nation's, -1, one nobody has) are the
// walk's, asked twice. Unchanged questions are answered from the table as made; a change makes it
// again at the next question.
TEST_F(KeptNationArmies, EachNationsArmiesAreTheWalksThroughEveryChange)
{
    for (const CCampaignCaches::EMode mode : {CCampaignCaches::MODE_CHECK, CCampaignCaches::MODE_ON,
                                              CCampaignCaches::MODE_OFF})
    {
        World w;
        CCampaignData& c = *w.c;
        CArmyReachIndex& reach = c.GetArmyReach();
        c.GetCaches().SetMode(mode);
        CNation* a = w.AddNation(1);
        CNation* b = w.AddNation(2);
        CNation* d = w.AddNation(3);
        CCastle* a1 = w.AddCity(1, a, true);
        CCastle* a2 = w.AddCity(2, a, false);
        CCastle* b1 = w.AddCity(3, b, true);
        CCastle* d1 = w.AddCity(4, d, true);
        std::vector<CWorldArmy*> armies = {MakeArmy(c, a1), MakeArmy(c, b1), MakeArmy(c, a2), MakeArmy(c, nullptr),
                                           MakeArmy(c, d1)};
        CNationArmies& kept = c.GetNationArmies();
        auto scope = std::make_unique<CArmyReachIndex::CScope>(reach);
        struct
        {
            const char* what;
            std::function<void()> change;
            bool bChanges; // the table is made again at the next question
        } steps[] = {
            {"at the start", [] {}, true},
            {"asked again unchanged", [] {}, false},
            {"an army's home city changes", [&] { armies[0]->SetHomeCity(b1); }, true},
            {"a home city set to the one it is", [&] { armies[1]->SetHomeCity(b1); }, false},
            {"a city changes owner", [&] { a2->SetOwnerNation(b); }, true},
            {"a city loses its owner", [&] { d1->SetOwnerNation(nullptr); }, true},
            {"an army without a home city gets one", [&] { armies[3]->SetHomeCity(a1); }, true},
            {"an army made", [&] { armies.push_back(MakeArmy(c, a1)); }, true},
            {"an army deleted", [&] {
                 c.DeleteWorldArmy(armies[1]);
                 armies.erase(armies.begin() + 1);
             }, true},
            {"the list reordered", [&] {
                 c.GetWorldArmies().Remove(armies.back());
                 c.GetWorldArmies().Add(armies.back());
             }, true},
            {"a re-sort of equal strengths", [&] { c.GetWorldArmies().SortByStrength(); }, true},
            {"an army listed twice", [&] { c.GetWorldArmies().AddTail(armies[0]); }, true},
            {"and listed once again", [&] {
                 c.GetWorldArmies().Remove(armies[0]);
                 c.GetWorldArmies().AddTail(armies[0]);
             }, true},
            {"a home city rebound by the link fix-up", [&] {
                 armies[0]->ConvertLinkIDsToRealPointers([&](int32_t) { return a1; }, nullptr);
             }, true},
            {"a nation renumbered", [&] { b->SetId(5); }, false},
            {"two nations of one id", [&] {
                 d1->SetOwnerNation(d);
                 d->SetId(1);
             }, true},
            {"the scope closed", [&] { scope.reset(); }, false},
            {"a home city changes outside the scope", [&] { armies[2]->SetHomeCity(d1); }, false},
            {"the scope opened again", [&] { scope = std::make_unique<CArmyReachIndex::CScope>(reach); }, true},
        };
        const CNation* nations[] = {nullptr, a, b, d};
        for (const auto& step : steps)
        {
            step.change();
            const uint64_t nBuilds = kept.GetBuildCount();
            for (int nAsk = 0; nAsk < 2; ++nAsk)
            {
                for (const CNation* n : nations)
                    EXPECT_EQ(kept.Of(n), Walk(c, n)) << step.what << ", nation " << (n ? n->GetId() : -1);
                for (const int32_t id : {-1, 1, 2, 3, 5, 99})
                    EXPECT_EQ(kept.OfId(id), WalkById(c, id)) << step.what << ", id " << id;
            }
            if (mode != CCampaignCaches::MODE_OFF && scope)
            {
                // One table for all the step's questions, made again only after a change.
                EXPECT_EQ(kept.GetBuildCount() - nBuilds, step.bChanges ? 1u : 0u) << step.what;
            }
            else
            {
                EXPECT_EQ(kept.GetBuildCount(), nBuilds) << step.what;
            }
        }
        EXPECT_EQ(c.GetCaches().GetMismatches(), 0) << c.GetCaches().GetFirstMismatch();
        if (mode == CCampaignCaches::MODE_CHECK)
        {
            EXPECT_GT(c.GetCaches().GetChecks(), 0);
        }
    }
}

// The nation's supplies step (its morale losses, then its armies without soldiers deleted) in a
// played campaign, once with the kept look-ups off and once in check mode: an army of the nation made
// just before the step and one without soldiers go inside it, another without morale loses a tenth,
// and the campaigns stay byte for byte alike. Each nation's armies asked around an army made and
// deleted inside the scope are the walk's at each moment.
TEST_F(KeptNationArmies, ArmiesMadeAndDeletedAroundANationsSuppliesAreSeenAsTheWalkSeesThem)
{
    CCampaignRunner literal, kept;
    std::string error;
    ASSERT_TRUE(literal.Generate(20, 3, 9, error)) << error;
    ASSERT_TRUE(kept.Generate(20, 3, 9, error)) << error;
    literal.GetCampaign()->GetCaches().SetMode(CCampaignCaches::MODE_OFF);
    kept.GetCampaign()->GetCaches().SetMode(CCampaignCaches::MODE_CHECK);
    for (CCampaignRunner* r : {&literal, &kept})
    {
        r->SetObserverMode();
        r->SetStepsPerTurn(3);
        for (int t = 0; t < 3; ++t)
        {
            SCampaignTurnReport report;
            ASSERT_TRUE(r->RunTurn(report, error)) << error;
        }
    }
    int nGone = -1;
    for (CCampaignRunner* r : {&literal, &kept})
    {
        CCampaignData& c = *r->GetCampaign();
        CArmyReachIndex::CScope scope(c.GetArmyReach());
        // The first nation with two armies holding generals.
        CNation* pNation = nullptr;
        std::vector<CWorldArmy*> mine;
        for (CNation* n : c.GetNations())
        {
            mine.clear();
            for (CWorldArmy* p : Walk(c, n))
                if (p->m_Generals.GetCount() > 0 && p->GetUnitCount() > 0)
                    mine.push_back(p);
            if (mine.size() >= 2)
            {
                pNation = n;
                break;
            }
        }
        ASSERT_NE(pNation, nullptr);
        CNationArmies& table = c.GetNationArmies();
        ASSERT_EQ(table.Of(pNation), Walk(c, pNation));
        // An army made for the nation (no generals: it goes with the step) and one made and deleted.
        CWorldArmy* pMade = MakeArmy(c, mine[0]->GetHomeCity());
        ASSERT_EQ(table.Of(pNation), Walk(c, pNation));
        EXPECT_EQ(table.Of(pNation).back(), pMade);
        CWorldArmy* pBrief = MakeArmy(c, mine[1]->GetHomeCity());
        ASSERT_EQ(table.OfId(pNation->GetId()), WalkById(c, pNation->GetId()));
        c.DeleteWorldArmy(pBrief);
        ASSERT_EQ(table.Of(pNation), Walk(c, pNation));
        // One army without soldiers, one without morale.
        for (CPerson* g : mine[0]->m_Generals)
            if (g)
                g->StoreSoldierCount(0);
        mine[1]->m_nMorale = 0;
        const int nBefore = c.GetWorldArmies().GetCount();
        CAMPAIGN_UpdateArmySupplies(c, *pNation);
        const int n = nBefore - c.GetWorldArmies().GetCount();
        EXPECT_GE(n, 2); // the army made and the one without soldiers
        if (nGone < 0)
            nGone = n;
        EXPECT_EQ(n, nGone);
        EXPECT_EQ(table.Of(pNation), Walk(c, pNation));
        EXPECT_EQ(table.OfId(pNation->GetId()), WalkById(c, pNation->GetId()));
    }
    std::vector<uint8_t> bytesA, bytesB;
    ASSERT_TRUE(literal.GetBytes(bytesA) && kept.GetBytes(bytesB));
    EXPECT_EQ(bytesA, bytesB);
    EXPECT_EQ(kept.GetCampaign()->GetCaches().GetMismatches(), 0) << kept.GetCampaign()->GetCaches().GetFirstMismatch();
    EXPECT_GT(kept.GetCampaign()->GetCaches().GetChecks(), 0);
}

// A generated campaign played with the routes step (its re-planning and walks ask for each nation's
// armies too) and the engagements, in check mode beside one with the kept look-ups off: the same lines
// every turn and the same bytes at the end, no mismatch, and the table made far fewer times than asked.
TEST_F(KeptNationArmies, AGeneratedCampaignPlaysInCheckModeAsWithTheWalks)
{
    CCampaignRunner literal, kept;
    ASSERT_TRUE(testdata::GenerateInCheckMode(kept, 24));
    std::string error;
    ASSERT_TRUE(literal.Generate(24, 3, 9, error)) << error;
    literal.GetCampaign()->GetCaches().SetMode(CCampaignCaches::MODE_OFF);
    for (CCampaignRunner* r : {&literal, &kept})
    {
        r->SetObserverMode();
        r->SetStepsPerTurn(3);
        r->SetArmyMovement(true);
        r->SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
    }
    for (int t = 1; t <= 8; ++t)
    {
        SCampaignTurnReport x, y;
        ASSERT_TRUE(literal.RunTurn(x, error)) << "turn " << t << ": " << error;
        ASSERT_TRUE(kept.RunTurn(y, error)) << "turn " << t << ": " << error;
        ASSERT_EQ(x.ToString(), y.ToString()) << "turn " << t;
    }
    std::vector<uint8_t> bytesA, bytesB;
    ASSERT_TRUE(literal.GetBytes(bytesA) && kept.GetBytes(bytesB));
    EXPECT_EQ(bytesA, bytesB);
    EXPECT_EQ(kept.GetCampaign()->GetCaches().GetMismatches(), 0) << kept.GetCampaign()->GetCaches().GetFirstMismatch();
    const CNationArmies& table = kept.GetCampaign()->GetNationArmies();
    EXPECT_GT(table.GetQuestionCount(), 0u);
    EXPECT_LT(table.GetBuildCount() * 2, table.GetQuestionCount());
    EXPECT_EQ(literal.GetCampaign()->GetNationArmies().GetQuestionCount(), 0u);
}

// The enemy armies in reach of a point (CNation::GetEnemyArmiesInReach, read from the table's groups of
// the nations at war while it answers) against the walk of the whole army list, for every nation of a
// played generated campaign and every army's and city's position, on land and at sea. Played first,
// then every nation at war with every other but one, and every army's reach a square of cells of the
// land grid around it: answers from several nations' groups (the walk again), from one group and from none are all met.
TEST_F(KeptNationArmies, EnemyArmiesInReachAreTheWalksForEveryNationAndPoint)
{
    CCampaignRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Generate(36, 6, 9, error)) << error;
    runner.SetObserverMode();
    runner.SetStepsPerTurn(3);
    runner.SetArmyMovement(true);
    runner.SetWorldStep(CCampaignTurn::STEP_ENGAGEMENTS, true);
    for (int t = 1; t <= 4; ++t)
    {
        SCampaignTurnReport report;
        ASSERT_TRUE(runner.RunTurn(report, error)) << "turn " << t << ": " << error;
    }
    CCampaignData& c = *runner.GetCampaign();
    std::vector<CNation*> nations;
    for (CNation* pNation : c.GetNations())
        nations.push_back(pNation);
    ASSERT_GE(nations.size(), 3u);
    for (CNation* a : nations)
        for (CNation* b : nations)
            if (a != b && a != nations[0] && b != nations[0])
                a->GetWars().Insert(b->GetId());
    // Armies walk on the land grid of the campaign's influence map.
    const CPathMapInformation* pGrid = c.GetInfluenceMap().GetGrid();
    ASSERT_NE(pGrid, nullptr);
    for (CWorldArmy* w : c.GetWorldArmies())
    {
        w->m_pPathMap = pGrid;
        const CPt2i at = w->m_pPathMap->WorldToCell(w->GetPosition());
        w->m_ReachMap.Clear();
        for (int dy = -30; dy <= 30; ++dy)
            for (int dx = -30; dx <= 30; ++dx)
            {
                const CPt2i cell(at.x + dx, at.y + dy);
                if (w->m_pPathMap->IsOnGrid(cell))
                    w->m_ReachMap.Set(static_cast<uint32_t>(w->m_pPathMap->CellToIndex(cell)), 0);
            }
    }
    const auto walk = [&c](const CNation& nation, const CPt2i& pt, bool bAtSea) {
        std::vector<CWorldArmy*> out;
        for (CWorldArmy* w : c.GetWorldArmies())
        {
            const CNation* pNation = w ? w->GetNation() : nullptr;
            if (pNation && pNation->IsAtWarWithId(nation.GetId()) && w->IsAtSea() == bAtSea && w->IsInReach(pt))
                out.push_back(w);
        }
        return out;
    };
    std::vector<CPt2i> points;
    for (const CWorldArmy* w : c.GetWorldArmies())
        points.push_back(w->GetPosition());
    for (const CCastle* pCity : c.GetCastles())
        points.push_back(pCity->GetPosition());
    int nFound = 0, nFromSeveral = 0, nAsked = 0;
    CArmyReachIndex::CScope scope(c.GetArmyReach());
    for (const CNation* pNation : nations)
        for (const CPt2i& pt : points)
            for (const bool bAtSea : {false, true})
            {
                CWorldArmyList out;
                const bool bAny = pNation->GetEnemyArmiesInReach(pt, out, bAtSea);
                const std::vector<CWorldArmy*> expected = walk(*pNation, pt, bAtSea);
                ASSERT_EQ(std::vector<CWorldArmy*>(out.begin(), out.end()), expected)
                    << "nation " << pNation->GetId() << " at " << pt.x << "," << pt.y;
                EXPECT_EQ(bAny, !expected.empty());
                ++nAsked;
                nFound += bAny ? 1 : 0;
                bool bSeveral = false;
                for (const CWorldArmy* w : expected)
                    bSeveral = bSeveral || w->GetNation() != expected.front()->GetNation();
                nFromSeveral += bSeveral ? 1 : 0;
            }
    EXPECT_GT(c.GetNationArmies().GetQuestionCount(), 0u);
    EXPECT_GT(nFound, nFromSeveral) << nAsked << " questions";
    EXPECT_GT(nFromSeveral, 0) << nAsked << " questions";
    EXPECT_LT(nFound, nAsked);
}
