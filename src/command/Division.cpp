/*
 * Builds a division for battle and passes requests on to its battalions. The battle constructor
 * generates sub-commanders into a temporary person list, then splits the general's soldiers into
 * at most four battalions and places them by the formation's slots. Persons who receive a
 * battalion move from that list into m_SubCommanders, which owns them. Strengths and sums are
 * added up from the battalions on each call.
 */
#include "command/Division.h"

#include "army/Army.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/FormationSet.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/DivFormation.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>

void CDivAction::SetFromOrder(const COrder& order, CDivFormation* pFormation)
{
    Set(__LINE__, __FILE__, order.GetType(), order.GetTargetPt(), order.GetFacing());
    m_pFormation = pFormation;
}

COrder* CDivAction::MakeOrder() const
{
    // The formation travels as its id, with -1 for none. No pointer to the new order is kept here,
    // so it is the caller's to release.
    return new COrder(m_nType, m_Target, m_pFormation != nullptr ? m_pFormation->GetId() : -1, m_Facing);
}

CDivision::CDivision(CArmy* pArmy, int nNumber) : m_pArmy(pArmy), m_nNumber(nNumber)
{
    if (pArmy != nullptr)
        m_nArmyId = pArmy->GetArmyId();
}

CDivision::CDivision(int nNumber, CBattlefield* pField, CFormationSet* pFormationSet,
                     const CDivCreateInfo& info, CCampaignData* pOwner)
    : m_pArmy(info.pArmy), m_nNumber(nNumber)
{
    WLIB_Log(25, "Entering CDivision::CDivision(nDivNo:%d)\n", nNumber);
    m_pField = pField;
    // Points into the formation set, which therefore has to outlive this use of the list.
    m_pFormationList = pFormationSet != nullptr ? &pFormationSet->GetDivFormations() : nullptr;
    m_Facing = info.facing;
    m_nArmyId = m_pArmy != nullptr ? m_pArmy->GetArmyId() : -1;
    m_pFormation = info.pFormation;
    m_pGeneral = info.pCommander;
    m_Position = info.position;
    m_bOrderDone = true;
    if (m_pGeneral == nullptr)
    {
        // Nothing to command: a division that never enters the battle must not keep it from ending.
        WLIB_Log(75, "CDivision: division %d of army %d has no commander and stays out of battle\n", nNumber,
                 m_nArmyId);
        m_bOutOfBattle = 1;
        m_bStillInBattlefield = 0;
        m_bHasPresentUnits = 0;
        m_nBattalionCount = 0;
        return;
    }
    // Must come before CreateSubCommanders, which generates its persons with the general's
    // civilization.
    if (m_pArmy != nullptr)
        m_pGeneral->m_nCivilization = m_pArmy->GetCivilization();
    // The result of CreateSubCommanders is not needed: with too few persons CreateBattalions stops
    // early, and with none only the general's own battalion is made.
    CPersonList persons;
    CreateSubCommanders(pOwner, persons);
    CreateBattalions(pFormationSet, persons);
}

CDivision::~CDivision()
{
    // Battalions go first because they were created with pointers to the sub-commanders. The
    // general is not deleted here.
    m_Battalions.Clear(true);
    m_SubCommanders.clear();
}

std::vector<std::unique_ptr<CPerson>> CDivision::TakeSubCommanders()
{
    // Ownership passes to the caller, who must keep the persons alive as long as battalions still
    // refer to them.
    std::vector<std::unique_ptr<CPerson>> taken = std::move(m_SubCommanders);
    m_SubCommanders.clear();
    return taken;
}

