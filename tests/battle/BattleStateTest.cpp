// The battle's state declared once (battle/SimState.h): a battle copied onto one built alike goes on
// exactly as the original (a duel, a walled duel and a campaign battle, copied every 50 frames and
// followed for 300); every declared field of every class moves the hash and the dump names it; a
// formation the battle adds to its set while it runs is told from none and travels with a copy; a copy
// onto a battle of another set-up (seed, campaign random set) is refused; the local player slot is not
// state.
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "battle/ArmyScenario.h"
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "battle/BattlefieldCell.h"
#include "battle/FormationSet.h"
#include "battle/SimState.h"
#include "battle/Unit.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "command/BattFormation.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include "support/CampaignPairBattle.h"
#include "support/CapturedLog.h"
#include "support/InSampleTree.h"
#include "support/TestSize.h"
#include "StateCopyCheck.h"
#include "WholeBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::unique_ptr<CBattleRunner> MakeScenario(const std::string& strScenario, uint32_t nSeed)
{
    auto pRunner = std::make_unique<CBattleRunner>();
    std::string strError;
    EXPECT_EQ(pRunner->SetUp(strScenario, nSeed, strError), BATTLE_RUNNER_DONE) << strError;
    return pRunner;
}

using statecopy::CheckCopiesGoOn;
using statecopy::Every;
using statecopy::FirstDifference;

class BattleStateTest : public testdata::InSampleTree
{
};

// Copies every 50 frames, each followed 300 frames. A set-up costs more than the frames in the sanitized
// build, so its short size (./test) copies where a copy used to part: the walled duel in its first frames,
// where the gates' flags change, and both duels in the fight (they meet at about frame 540: targets,
// attackers, arrows); copies 300 frames apart reuse one battle. The long size copies every 50 frames.
TEST_F(BattleStateTest, CopiedDuelsGoOnExactlyAsTheOriginal)
{
    CheckCopiesGoOn([] { return MakeWholeBattle("duel", "", 1); },
                    testsize::Pick(std::vector<int>{600}, Every(0, 1500, 50)), 300, "duel");
    CheckCopiesGoOn([] { return MakeWholeBattle("duel", "vellgard_walls", 1); },
                    testsize::Pick(std::vector<int>{100, 600}, Every(0, 1500, 50)), 300, "walled duel");
}

// A battle of two armies of sample campaign 0 (the runner's --campaign 0): the armies' think steps,
// situations and roles, the divisions' orders and the battalions' bands are all in the copy.
TEST_F(BattleStateTest, CopiedCampaignBattleGoesOnExactlyAsTheOriginal)
{
    CCampaignRunner campaign;
    std::string strError;
    ASSERT_TRUE(campaign.Load(CAMPAIGN_MASTER_LIST_FILE, 0, 1, strError)) << strError;
    CheckCopiesGoOn(statecopy::CampaignBattles(campaign), testsize::Pick(std::vector<int>{0, 550}, Every(0, 900, 50)),
                    300, "campaign battle");
}

// The state does not depend on which player is local: a duel whose army 0 a human plays from slot 1,
// run with slot 1 local and with slot 2 local, hashes alike on every frame into the fight.
TEST_F(BattleStateTest, TheLocalSlotIsNotState)
{
    std::unique_ptr<CBattleRunner> battles[2];
    for (int k = 0; k < 2; ++k)
    {
        battles[k] = std::make_unique<CBattleRunner>();
        battles[k]->GetSession().SetLocalPlayerSlot(k + 1);
        SArmyScenarioShape shape;
        ASSERT_TRUE(BATTLE_GetArmyScenarioShape("duel", shape));
        std::string strError;
        ASSERT_EQ(battles[k]->SetUpWholeBattle(shape, "", 1, strError), BATTLE_RUNNER_DONE) << strError;
        battles[k]->GetSession().GetBattlefield().GetArmies().GetAt(0)->SetHuman(true, 1);
    }
    ASSERT_TRUE(battles[0]->GetSession().GetBattlefield().GetArmies().GetAt(0)->IsLocalHumanArmy());
    ASSERT_FALSE(battles[1]->GetSession().GetBattlefield().GetArmies().GetAt(0)->IsLocalHumanArmy());
    ASSERT_EQ(battles[0]->GetSession().Hash(), battles[1]->GetSession().Hash());
    for (int i = 0; i < testsize::Pick(620, 1500); ++i)
    {
        battles[0]->GetSession().RunFrame();
        battles[1]->GetSession().RunFrame();
        ASSERT_EQ(battles[0]->GetSession().Hash(), battles[1]->GetSession().Hash()) << "frame " << i + 1;
    }
}

