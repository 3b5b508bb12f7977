// The battle's state hash keeps its value: the per-turn hashes travel between network peers and stand in
// replays and in the hash logs, so a faster walk must give exactly the words, in exactly the order, of
// the plain walk kept here (every declared field one after another, each as one 64-bit word, folded
// into four FNV-1a lanes; a field whose digest the hash keeps between writes as one word, the plain
// walk of that field alone taken afresh, so a write that did not drop a kept digest parts the two). Battles
// of several shapes and seeds (arrows in flight, fallen and fleeing figures, the walled field's flags, the
// hidden monster) are compared with it at every frame.
#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "base/Hash.h"
#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "battle/BattlefieldCell.h"
#include "battle/SimState.h"
#include "battle/Unit.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignRunner.h"
#include "command/BattFormation.h"
#include "command/Battalion.h"
#include "command/DivFormation.h"
#include "command/Division.h"
#include "people/Person.h"

#include "support/CampaignPairBattle.h"
#include "support/InSampleTree.h"
#include "support/TestSize.h"
#include "WholeBattle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace
{

// ---- the plain walk ------------------------------------------------------------------------------------
// Ids of referred objects, made from the objects' own numbers.
int64_t PlainId(const CUnit* p)
{
    return p != nullptr ? SIMSTATE_FigureId(p->GetArmyId(), p->GetDivisionNumber(), p->GetBattalionIndex(),
                                            p->GetIndexInBattalion())
                        : -1;
}
int64_t PlainId(const CTerrain* p)
{
    return p != nullptr ? SIMSTATE_REF_TERRAIN | static_cast<uint32_t>(p->GetObjectId()) : -1;
}
int64_t PlainId(const CAttackableObj* p)
{
    if (p == nullptr)
        return -1;
    return p->IsUnit() ? PlainId(static_cast<const CUnit*>(p)) : PlainId(static_cast<const CTerrain*>(p));
}
int64_t PlainId(const CProjectile* p)
{
    return p != nullptr ? p->GetSerial() : -1;
}
int64_t PlainId(const CDivision* p)
{
    if (p == nullptr)
        return -1;
    const CArmy* pArmy = p->GetArmy();
    return static_cast<int64_t>(pArmy != nullptr ? pArmy->GetArmyId() : -1) << 32 | static_cast<uint32_t>(p->GetNumber());
}
int64_t PlainId(const CBattFormation* p)
{
    if (p == nullptr)
        return -1;
    return p->IsAddedInBattle() ? SIMSTATE_REF_ADDED_FORMATION | static_cast<uint32_t>(p->GetId())
                                : p->GetId();
}
int64_t PlainId(const CDivFormation* p)
{
    return p != nullptr ? p->GetId() : -1;
}
int64_t PlainId(const CArmyFormation* p)
{
    return p != nullptr ? p->GetId() : -1;
}

// Every declared field in the order of the declarations, one word each, no shortcut.
class CPlainHash
{
public:
    template <class T> void operator()(const char* pszName, T& field)
    {
        using P = std::remove_cv_t<T>;
        if constexpr (std::is_array_v<P>)
        {
            for (size_t i = 0; i < std::extent_v<P>; ++i)
                (*this)(pszName, field[i]);
        }
        else if constexpr (SimKeptClass<P>)
        {
            // A field with a kept digest: one word, the plain walk of the field alone, taken afresh.
            CPlainHash own;
            own(pszName, field.Get());
            Mix(own.Get());
        }
        else if constexpr (SimStateClass<P>)
            P::VisitSimState(*this, field);
        else if constexpr (std::is_same_v<P, COrderList> || std::is_same_v<P, COrderInformationList>)
        {
            Count("count", field.GetCount());
            for (auto* pItem : field)
                std::remove_cv_t<std::remove_reference_t<decltype(*pItem)>>::VisitSimState(*this, *pItem);
        }
        else if constexpr (std::is_same_v<P, std::unique_ptr<COrder>>)
        {
            Count("present", field ? 1 : 0);
            if (field)
                COrder::VisitSimState(*this, *field);
        }
        else
            Leaf(field);
    }
    template <class T> void Item(const char*, int, T& object) { std::remove_cv_t<T>::VisitSimState(*this, object); }
    template <class N> void Count(const char*, N n) { Mix(static_cast<uint64_t>(static_cast<int64_t>(n))); }
    void Person(const char*, const CPerson* p)
    {
        if (p == nullptr)
        {
            Mix(~uint64_t(0));
            return;
        }
        Mix(p->IsAlive() ? 1u : 0u);
        Mix(static_cast<uint64_t>(static_cast<int64_t>(p->m_nStatus)));
        Mix(static_cast<uint64_t>(static_cast<int64_t>(p->m_nWorldArmyId)));
    }

    uint64_t Get() const
    {
        const uint64_t words[5] = {m_a, m_b, m_c, m_d, m_nWords};
        CFnv1a64 hash;
        hash.Add(words);
        return hash.Get();
    }

private:
    template <class T> void Leaf(const T& field)
    {
        if constexpr (std::is_same_v<T, bool>)
            Mix(field ? 1u : 0u);
        else if constexpr (std::is_same_v<T, double>)
            Mix(std::bit_cast<uint64_t>(field));
        else if constexpr (std::is_same_v<T, float>)
            Mix(std::bit_cast<uint32_t>(field));
        else if constexpr (std::is_enum_v<T> || std::is_arithmetic_v<T>)
            Mix(static_cast<uint64_t>(static_cast<int64_t>(field)));
        else if constexpr (std::is_pointer_v<T>)
            Mix(static_cast<uint64_t>(PlainId(field)));
        else if constexpr (std::is_same_v<T, CPt2i>)
            Mix(Pair(field.x, field.y));
        else if constexpr (std::is_same_v<T, CVector2d>)
        {
            Mix(std::bit_cast<uint64_t>(field.x));
            Mix(std::bit_cast<uint64_t>(field.y));
        }
        else if constexpr (std::is_same_v<T, COrientation>)
            Mix(std::bit_cast<uint32_t>(field.GetDegrees()));
        else if constexpr (std::is_same_v<T, CRect>)
        {
            Mix(Pair(field.left, field.top));
            Mix(Pair(field.right, field.bottom));
        }
        else if constexpr (std::is_same_v<T, CRandStream>)
            Mix(Pair(static_cast<int32_t>(field.GetState()), field.GetDraws()));
        else if constexpr (std::is_same_v<T, CReward>)
        {
            for (int i = 1; i <= CReward::AWARD_COUNT; ++i)
                Mix(static_cast<uint64_t>(static_cast<int64_t>(field.GetAward(i))));
        }
        else if constexpr (std::is_same_v<T, CUnitList> || std::is_same_v<T, CDivList> || std::is_same_v<T, CTerrainList>)
        {
            Mix(static_cast<uint64_t>(field.GetSize()));
            for (const auto* p : field)
                Mix(static_cast<uint64_t>(PlainId(p)));
        }
        else
            static_assert(sizeof(T) == 0, "a field kind the plain hash does not know");
    }
    static uint64_t Pair(int32_t a, int32_t b)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
    }
    void Mix(uint64_t w)
    {
        const uint64_t h = (m_a ^ w) * 0x100000001b3ull;
        m_a = m_b;
        m_b = m_c;
        m_c = m_d;
        m_d = h;
        ++m_nWords;
    }

    uint64_t m_a = 0xcbf29ce484222325ull;
    uint64_t m_b = 0xcbf29ce484222325ull ^ 1u;
    uint64_t m_c = 0xcbf29ce484222325ull ^ 2u;
    uint64_t m_d = 0xcbf29ce484222325ull ^ 3u;
    uint64_t m_nWords = 0;
};