bool CDivision::CreateSubCommanders(CCampaignData* pOwner, CPersonList& out)
{
    if (m_pGeneral == nullptr)
        return false;
    CCastle* pCity = m_pGeneral->GetBaseCity();
    // Three persons cover battalions 1 to 3, since the general leads battalion 0. After a failure
    // those already generated stay in the out list and can still be used.
    for (int k = 0; k < 3; ++k)
    {
        auto* pPerson = new CPerson(true);
        if (!pPerson->GenerateRandom(DIV_SUBCOMMANDER_ID + k, "data\\cmn", pCity, pOwner,
                                     m_pGeneral->m_nCivilization, true, nullptr, -1, -1, nullptr))
        {
            WLIB_Log(75, "CDivision::CreateSubCommanders: no person could be generated (the name lists of "
                         "data\\cmn are missing)\n");
            // The person has not reached the out list yet, so nothing else would release him.
            delete pPerson;
            m_bSubCommandersRefused = 1;
            return false;
        }
        if (pOwner != nullptr)
        {
            // A battle's sub-commander is no person of the campaign.
            pPerson->RemoveFromAllPosts();
            pPerson->LeaveCampaignLists();
        }
        // The factor is normally 0.55 to 0.85; a second draw of 98, 99 or 100 replaces it with
        // 1.5. Both draws are made for each person, so their number does not depend on the
        // outcome.
        double dFactor = WLIB_RandomInt(55, 85, 0, __FILE__, __LINE__) * 0.01;
        if (WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__) > 97)
            dFactor = 1.5;
        out.AddTail(pPerson);
        pPerson->SetNation(m_pGeneral->m_nNationId);
        pPerson->DeriveAttributesFrom(*m_pGeneral, dFactor);
        pPerson->SetUnitType(m_pGeneral->GetUnitType());
        pPerson->SaveUnitProfiles();
    }
    return true;
}

int CDivision::GetBattalionType(int nUnitType)
{
    // Unit types and battalion types are numbered differently: 4 becomes 3, 5 becomes 7 and 6
    // becomes 4. Unit type 3 and anything else not listed give 0.
    switch (nUnitType)
    {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 5:
        return 7;
    case 6:
        return 4;
    default:
        return 0;
    }
}

void CDivision::SplitSoldiers(int nUnitType, int nSoldiers, int anOut[4])
{
    // Zero or negative counts as one soldier, so the first battalion is never empty.
    int n = nSoldiers > 0 ? nSoldiers : 1;
    const int nCap = nUnitType == 6 ? 1 : 20;
    const int nTotal = 4 * nCap;
    float fFill = 1.0f;
    if (n < nTotal)
    {
        // Of 80 places, 64, 48 and 32 soldiers are the thresholds for 0.8, 0.6 and 0.4. Below 32
        // the fill stays 1.0, so few soldiers fill the front battalions: 30 gives 20, 10, 0, 0.
        if (n >= 0.8 * nTotal)
            fFill = 0.8f;
        else if (n >= 0.6 * nTotal)
            fFill = 0.6f;
        else if (n >= 0.4 * nTotal)
            fFill = 0.4f;
    }
    bool bStopped = false;
    for (int i = 0; i < 4; ++i)
    {
        int k = 0;
        if (!bStopped)
        {
            // The first battalion gets a larger share. For 50 soldiers the fill is 0.6, so the
            // shares are 18 and then 14; the last is limited to what remains: 18, 14, 14, 4.
            // Soldiers beyond four full battalions are not placed.
            k = static_cast<int>(static_cast<double>(fFill * 20.0f) * (i == 0 ? 1.5 : 1.2));
            k = std::min({k, nCap, n});
        }
        if (k <= 0)
        {
            bStopped = true;
            k = 0;
        }
        anOut[i] = k;
        n -= k;
    }
}