// ---- every declared field moves the hash -----------------------------------------------------------------

// Perturbs each declared leaf of the object in turn (those of its member objects too; the items of
// its lists are objects of their own classes, checked apart): the session's hash changes, the
// object's dump differs first at the line of the leaf's name, and putting it back restores both.
template <class T>
void CheckEveryFieldMovesTheHash(const CBattleSession& session, T& object, const SSimSpares& spares, const char* pszClass,
                                 int nMinLeaves)
{
    const uint64_t nHash = session.Hash();
    std::string strDump;
    CSimDump dump(strDump, false);
    T::VisitSimState(dump, object);
    CSimPerturb counter(-1, spares, true);
    T::VisitSimState(counter, object);
    const int nLeaves = counter.GetLeafCount();
    EXPECT_GE(nLeaves, nMinLeaves) << pszClass;
    for (int n = 0; n < nLeaves; ++n)
    {
        CSimPerturb perturb(n, spares, true);
        T::VisitSimState(perturb, object);
        ASSERT_TRUE(perturb.Changed()) << pszClass << ": " << perturb.GetName() << " (leaf " << n << ") did not change";
        EXPECT_NE(session.Hash(), nHash) << pszClass << ": " << perturb.GetName();
        std::string strChanged;
        CSimDump changed(strChanged, false);
        T::VisitSimState(changed, object);
        const std::string strDiff = FirstDifference(strDump, strChanged);
        EXPECT_EQ(strDiff.rfind("\n  " + perturb.GetName(), 0), 0u)
            << pszClass << ": " << perturb.GetName() << " is not named first in the dump:" << strDiff;
        perturb.Restore();
        ASSERT_EQ(session.Hash(), nHash) << pszClass << ": " << perturb.GetName() << " was not put back";
    }
}