// The session's hash by the plain walk (the hidden monster's declared state after the battlefield once it
// exists).
uint64_t PlainHash(const CBattleSession& session)
{
    CPlainHash visitor;
    CBattleSession::VisitSimState(visitor, session);
    return visitor.Get();
}

// ---- the battles -----------------------------------------------------------------------------------------

// What the frames of all battles showed, so the comparison is known to have met each kind of state.
struct SSeen
{
    int nProjectiles = 0;
    int nFallen = 0;
    int nFleeing = 0;
    int nFlags = 0;
    int nMonsterFrames = 0;
};

void Note(const CBattleSession& session, SSeen& seen)
{
    const CBattlefield& field = session.GetBattlefield();
    seen.nProjectiles = std::max(seen.nProjectiles, field.GetProjectiles().GetSize());
    int nFallen = 0;
    int nFleeing = 0;
    for (const CUnit* pUnit : field.GetUnits())
    {
        nFallen += pUnit->GetHitPoints() <= 0 || pUnit->IsLost() || pUnit->IsGone();
        nFleeing += pUnit->IsRetreating();
    }
    seen.nFallen = std::max(seen.nFallen, nFallen);
    seen.nFleeing = std::max(seen.nFleeing, nFleeing);
    int nFlags = 0;
    for (const CTerrain* pObject : field.GetTerrainObjects())
        nFlags += dynamic_cast<const CFlag*>(pObject) != nullptr;
    seen.nFlags = std::max(seen.nFlags, nFlags);
    seen.nMonsterFrames += session.GetMonster().Exists();
}

