// AI mode 3's terrain step: the army fights for the terrain objects of the battlefield's first terrain
// view. Its fit divisions go to the objects with enemies next to them first, then to the others, one
// division per object, the divisions nearest to an object first; the divisions left over are thrown at
// the enemy: at the attack point when the deep force ratio allows it, otherwise at the weakest enemy
// division in the army's own half, or a short step back when there is none.
//
// The objects' search marks live from one call to the next (each call clears them first); a division's
// distance key stays as the step last wrote it.
#include "army/Army.h"
#include "base/wlib_math.h"
#include "battle/Battlefield.h"
#include "battle/Terrain.h"
#include "command/Division.h"

#include <vector>

namespace
{
// The general's division never takes part.
constexpr uint32_t ROLE_GENERAL = 0x100;
// Divisions below this strength ratio never take part.
constexpr double MIN_STRENGTH_RATIO = 0.35;
// The objective distance of a division that has no gate near it.
constexpr int32_t NO_OBJECTIVE = 5000;
// The squared-distance limits of the gate searches (they bound the squared distance between the point
// and the gate's position): the objective search and the near passes.
constexpr int64_t OBJECTIVE_SEARCH_LIMIT = 700;
constexpr int64_t NEAR_PASS_LIMIT = 250;
// The far passes' reach from a division to an object's approach point (rounded distance, inclusive).
constexpr int FAR_CONTESTED_REACH = 1500;
constexpr int FAR_QUIET_REACH = 500;

// The rounded distance from the division to the approach point of the nearest gate in the list that the
// objective search finds; NO_OBJECTIVE when it finds none.
int32_t ObjectiveDistance(const CDivision& division, const CTerrainList& objects)
{
    const CTerrain* pGate = objects.FindNearestKind2(division.GetPosition(), OBJECTIVE_SEARCH_LIMIT, 0);
    if (pGate == nullptr)
        return NO_OBJECTIVE;
    return WLIB_GetDistance(division.GetPosition(), pGate->GetApproachPoint());
}

// One step's sends: the candidate list, the count n and the army that orders.
struct SSendState
{
    CArmy& army;
    CDivList& candidates;
    int n = 0;

    // Marks the object, counts the send, orders the division to it and takes it out of the candidates.
    void Send(CDivision* pDivision, CTerrain* pObject)
    {
        pObject->SetFlags(pObject->GetFlags() | CTerrain::FLAG_SEARCH_MARK);
        ++n;
        army.OrderDivisionToTerrain(pDivision, pObject, 128);
        candidates.Remove(pDivision);
    }

    // Walks the candidates in order while n stays below the bound: each goes to the nearest unmarked
    // gate of the list right at it.
    void NearPass(const CTerrainList& objects, int nBound)
    {
        int i = 0;
        while (i < candidates.GetSize() && n < nBound)
        {
            CDivision* pDivision = candidates.GetAtIndex(i);
            CTerrain* pGate =
                objects.FindNearestKind2(pDivision->GetPosition(), NEAR_PASS_LIMIT, CTerrain::FLAG_SEARCH_MARK);
            if (pGate != nullptr)
                Send(pDivision, pGate); // the next candidate moves into place i
            else
                ++i;
        }
    }

    // Walks the candidates in order while n stays below the bound: each goes to the first object of the
    // list, of any kind, neither marked nor crowded by friends, whose approach point lies within reach.
    void FarPass(const CTerrainList& objects, int nBound, int nReach)
    {
        int i = 0;
        while (i < candidates.GetSize() && n < nBound)
        {
            CDivision* pDivision = candidates.GetAtIndex(i);
            CTerrain* pFound = nullptr;
            for (CTerrain* pObject : objects)
            {
                if ((pObject->GetFlags() & (CTerrain::FLAG_SEARCH_MARK | CTerrain::FLAG_CROWDED)) != 0)
                    continue;
                if (WLIB_GetDistance(pDivision->GetPosition(), pObject->GetApproachPoint()) <= nReach)
                {
                    pFound = pObject;
                    break;
                }
            }
            if (pFound != nullptr)
                Send(pDivision, pFound);
            else
                ++i;
        }
    }
};
} // namespace

void CArmy::RunAIMode3Terrain()
{
    if (!m_bEngaged || m_pField == nullptr)
        return;
    CTerrainList& view = m_pField->GetTerrainView(0);
    view.ClearMarks();
    CTerrainList contested;
    CTerrainList quiet;
    for (CTerrain* pObject : view)
        (pObject->GetEnemyCount() > 0 ? contested : quiet).Add(pObject);
    const int nContested = contested.GetSize();
    const int nQuiet = quiet.GetSize();

    CDivList candidates;
    for (CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr || pDivision->IsOutOfBattle() ||
            pDivision->GetStrengthRatio(false) < MIN_STRENGTH_RATIO || (pDivision->GetRoleFlags() & ROLE_GENERAL) != 0)
            continue;
        pDivision->SetDistanceKey(ObjectiveDistance(*pDivision, contested));
        candidates.InsertByDistanceKey(pDivision);
    }

    SSendState sends{*this, candidates};
    sends.NearPass(contested, nContested);
    sends.FarPass(contested, nContested + nQuiet, FAR_CONTESTED_REACH);
    // Re-key for the quiet objects: each remaining candidate once, in the list's order as it stands now.
    {
        std::vector<CDivision*> remaining(candidates.begin(), candidates.end());
        for (CDivision* pDivision : remaining)
        {
            pDivision->SetDistanceKey(ObjectiveDistance(*pDivision, quiet));
            candidates.Remove(pDivision);
            candidates.InsertByDistanceKey(pDivision);
        }
    }
    sends.NearPass(quiet, nQuiet);
    sends.FarPass(quiet, nContested + nQuiet, FAR_QUIET_REACH);
    if (candidates.IsEmpty())
        return;

    // The divisions left over attack.
    const double g = GetGeneralAggressiveness();
    const int s = candidates.GetCombatStrength(true, true);
    if (ForceRatioDeep(1.0 / (g + 0.2), s))
    {
        for (CDivision* pDivision : candidates)
            OrderDivision(pDivision, 1, GetAttackPoint(pDivision->GetPosition()), ROLE_TASK, 0, false, 500, 50);
        return;
    }
    CDivision* pWeakest = FindWeakestEnemyDivisionInRect(GetZone(1), false, true);
    for (CDivision* pDivision : candidates)
    {
        if (pWeakest != nullptr)
        {
            const int dW = WLIB_GetDistance(pDivision->GetPosition(), pWeakest->GetPosition());
            if (dW < 450)
                OrderDivisionToDivision(pDivision, pWeakest, pDivision->IsFresh() && dW > 200 ? 1 : 2);
            else
                OrderDivision(pDivision, 128, pWeakest->GetPosition(), ROLE_TASK, -2, false, 100, 50);
        }
        else
        {
            // A short step back: 300 against the facing near 90 or 270 degrees, else where it stands.
            const CPt2i T = pDivision->GetPosition() + GetFacingOffset(0, -300);
            AdvanceDivisionTo(pDivision, 1, T, 300, 450, 500, 0, 2, false);
        }
    }
}