TEST_F(BattleStateTest, EveryDeclaredFieldMovesTheHash)
{
    // A duel as set up: armies, divisions with their generals and battalions built from formations.
    auto pDuel = MakeWholeBattle("duel", "", 1);
    CBattleSession& duel = pDuel->GetSession();
    // The melee scenario into the fight: figures with targets and attackers, archers' arrows in
    // flight.
    auto pMelee = MakeScenario("melee", 1);
    CBattleSession& melee = pMelee->GetSession();
    CUnit* pFigure = nullptr;
    for (int i = 0; pFigure == nullptr || melee.GetBattlefield().GetProjectiles().IsEmpty(); ++i)
    {
        ASSERT_LT(i, 400) << "no arrow flew, or no figure fights";
        SBattleFrameReport report;
        std::string strError;
        ASSERT_TRUE(pMelee->RunFrame(report, strError)) << strError;
        pFigure = nullptr;
        for (CUnit* p : melee.GetBattlefield().GetUnits())
            if (pFigure == nullptr && p->GetAction().GetTargetObject() != nullptr && !p->GetMeleeAttackers().IsEmpty())
                pFigure = p;
    }
    CProjectile* pArrow = melee.GetBattlefield().GetProjectiles().GetAt(0);
    auto* pEntry = new COrderInformation;
    pEntry->m_nStartFrame = melee.GetBattleFrame() + 100;
    pEntry->m_nArmyId = 0;
    pEntry->m_nDivision = 0;
    pEntry->SetOrder(new COrder(1, CPt2i(4000, 5000), -1, COrientation(16, 4)));
    ASSERT_TRUE(melee.QueueOrder(pEntry));
    // The walled field's scenario: walls, a gate and the armies' flags.
    auto pWalls = MakeScenario("field:vellgard_walls", 1);
    CBattleSession& walls = pWalls->GetSession();
    CTerrain* pTerrain = nullptr;
    CFlag* pFlag = nullptr;
    for (CTerrain* p : walls.GetBattlefield().GetTerrainObjects())
    {
        CFlag* pAsFlag = dynamic_cast<CFlag*>(p);
        if (pAsFlag != nullptr && pFlag == nullptr)
            pFlag = pAsFlag;
        if (pAsFlag == nullptr && pTerrain == nullptr)
            pTerrain = p;
    }
    ASSERT_NE(pTerrain, nullptr);
    ASSERT_NE(pFlag, nullptr);
    // A cell of the fight.
    CBattlefield& meleeField = melee.GetBattlefield();
    CBattlefieldCell* pCell = nullptr;
    for (int c = 0; c < meleeField.GetNumColumns() && pCell == nullptr; ++c)
        for (int r = 0; r < meleeField.GetNumRows() && pCell == nullptr; ++r)
            if (meleeField.GetCell(c, r).GetUnitCount(-1) > 0)
                pCell = &meleeField.GetCell(c, r);
    ASSERT_NE(pCell, nullptr);

    CBattalion* pBattalion = duel.GetBattlefield().GetBattalions().GetAt(0);
    CDivision* pDivision = duel.GetBattlefield().GetDivisions().GetAtIndex(0);
    CArmy* pArmy = duel.GetBattlefield().GetArmies().GetAt(0);
    // What a reference may point to instead (from any of the battles: the hash takes ids).
    SSimSpares spares;
    spares.pUnit = duel.GetBattlefield().GetUnits().GetAt(duel.GetBattlefield().GetUnits().GetSize() - 1);
    spares.pTerrain = pTerrain;
    spares.pFlag = pFlag;
    spares.pProjectile = pArrow;
    spares.pDivision = pDivision;
    spares.pBattFormation = pBattalion->GetFormation();
    spares.pDivFormation = pDivision->GetFormation();
    spares.pArmyFormation = pDuel->GetFormationSet().GetArmyFormations().GetFirst();

    CheckEveryFieldMovesTheHash(melee, melee, spares, "session", 8);
    CheckEveryFieldMovesTheHash(melee, *pFigure, spares, "figure", 70);
    CheckEveryFieldMovesTheHash(melee, *pArrow, spares, "projectile", 11);
    CheckEveryFieldMovesTheHash(melee, melee.GetBattlefield().GetProjectiles(), spares, "projectile list", 1);
    CheckEveryFieldMovesTheHash(melee, *pEntry, spares, "pending order", 8);
    CheckEveryFieldMovesTheHash(walls, *pTerrain, spares, "terrain object", 12);
    CheckEveryFieldMovesTheHash(walls, *pFlag, spares, "flag", 14);
    CheckEveryFieldMovesTheHash(melee, *pCell, spares, "cell", 5);
    CheckEveryFieldMovesTheHash(duel, *pBattalion, spares, "battalion", 80);
    CheckEveryFieldMovesTheHash(duel, *pDivision, spares, "division", 80);
    CheckEveryFieldMovesTheHash(duel, *pArmy, spares, "army", 100);
    // The hidden monster, spawned among the walled field's armies and a few frames on: its fields move
    // the hash as those of the classes above.
    ASSERT_TRUE(walls.SpawnMonster(walls.GetBattlefield().GetUnits().GetAt(0)->GetPosition()));
    for (int i = 0; i < 3; ++i)
        walls.RunFrame();
    CheckEveryFieldMovesTheHash(walls, walls.GetMonster(), spares, "monster", 6);

    // A formation the battle adds while it runs (an order without a formation names -1, which the set
    // did not hold) is no formation of id -1 to the hash: its references, put where none was, move
    // the hash and the dump too.
    SSimSpares added = spares;
    added.pBattFormation = pBattalion->GetFormationSet()->FindOrAddBattFormation(
        ORDER_FORMATION_NONE, CFormationSet::ADDED_IN_BATTLE);
    ASSERT_TRUE(added.pBattFormation->IsAddedInBattle());
    CheckEveryFieldMovesTheHash(duel, *pBattalion, added, "battalion (a formation added in the battle)", 80);
}

