#include "battle/BattleSession.h"
#include "battle/Weather.h"

#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "army/ArmyList.h"
#include "command/BattList.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include "base/Hash.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleDrawTrace.h"
#include "battle/Unit.h"

#include <utility>
#include <vector>

CBattleSession::CBattleSession()
{
    m_Field.SetContext(&m_Context);
}

CBattleSession::~CBattleSession() = default;

void CBattleSession::Seed(uint32_t nSeed)
{
    CRandomScope scope(m_Streams);
    WLIB_SeedRandom(0, nSeed);
}

void CBattleSession::CopyStreamsIn(const CRandomStreams& streams)
{
    CRandomDrawTrace* pTrace = m_Streams.pTrace;
    m_Streams = streams;
    m_Streams.pTrace = pTrace;
    m_EffectsStream = streams.s1; // until the weather's start takes it again
}

void CBattleSession::CopyStreamsOut(CRandomStreams& streams) const
{
    CRandomDrawTrace* pTrace = streams.pTrace;
    streams = m_Streams;
    streams.pTrace = pTrace;
}

void CBattleSession::SetDrawTrace(CBattleDrawTrace* pTrace)
{
    if (pTrace != nullptr)
        pTrace->SetContext(&m_Context);
    m_Streams.pTrace = pTrace;
}

void CBattleSession::InitOpenField()
{
    CRandomScope scope(m_Streams);
    m_bMakeUpTaken = false; // a new battle
    m_Field.InitOpenField();
}

bool CBattleSession::InitField(const char* pszName)
{
    CRandomScope scope(m_Streams);
    m_bMakeUpTaken = false;
    return m_Field.Init(pszName);
}

void CBattleSession::AddArmy(CArmy* pArmy)
{
    CRandomScope scope(m_Streams);
    m_Field.AddArmy(pArmy);
}

void CBattleSession::SetUp(const std::function<void(CBattleSession&)>& work)
{
    CRandomScope scope(m_Streams);
    work(*this);
}

// ---------------------------------------------------------------------------------------------------
// The battle frame: one call per line, in the documented order.

namespace
{
// Times one step of the frame for an attached phase timer.
class CPhaseScope
{
public:
    CPhaseScope(CBattleSession::CPhaseTimer* pTimer, const char* pszPhase) : m_pTimer(pTimer), m_pszPhase(pszPhase)
    {
        if (m_pTimer != nullptr)
            m_pTimer->Begin(m_pszPhase);
    }
    ~CPhaseScope()
    {
        if (m_pTimer != nullptr)
            m_pTimer->End(m_pszPhase);
    }
    CPhaseScope(const CPhaseScope&) = delete;
    CPhaseScope& operator=(const CPhaseScope&) = delete;

private:
    CBattleSession::CPhaseTimer* m_pTimer;
    const char* m_pszPhase;
};
} // namespace

void CBattleSession::RunFrame()
{
    TakeMakeUp();
    CRandomScope scope(m_Streams);
    // The ballistic table is built once, before the first frame, for the figures' launch speeds.
    if (m_Field.GetBallisticTable() == nullptr)
        CUnit::BuildBallisticTable(&m_Field);
    StepFrameCounter();
    // Each step of the frame in its order, timed by name when a phase timer is attached.
    const auto step = [this](const char* pszPhase, void (CBattleSession::*pStep)())
    {
        CPhaseScope phase(m_pPhaseTimer, pszPhase);
        (this->*pStep)();
    };
    step("weather", &CBattleSession::RunWeather);
    step("terrain", &CBattleSession::RunTerrainObjects);
    step("orders", &CBattleSession::DispatchDueOrders);
    step("projectiles", &CBattleSession::RunProjectiles);
    if (m_bPaused)
        return;
    if (m_Monster.Exists())
        step("monster", &CBattleSession::RunMonster);
    step("armies", &CBattleSession::RunArmies);
    step("divisions", &CBattleSession::RunDivisions);
    step("battalions", &CBattleSession::RunBattalions);
    step("proximity", &CBattleSession::UpdateProximityFlags);
    step("figures", &CBattleSession::RunFigures);
}

namespace
{
// An army that commands: it stands in an army formation or has a division built from its creation
// record. The battle world's shells (figures in bare divisions: the empty, walk, melee and battalion
// scenarios) keep their runs without an army step, and their hashes without an army's state.
bool IsCommandingArmy(const CArmy& army)
{
    if (army.GetArmyFormation() != nullptr)
        return true;
    for (const CDivision* pDivision : army.GetDivisions())
        if (pDivision != nullptr && !pDivision->IsBare())
            return true;
    return false;
}
} // namespace