// Runs the battle nFrames frames; its hash equals the plain walk's as set up and after every frame.
void CheckFrames(CBattleSession& session, int nFrames, const std::string& strWhat, SSeen& seen,
                 const std::function<void(CBattleSession&, int)>& beforeFrame = nullptr)
{
    ASSERT_EQ(session.Hash(), PlainHash(session)) << strWhat << " as set up";
    for (int nFrame = 1; nFrame <= nFrames; ++nFrame)
    {
        if (beforeFrame)
            beforeFrame(session, nFrame);
        session.RunFrame();
        ASSERT_EQ(session.Hash(), PlainHash(session)) << strWhat << ", frame " << nFrame;
        Note(session, seen);
    }
}

class BattleStateHashTest : public testdata::InSampleTree
{
};

// Whole battles (runner scenarios) on the open and on the walled field, seeds of their own each, and a
// melee with the archers' arrows; the hidden monster spawned in one of them.
TEST_F(BattleStateHashTest, TheHashEqualsThePlainWalkEveryFrame)
{
    struct SCase
    {
        const char* pszScenario;
        const char* pszField;
        uint32_t nSeed;
        int nFrames;
        int nMonsterFrame; // 0: none
    };
    const SCase cases[] = {
        {"duel", "", 7, testsize::Pick(640, 1600), 0},
        {"duel", "vellgard_walls", 11, testsize::Pick(200, 1600), 0},
        {"lines", "", 23, testsize::Pick(120, 900), 60},
        {"plans:3", "", 5, testsize::Pick(100, 900), 0},
    };
    SSeen seen;
    for (const SCase& c : cases)
    {
        const std::string strWhat = std::string(c.pszScenario) + (c.pszField[0] ? " on " : "") + c.pszField +
                                    ", seed " + std::to_string(c.nSeed);
        auto pRunner = MakeWholeBattle(c.pszScenario, c.pszField, c.nSeed);
        CheckFrames(pRunner->GetSession(), c.nFrames, strWhat, seen,
                    [&c](CBattleSession& session, int nFrame)
                    {
                        if (nFrame == c.nMonsterFrame)
                        {
                            EXPECT_TRUE(session.SpawnMonster(session.GetBattlefield().GetUnits().GetAt(0)->GetPosition()));
                        }
                    });
        if (HasFatalFailure())
            return;
    }
    // The melee scenario of the runner: archers and foot close together.
    auto pMelee = std::make_unique<CBattleRunner>();
    std::string strError;
    ASSERT_EQ(pMelee->SetUp("melee", 3, strError), BATTLE_RUNNER_DONE) << strError;
    CheckFrames(pMelee->GetSession(), testsize::Pick(200, 900), "melee, seed 3", seen);
    if (HasFatalFailure())
        return;

    EXPECT_GT(seen.nProjectiles, 0) << "no arrow was in flight";
    EXPECT_GT(seen.nFallen, 0) << "no figure fell";
    EXPECT_GT(seen.nFleeing, 0) << "no figure fled";
    EXPECT_GT(seen.nFlags, 0) << "no flag stood";
    EXPECT_GT(seen.nMonsterFrames, 0) << "the monster never came";
}