// ---- what a battle adds to its formation set while it runs ------------------------------------------------

// A battalion's order that names no formation (-1) gets the default formation -1, which its set lacks
// and adds while the battle runs. The hash and the dump tell it from none; the copy adds it to the
// other battle's set (without logging it again) and refers to it there, and both battles go on alike.
TEST_F(BattleStateTest, ACopyCarriesAFormationAddedInTheBattle)
{
    auto pOriginal = MakeWholeBattle("duel", "", 1);
    auto pCopy = MakeWholeBattle("duel", "", 1);
    CBattleSession& original = pOriginal->GetSession();
    CBattleSession& copy = pCopy->GetSession();
    CBattalion* pBattalion = original.GetBattlefield().GetBattalions().GetAt(1);
    CBattalion* pCopied = copy.GetBattlefield().GetBattalions().GetAt(1);
    ASSERT_EQ(pBattalion->GetFormationSet()->GetBattFormations().FindById(ORDER_FORMATION_NONE), nullptr);
    ASSERT_EQ(pBattalion->GetAction().GetFormation(), nullptr) << "no order yet";
    for (int i = 0; i < 3; ++i)
    {
        original.RunFrame();
        copy.RunFrame();
    }
    std::string strNone;
    original.DumpState(strNone);
    const uint64_t nNone = original.Hash();
    {
        rt::CapturedLog log;
        original.SetUp(
            [pBattalion](CBattleSession&)
            {
                pBattalion->ExecuteOrder(
                    new COrder(1, CPt2i(5000, 5200), ORDER_FORMATION_NONE, COrientation(16, 4)), true);
            });
        EXPECT_TRUE(log.Contains("battalion formation -1 is missing"));
    }
    const CBattFormation* pAdded = pBattalion->GetAction().GetFormation();
    ASSERT_NE(pAdded, nullptr);
    EXPECT_EQ(pAdded->GetId(), ORDER_FORMATION_NONE);
    EXPECT_TRUE(pAdded->IsAddedInBattle());
    std::string strAdded;
    original.DumpState(strAdded);
    EXPECT_NE(strAdded.find("battalion 1.action.formation = formation -1 added in the battle\n"),
              std::string::npos);
    EXPECT_NE(strNone.find("battalion 1.action.formation = none\n"), std::string::npos);
    EXPECT_NE(original.Hash(), nNone);

    for (int i = 0; i < 5; ++i)
        original.RunFrame();
    const int nCopyFormations = pCopied->GetFormationSet()->GetBattFormations().GetCount();
    {
        rt::CapturedLog log;
        ASSERT_TRUE(copy.CopyStateFrom(original));
        EXPECT_FALSE(log.Contains("is missing")) << "the original logged it";
    }
    const CBattFormation* pCarried = pCopied->GetAction().GetFormation();
    ASSERT_NE(pCarried, nullptr);
    EXPECT_NE(pCarried, pAdded) << "a formation of the copy's own set";
    EXPECT_EQ(pCarried, pCopied->GetFormationSet()->GetBattFormations().FindById(ORDER_FORMATION_NONE));
    EXPECT_TRUE(pCarried->IsAddedInBattle());
    EXPECT_EQ(pCopied->GetFormationSet()->GetBattFormations().GetCount(), nCopyFormations + 1);
    ASSERT_EQ(copy.Hash(), original.Hash()) << statecopy::DescribeParting(original, copy);
    // A second copy finds it there.
    ASSERT_TRUE(copy.CopyStateFrom(original));
    EXPECT_EQ(pCopied->GetFormationSet()->GetBattFormations().GetCount(), nCopyFormations + 1);
    for (int i = 0; i < 60; ++i)
    {
        original.RunFrame();
        copy.RunFrame();
        ASSERT_EQ(copy.Hash(), original.Hash())
            << "frame " << original.GetBattleFrame() << statecopy::DescribeParting(original, copy);
    }
}