void CDivision::CreateBattalions(CFormationSet* pFormationSet, CPersonList& persons)
{
    WLIB_Log(25, "CreateBattalions(): Creating for Division [%d:%d]\n", m_nNumber,
             m_pArmy != nullptr ? m_pArmy->GetArmyId() : m_nArmyId);
    if (m_pGeneral == nullptr)
        return;
    persons.ClearPickedMarks();
    m_Battalions.Clear(true);
    m_nUnitsAtCreation = 0;
    m_nBattalionCount = 0;
    m_nSuperiorityClass = 0;
    m_nHeavySlots = 4;
    const int nType = GetBattalionType(m_pGeneral->GetUnitType());
    int anSoldiers[4];
    SplitSoldiers(m_pGeneral->GetUnitType(), m_pGeneral->GetSoldierCount(), anSoldiers);
    // Uses the same minimum of 1 as SplitSoldiers, so that nLeft reaches 0 exactly when all
    // soldiers are placed.
    int nLeft = std::max(m_pGeneral->GetSoldierCount(), 1);
    for (int i = 0; i < 4 && anSoldiers[i] > 0; ++i)
    {
        nLeft -= anSoldiers[i];
        CBattCreateInfo record;
        record.position = m_Position;
        // A battalion holding all the soldiers stands on the division's own position: 15 soldiers
        // give one battalion there. With 30 the first takes 20, 10 are left, and it goes to slot 0
        // instead.
        if ((i > 0 || nLeft > 0) && m_pFormation != nullptr)
            record.position = m_Position + m_pFormation->GetSlotPosition(i, m_Facing, 1.0f);
        record.facing = m_pFormation != nullptr ? m_pFormation->GetSlotOrientation(i, m_Facing) : m_Facing;
        record.nFormationId = m_pFormation != nullptr ? m_pFormation->GetSlotFormationId(i) : 1;
        record.nType = nType;
        record.nUnitCount = anSoldiers[i];
        record.pDivision = this;
        CPerson* pCommander = m_pGeneral;
        if (i > 0)
        {
            pCommander = persons.GetBestForUnitKind(nType);
            if (pCommander == nullptr)
            {
                WLIB_Log(75, "CreateBattalions(): no commander left for battalion %d\n", i);
                // The division keeps the battalions made so far. The count is raised only after
                // this point, so it does not include the failed one.
                break;
            }
            pCommander->SetPicked(true);
            // He leaves the temporary list before m_SubCommanders takes ownership, because that
            // list is cleared with true at the end.
            persons.Remove(pCommander, false);
            m_SubCommanders.emplace_back(pCommander);
            pCommander->SetUnitType(nType);
        }
        record.pCommander = pCommander;
        ++m_nBattalionCount;
        CBattalion* pBattalion = CreateBattalion(m_pField, pFormationSet, record);
        m_nUnitsAtCreation += pBattalion->GetUnits().GetSize();
    }
    persons.Clear(true);
}

CBattalion* CDivision::CreateBattalion()
{
    // The index is the list size before Add, so battalions are numbered from 0 in creation order.
    // The list owns the new battalion; the returned pointer is only for use.
    auto* pBattalion = new CBattalion(this, m_Battalions.GetSize());
    m_Battalions.Add(pBattalion);
    return pBattalion;
}

void CDivision::AdjustMorale(int nDelta)
{
    for (CBattalion* pBattalion : m_Battalions)
        pBattalion->AdjustMorale(nDelta);
}

CBattalion* CDivision::CreateBattalion(CBattlefield* pField, CFormationSet* pFormationSet,
                                       const CBattCreateInfo& info)
{
    // Works on a copy so that the battalion always refers to this division, whatever the caller's
    // record holds.
    CBattCreateInfo record = info;
    record.pDivision = this;
    auto* pBattalion = new CBattalion(m_Battalions.GetSize(), pField, pFormationSet, record);
    m_Battalions.Add(pBattalion);
    return pBattalion;
}

int CDivision::GetKind() const
{
    return m_pGeneral != nullptr ? m_pGeneral->GetUnitType() : 0;
}

void CDivision::CheckActionDone(CBattalion*)
{
    // The count rises for a bare division too; only the check that follows is skipped. Which
    // battalion reported plays no part.
    ++m_nActionsDone;
    if (!IsBare())
        CheckActionDone();
}

int CDivision::UpdateAttackSum()
{
    int n = 0;
    for (const CBattalion* pBattalion : m_Battalions)
        n += pBattalion->GetUnitAttackSum(true);
    // Stored as well as returned, so the member is only as fresh as the last call;
    // CDivList::FindStrongest refreshes it for every division it compares.
    m_nAttackSum = n;
    return n;
}

int CDivision::UpdateDefenceSum()
{
    int n = 0;
    for (const CBattalion* pBattalion : m_Battalions)
        n += pBattalion->GetUnitDefenceSum(true);
    m_nDefenceSum = n;
    return n;
}

int CDivision::GetCombatStrength(bool bPresentOnly, bool bNotLost) const
{
    int n = 0;
    for (const CBattalion* pBattalion : m_Battalions)
        n += pBattalion->GetCombatStrength(bPresentOnly, bNotLost);
    return n;
}

CUnit* CDivision::GetLeaderUnit() const
{
    if (m_Battalions.IsEmpty())
        return nullptr;
    // Searches only battalion 0, the one CreateBattalions gives to the general. CollectLeadersNear
    // skips a division for which this is null.
    return m_Battalions.GetAt(0)->GetUnits().FindBySlot(0, false, true);
}