// The army pass: CArmy::Action of every army that commands, in list order.
void CBattleSession::RunArmies()
{
    for (CArmy* pArmy : m_Field.GetArmies())
        if (IsCommandingArmy(*pArmy))
            pArmy->Action();
}

void CBattleSession::RunMonster()
{
    m_Monster.Step(m_Field);
}

bool CBattleSession::SpawnMonster(const CPt2i& ptField)
{
    if (m_bMonsterForbidden)
    {
        WLIB_Log(100, "CBattleSession::SpawnMonster - refused: a recorded, replayed or network battle\n");
        return false;
    }
    if (m_Monster.Exists())
        return false;
    m_Monster.Spawn(ptField);
    WLIB_Log(25, "CBattleSession::SpawnMonster - at (%d, %d), frame %d\n", ptField.x, ptField.y,
             m_Context.nBattleFrame);
    return true;
}

void CBattleSession::RunDivisions()
{
    m_Field.GetDivisions().Action();
}

void CBattleSession::RunWeather()
{
    // The weather's stream-1 work runs on the local effects' own stream, put in stream 1's place for the
    // step: how far it runs depends on the local option, so the battle's stream 1 must not see it.
    std::swap(m_Streams.s1, m_EffectsStream);
    UpdateWeather(m_Weather, m_Context.nBattleFrame, m_bWeatherEffects);
    // Dust and splashes are the weather's, on the effects' stream, so every peer with the effects on and
    // a replay make the same; with weather effects off none is made.
    if (m_bWeatherEffects)
        CreateDustAndUnitSplashes(m_Weather, m_Field);
    std::swap(m_Streams.s1, m_EffectsStream);
}

void CBattleSession::StepFrameCounter()
{
    ++m_Context.nBattleFrame;
}

void CBattleSession::RunTerrainObjects()
{
    m_Field.GetTerrainObjects().Action();
}

void CBattleSession::DispatchDueOrders()
{
    m_PendingOrders.DispatchDue(m_Context.nBattleFrame, m_OrderDelivery);
}

bool CBattleSession::QueueOrder(COrderInformation* pEntry)
{
    if (pEntry == nullptr)
        return false;
    if (pEntry->GetOrder() == nullptr)
    {
        WLIB_Log(100, "CBattleSession::QueueOrder: an entry for army %d without an order is refused\n",
                 pEntry->m_nArmyId);
        delete pEntry;
        return false;
    }
    pEntry->m_nQueuedFrame = m_Context.nBattleFrame;
    m_PendingOrders.InsertSorted(pEntry);
    return true;
}

void CBattleSession::COrderDelivery::NoteTakenOff(const COrderInformation& entry)
{
    m_Journal.Append(entry, m_Context.nBattleFrame);
}

void CBattleSession::ExecuteArmyOrder(CArmy& army, const COrder& order)
{
    WLIB_Log(25, "Entering CDDModeBattle3D::ExecuteArmyOrder\n");
    const int32_t nCode = order.GetType();
    // A formation id of -1 names the army's current formation.
    int32_t nFormationId = order.GetFormationId();
    if (nFormationId == ORDER_FORMATION_NONE && army.GetArmyFormation() != nullptr)
        nFormationId = army.GetArmyFormation()->GetId();
    if (nCode >= 0 && nCode <= 2)
        army.HandlePointOrder(order.GetTargetPt(), order.GetFacing()); // does nothing
    else if (nCode >= 3 && nCode <= 6)
        army.Advance(false, true, 0, order.GetTargetPt()); // every free division by the target offset
    else if (nCode == 7)
        army.Halt();
    else if (nCode == 8)
        army.FallBack();
    else if (nCode == 9)
        army.UseMoraleDrum();
    else if (nCode == 10)
        army.SetFormationAt(nFormationId, order.GetTargetPt(), order.GetFacing(), false);
    else if (nCode >= 12 && nCode <= 18)
        army.StorePlayerOrder(&order);
    else
        WLIB_Log(75, "CDDModeBattle3d::ExecuteArmyOrder::Received Unknown order type, issuing order aborted\n");
}

int32_t CBattleSession::PlayerOrderPopup(int32_t nOrderType)
{
    return nOrderType >= 13 && nOrderType <= 17 ? nOrderType - 13 + 37 : -1;
}