// ---- the copy's check of the set-up -----------------------------------------------------------------------

// A battle built alike in shape from another seed, or from another campaign random set, has other
// sub-commanders (names and attributes drawn in the set-up), which no declared field holds: a copy onto
// it is refused and leaves it as it was. A seed that drew only declared state (the walk's placement)
// is no obstacle, and neither is what the battles have done since (a battle that ran takes a copy).
TEST_F(BattleStateTest, ACopyOntoABattleOfAnotherSetUpIsRefused)
{
    CCampaignRunner campaign;
    std::string strError;
    ASSERT_TRUE(campaign.Load(CAMPAIGN_MASTER_LIST_FILE, 0, 1, strError)) << strError;
    CRandomStreams otherStreams = campaign.GetRandomStreams();
    otherStreams.s0.Next();
    const auto campaignBattle = [&campaign](const CRandomStreams& streams)
    {
        auto pRunner = std::make_unique<CBattleRunner>();
        std::string strSetUp;
        EXPECT_EQ(testdata::SetUpCampaignPairBattle(*pRunner, *campaign.GetCampaign(), -1, -1, streams, 1,
                                                    strSetUp),
                  BATTLE_RUNNER_DONE)
            << strSetUp;
        return pRunner;
    };
    using Make = std::function<std::unique_ptr<CBattleRunner>()>;
    struct SCase
    {
        const char* pszWhat;
        Make source;
        Make target;
        bool bTaken;
    };
    const SCase cases[] = {
        {"duel of one seed", [] { return MakeWholeBattle("duel", "", 1); },
         [] { return MakeWholeBattle("duel", "", 1); }, true},
        {"duel of another seed", [] { return MakeWholeBattle("duel", "", 1); },
         [] { return MakeWholeBattle("duel", "", 2); }, false},
        {"walled duel of another seed", [] { return MakeWholeBattle("duel", "vellgard_walls", 3); },
         [] { return MakeWholeBattle("duel", "vellgard_walls", 1); }, false},
        {"walk of another seed", [] { return MakeScenario("walk", 1); },
         [] { return MakeScenario("walk", 2); }, true},
        {"campaign battle of one random set", [&] { return campaignBattle(campaign.GetRandomStreams()); },
         [&] { return campaignBattle(campaign.GetRandomStreams()); }, true},
        {"campaign battle of another random set", [&] { return campaignBattle(campaign.GetRandomStreams()); },
         [&] { return campaignBattle(otherStreams); }, false},
    };
    for (const SCase& c : cases)
    {
        auto pSource = c.source();
        auto pTarget = c.target();
        CBattleSession& source = pSource->GetSession();
        CBattleSession& target = pTarget->GetSession();
        // Both have run (the target less far), so each took its print before its first frame.
        for (int i = 0; i < 40; ++i)
        {
            source.RunFrame();
            if (i < 20)
                target.RunFrame();
        }
        std::string strBefore;
        target.DumpState(strBefore);
        const uint64_t nBefore = target.Hash();
        rt::CapturedLog log;
        ASSERT_EQ(target.CopyStateFrom(source), c.bTaken) << c.pszWhat;
        if (c.bTaken)
        {
            EXPECT_EQ(target.Hash(), source.Hash()) << c.pszWhat;
            continue;
        }
        EXPECT_TRUE(log.Contains("CBattleSession::CopyStateFrom - refused")) << c.pszWhat;
        EXPECT_EQ(target.Hash(), nBefore) << c.pszWhat;
        std::string strAfter;
        target.DumpState(strAfter);
        EXPECT_EQ(FirstDifference(strBefore, strAfter), "") << c.pszWhat;
    }
}