// A battle of two armies of sample campaign 0 (the runner's --campaign 0): the armies' think steps, the
// divisions' generals and orders, the battalions' bands.
TEST_F(BattleStateHashTest, ACampaignBattleHashesAsThePlainWalkEveryFrame)
{
    CCampaignRunner campaign;
    std::string strError;
    ASSERT_TRUE(campaign.Load(CAMPAIGN_MASTER_LIST_FILE, 0, 1, strError)) << strError;
    CBattleRunner runner;
    ASSERT_EQ(testdata::SetUpCampaignPairBattle(runner, *campaign.GetCampaign(), -1, -1,
                                                campaign.GetRandomStreams(), 4, strError),
              BATTLE_RUNNER_DONE)
        << strError;
    SSeen seen;
    CheckFrames(runner.GetSession(), testsize::Pick(300, 1200), "campaign 0, seed 4", seen);
}

// The tables whose digests the hash keeps (band figures, a cell's figures and terrain) written through
// each of their ways in, right after a hash took the digests: the next hash takes them again, so it
// moves and still equals the plain walk; the table put back gives the first value again.
TEST_F(BattleStateHashTest, AWriteToAKeptTableIsHashedAgain)
{
    auto pRunner = MakeWholeBattle("duel", "vellgard_walls", 7);
    CBattleSession& session = pRunner->GetSession();
    for (int i = 0; i < 60; ++i)
        session.RunFrame();
    CBattlefield& field = session.GetBattlefield();
    CDivision* pDivision = field.GetDivisions().GetAtIndex(0);
    ASSERT_NE(pDivision, nullptr);
    ASSERT_FALSE(pDivision->GetBattalions().IsEmpty());
    CBattalion* pBattalion = pDivision->GetBattalions().GetAt(0);
    CUnit* pFigure = field.GetUnits().GetAt(0);
    ASSERT_FALSE(field.GetTerrainObjects().IsEmpty());
    CTerrain* pObject = field.GetTerrainObjects().GetAt(0);
    // A cell that holds neither.
    CBattlefieldCell* pCell = nullptr;
    for (int i = 0; pCell == nullptr && i < field.GetNumColumns() * field.GetNumRows(); ++i)
    {
        CBattlefieldCell& candidate = field.GetCell(i % field.GetNumColumns(), i / field.GetNumColumns());
        if (!candidate.GetUnits(pFigure->GetArmyId()).Contains(pFigure) &&
            !candidate.GetTerrain().Contains(pObject))
            pCell = &candidate;
    }
    ASSERT_NE(pCell, nullptr);
    CBattlefieldCell& cell = *pCell;

    struct SCase
    {
        const char* pszWhat;
        std::function<void()> write;
        std::function<void()> undo;
    };
    const SCase cases[] = {
        {"a battalion's band figures", [&] { pBattalion->GetPerimeterUnits(0, 1).Add(pFigure); },
         [&] { pBattalion->GetPerimeterUnits(0, 1).Remove(pFigure); }},
        {"a division's band figures", [&] { pDivision->GetPerimeterUnits(1, 2).Add(pFigure); },
         [&] { pDivision->GetPerimeterUnits(1, 2).Remove(pFigure); }},
        {"a cell's figures", [&] { cell.AddUnit(pFigure); }, [&] { cell.RemoveUnit(pFigure); }},
        {"a cell's terrain", [&] { cell.AddTerrain(pObject); }, [&] { cell.RemoveTerrain(pObject); }},
    };
    for (const SCase& c : cases)
    {
        const uint64_t nBefore = session.Hash();
        c.write();
        const uint64_t nWritten = session.Hash();
        EXPECT_NE(nWritten, nBefore) << c.pszWhat;
        EXPECT_EQ(nWritten, PlainHash(session)) << c.pszWhat;
        c.undo();
        EXPECT_EQ(session.Hash(), nBefore) << c.pszWhat;
    }
}

} // namespace