void CBattleSession::COrderDelivery::ExecuteArmyOrder(int32_t nArmyId, const COrder& order)
{
    CArmy* pArmy = m_Field.GetArmies().FindByID(nArmyId);
    if (pArmy == nullptr)
    {
        WLIB_Log(75, "CBattleSession: an army order of type %d for army %d, which is not in the battle, is skipped\n",
                 order.GetType(), nArmyId);
        return;
    }
    CBattleSession::ExecuteArmyOrder(*pArmy, order);
}

int32_t CBattleSession::COrderDelivery::GetDivisionFormationId(int32_t nArmyId, int32_t nDivision) const
{
    const CArmy* pArmy = m_Field.GetArmies().FindByID(nArmyId);
    const CDivision* pDivision = pArmy != nullptr ? pArmy->FindDivision(nDivision) : nullptr;
    return pDivision != nullptr ? pDivision->GetFormationId() : ORDER_FORMATION_NONE;
}

void CBattleSession::COrderDelivery::IssueOrder(int32_t nArmyId, int32_t nDivision, const COrder& order)
{
    CArmy* pArmy = m_Field.GetArmies().FindByID(nArmyId);
    CDivision* pDivision = pArmy != nullptr ? pArmy->FindDivision(nDivision) : nullptr;
    if (pDivision == nullptr)
    {
        WLIB_Log(75, "CBattleSession: an order for division %d of army %d, which is not in the battle, is skipped\n",
                 nDivision, nArmyId);
        return;
    }
    auto* pOrder = new COrder(&order);
    pArmy->IssueOrder(pDivision, pOrder, true, true);
}

void CBattleSession::RunProjectiles()
{
    CProjectileList& projectiles = m_Field.GetProjectiles();
    for (int i = 0; i < projectiles.GetSize(); ++i)
        projectiles.GetAt(i)->Action();
    ReleaseShots();
    projectiles.DeleteFinished();
}

void CBattleSession::ReleaseShots()
{
    CUnitList& shooting = m_Field.GetShootingUnits();
    std::vector<CUnit*> released;
    for (CUnit* pUnit : shooting)
    {
        if (pUnit->GetReleaseCounter() < pUnit->GetReleaseHold())
        {
            pUnit->SetAnimFrame(pUnit->GetAnimRange(ANIM_STRIKE1).nLast);
            pUnit->SetReleaseCounter(pUnit->GetReleaseCounter() + 1);
            continue;
        }
        pUnit->SetProjectileInFlight(nullptr);
        pUnit->SetReleaseCounter(0);
        released.push_back(pUnit);
    }
    for (CUnit* pUnit : released)
        shooting.Remove(pUnit);
}

void CBattleSession::RunBattalions()
{
    m_Field.GetBattalions().Action();
}

void CBattleSession::UpdateProximityFlags()
{
    m_Field.UpdateUnitCloseToEnemiesFlags();
}

void CBattleSession::RunFigures()
{
    m_Field.GetUnits().Action();
}

// ---------------------------------------------------------------------------------------------------

void CBattleSession::Draw() const
{
    for (const CUnit* pUnit : m_Field.GetUnits())
        pUnit->UpdateDisplay(*m_pView);
}

void CBattleSession::AddToHash(CFnv1a64& hash) const
{
    hash.Add(Hash());
}

uint64_t CBattleSession::Hash() const
{
    CSimHash visitor;
    VisitSimState(visitor, *this);
    return visitor.Get();
}

void CBattleSession::TakeMakeUp()
{
    if (m_bMakeUpTaken)
        return;
    m_nMakeUp = m_Field.HashMakeUp();
    m_bMakeUpTaken = true;
}

void CBattleSession::DumpState(std::string& out) const
{
    CSimDump visitor(out);
    VisitSimState(visitor, *this);
}

bool CBattleSession::CopyStateFrom(const CBattleSession& other)
{
    if (&other == this)
        return true;
    if (!m_Field.IsBuiltAlike(other.m_Field))
    {
        WLIB_Log(75, "CBattleSession::CopyStateFrom - refused: the battles are not built alike\n");
        return false;
    }
    TakeMakeUp();
    if (m_nMakeUp != other.GetMakeUp())
    {
        WLIB_Log(75, "CBattleSession::CopyStateFrom - refused: the battles' commanders differ (another seed "
                     "or campaign random set)\n");
        return false;
    }
    // As many projectiles as the other battle has in flight; the visit gives each its state and the
    // figures their arrows.
    m_Field.GetProjectiles().SetLengthForCopy(other.m_Field.GetProjectiles().GetSize());
    const CSimRefs refs(m_Field, other.m_Field);
    CSimCopy visitor(refs);
    VisitSimState(visitor, *this, other);
    m_Field.RebuildCellRects();
    return true;
}