// A figure list is hashed in its order, each figure by its own id: a cell's figures rotated by one place
// hash apart at every rotation but the last, which restores the order and the hash.
TEST_F(BattleStateTest, ACellsFiguresInAnotherOrderHashApart)
{
    auto pMelee = MakeScenario("melee", 1);
    CBattleSession& session = pMelee->GetSession();
    CBattlefield& field = session.GetBattlefield();
    CBattlefieldCell* pCell = nullptr;
    int nArmy = -1;
    for (int c = 0; c < field.GetNumColumns() && pCell == nullptr; ++c)
        for (int r = 0; r < field.GetNumRows() && pCell == nullptr; ++r)
            for (int k = 0; k < CBattlefieldCell::ARMY_COUNT && pCell == nullptr; ++k)
                if (field.GetCell(c, r).GetUnits(k).GetSize() >= 3)
                {
                    pCell = &field.GetCell(c, r);
                    nArmy = k;
                }
    ASSERT_NE(pCell, nullptr);
    const uint64_t nHash = session.Hash();
    const int n = pCell->GetUnits(nArmy).GetSize();
    for (int i = 1; i <= n; ++i)
    {
        CUnit* pFirst = pCell->GetUnits(nArmy).GetAt(0);
        pCell->RemoveUnit(pFirst);
        pCell->AddUnit(pFirst);
        EXPECT_EQ(session.Hash() == nHash, i == n) << "rotated by " << i << " of " << n;
    }
}

// The dump names every object and field: a line per field, the objects of the battlefield by their
// place in its lists.
TEST_F(BattleStateTest, TheDumpNamesTheFields)
{
    auto pMelee = MakeScenario("melee", 1);
    CBattleSession& session = pMelee->GetSession();
    for (int i = 0; i < 5; ++i)
        session.RunFrame();
    std::string strDump;
    session.DumpState(strDump);
    EXPECT_EQ(strDump.rfind("frame = 5\n", 0), 0u) << strDump.substr(0, 200);
    for (const char* pszLine : {"\nbattlefield.figure 12.hit points = ", "\nbattlefield.figure 12.action.target object = ",
                                "\nbattlefield.figure 12.blocked steps[1] = ", "\nbattlefield.cell 3.figures[2] = [",
                                "\nbattlefield.battalion 0.band figures[0][1] = [", "\nbattlefield.division 0.general = ",
                                "\nbattlefield.army 1.think queue = [", "\nbattlefield.projectiles.next serial = "})
        EXPECT_NE(strDump.find(pszLine), std::string::npos) << pszLine;
    EXPECT_EQ(strDump.find("local"), std::string::npos);
    // The hidden monster adds its lines only once it exists, after the battlefield's.
    EXPECT_EQ(strDump.find("\nmonster."), std::string::npos);
    ASSERT_TRUE(session.SpawnMonster(CPt2i(4480, 4480)));
    session.RunFrame();
    strDump.clear();
    session.DumpState(strDump);
    for (const char* pszLine : {"\nmonster.exists = 1\n", "\nmonster.x = ", "\nmonster.heading = ", "\nmonster.struck = "})
        EXPECT_NE(strDump.find(pszLine), std::string::npos) << pszLine;
    EXPECT_GT(strDump.find("\nmonster.exists"), strDump.rfind("\nbattlefield."));
}

} // namespace
