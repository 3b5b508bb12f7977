/*
 * Builds an army for battle from its set-up record and answers questions about its general, flags,
 * morale and relations. Both SetUp forms lead into SetUpDivisions, which picks an army formation,
 * places one division per named general and finally builds the sector grid from the facing stored
 * on the way. Later calls work on that state: the morale base depends on the flags and on the
 * general's figure, which is found through division 0, and popups take their value from a
 * division's general. Most lookups skip null entries and return null or a neutral value when
 * nothing is found, so callers must expect that.
 */
#include "army/Army.h"

#include "army/ArmyFormation.h"
#include "army/ArmyInfo.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/FormationSet.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/DivFormation.h"
#include "command/Division.h"
#include "people/Person.h"

#include <cmath>

CArmy::CArmy(int nArmyId, CBattlefield* pField) : m_nArmyId(nArmyId), m_pField(pField)
{
    for (int j = 0; j < 4; ++j)
        m_anRelation[j] = j == nArmyId ? RELATION_ALLIED : RELATION_ENEMY;
    // The tally arrays have no initialisers in the class, so this loop gives them their first
    // defined values; -1 stays until a tally is stored.
    for (int r = 0; r < SECTOR_ROWS; ++r)
        for (int c = 0; c < SECTOR_COLUMNS; ++c)
        {
            m_anFriendlyAttack[r][c] = -1;
            m_anFriendlyDefence[r][c] = -1;
            m_anEnemyAttack[r][c] = -1;
            m_anEnemyDefence[r][c] = -1;
            m_afFriendlyShare[r][c] = -1.0f;
        }
    m_MoraleDrum.Attach(this);
}

int32_t CArmy::GetArmyFormationId() const
{
    return m_pArmyFormation != nullptr ? m_pArmyFormation->GetId() : -1;
}

// Passes no formation set, which makes SetUpDivisions build plain divisions and fill in position,
// facing and general through setters.
bool CArmy::SetUp(CArmyInfo& info, const CArmyFormationList& formations)
{
    return SetUpDivisions(info, formations, nullptr, nullptr);
}

// The army formations come from the set itself, so the slots and the division formations they name
// by id are looked up in the same set.
bool CArmy::SetUp(CArmyInfo& info, CFormationSet& set, CCampaignData* pOwner)
{
    return SetUpDivisions(info, set.GetArmyFormations(), &set, pOwner);
}

// The steps depend on each other: the facing and start position must be stored before slots are
// turned into field positions, and the sector grid comes last. The record is not const because the
// id of a substituted formation is written back into it.
bool CArmy::SetUpDivisions(CArmyInfo& info, const CArmyFormationList& formations, CFormationSet* pSet,
                           CCampaignData* pOwner)
{
    // This test stands before the random draws, so a refused army uses none of the counted random
    // numbers and leaves its members as they were.
    if (formations.GetFirst() == nullptr)
    {
        WLIB_Log(100, "CArmy::CArmy() - army %d has no army formation: the army is refused\n", m_nArmyId);
        return false;
    }
    // Temperament first, then aggressiveness: two counted draws.
    m_nTemperament = WLIB_RandomInt(1, 3, 0, __FILE__, __LINE__);
    m_nAggressiveness = WLIB_RandomInt(1, 5, 0, __FILE__, __LINE__);
    m_StartPosition = info.m_Position;
    m_bHuman = info.m_Player.IsHuman();
    m_nPlayerSlot = info.m_Player.m_nSlotIndex;
    // The relations are the set-up record's player's: an army the description makes an ally fights
    // beside this one. A record that names no relation for an army (0) leaves it an enemy, as before.
    for (int j = 0; j < 4; ++j)
    {
        const int32_t nRelation = info.m_Player.GetRelation(j);
        // The army's own index is skipped, so a record cannot make it its own enemy. Any value
        // other than ally or enemy keeps what the constructor stored.
        if (j != m_nArmyId && (nRelation == PLAYER_RELATION_ALLY || nRelation == PLAYER_RELATION_ENEMY))
            m_anRelation[j] = nRelation == PLAYER_RELATION_ALLY ? RELATION_ALLIED : RELATION_ENEMY;
    }
    CArmyFormation* pFormation = formations.FindByID(info.m_nArmyFormationID);
    if (pFormation == nullptr)
    {
        // A record that names no formation (-1) takes the first by rule: only a named formation that is
        // missing is worth a warning.
        const UINT nLevel = info.m_nArmyFormationID == -1 ? WLIB_LOG_TRACE : WLIB_LOG_FAILURE;
        WLIB_Log(nLevel, "CArmy::CArmy() - m_pArmyFormationList->GetCount() == %d\n", formations.GetCount());
        WLIB_Log(nLevel, "CArmy::CArmy() - info.m_nArmyFormationID == %d\n", info.m_nArmyFormationID);
        pFormation = formations.GetFirst();
        // Writing the id back keeps the record in step with the formation really used, for whoever
        // reads the record afterwards.
        info.m_nArmyFormationID = pFormation->GetId();
    }
    // This pointer and the list pointer below are borrowed: the formation list has to live as long
    // as the army uses them.
    m_pArmyFormation = pFormation;
    // The army keeps its list: its type (the think step) and the plans' switches read it.
    m_pArmyFormations = &formations;
    m_Facing.SetDegrees(info.m_Facing.GetDegrees());
    m_nNationId = info.m_nNationID;
    m_nCivilization = info.m_eCivilization;
    // The member starts at 1 in the class, so it must be cleared before the loop counts the
    // divisions made.
    m_nDivisionCount = 0;
    int nMade = 0;
    // The limit of 12 counts divisions made, not numbers tried. With generals at 0..9 and 12..15,
    // numbers 0..9, 12 and 13 are made and the loop ends; 14 and 15 get no division.
    for (int nNumber = 0; nNumber < CArmyInfo::GENERAL_COUNT && nMade < 12; ++nNumber)
    {
        const int32_t nGeneralId = info.m_nGeneralIDs[nNumber];
        if (nGeneralId == -1)
            continue;
        WLIB_Log(25, "CArmy::CArmy() Creating division # %d\n", nNumber);
        ++nMade;
        CPt2i position;
        COrientation facing;
        if (nNumber < 12)
        {
            position = m_StartPosition + pFormation->GetSlotPosition(nNumber, m_Facing, 1.0f);
            facing = pFormation->GetSlotOrientation(nNumber, m_Facing);
        }
        else
        {
            GetExtraDivisionPlacement(nNumber, position, facing);
        }
        // Late divisions take the division formation of slot 0.
        const int nSlot = nNumber < 12 ? nNumber : 0;
        const int32_t nDivFormationId = pFormation->GetSlotDivFormationId(nSlot);
        WLIB_Log(25, "CArmy::CArmy() Assigning div formation and other pointers.. for div %d\n", nNumber);
        CPerson* pGeneral = info.m_Persons.FindById(nGeneralId);
        // Only number 0 sets the army's general. If its id is -1 the loop never gets here for it,
        // and if the person is not found the pointer is null; both cases lead to the log after the
        // loop.
        if (nNumber == 0)
            m_pGeneral = pGeneral;
        CDivision* pDivision = nullptr;
        if (pSet != nullptr)
        {
            CDivCreateInfo create;
            create.pFormation = pSet->GetDivFormations().FindById(nDivFormationId);
            create.pCommander = pGeneral;
            create.facing = facing;
            create.position = position;
            create.pArmy = this;
            pDivision = new CDivision(nNumber, m_pField, pSet, create, pOwner);
            // Insertion by priority, not appending, decides the list order, so a position in the
            // list says nothing about the division number; use FindDivision for that.
            m_Divisions.InsertByPriority(pDivision);
        }
        else
        {
            pDivision = new CDivision(this, nNumber);
            pDivision->SetPosition(position);
            pDivision->SetFacing(facing);
            pDivision->SetGeneral(pGeneral);
            m_Divisions.InsertByPriority(pDivision);
        }
        // The slot's division formation id and order type stay the division's even when the set
        // holds no formation of that id.
        pDivision->SetFormationId(nDivFormationId);
        // A late division borrows slot 0's division formation but not its order type, which stays
        // as the division was constructed.
        if (nNumber < 12)
            pDivision->SetSlotOrderType(pFormation->GetSlotOrderType(nNumber));
        ++m_nDivisionCount;
    }
    if (m_pGeneral == nullptr)
        WLIB_Log(75, "CArmy::CArmy() - army %d has no general: leadership 0, aggressiveness term 0.5\n",
                 m_nArmyId);
    InitSectors();
    return true;
}

// The table index is the number less 11 and the quarter of the facing, so the guard below must let
// through only 11..23 and even octants.
void CArmy::GetExtraDivisionPlacement(int nNumber, CPt2i& position, COrientation& facing) const
{
    // Set before the guard so that an early return hands back no position while the facing stays
    // untouched.
    position = PT2I_NONE;
    // The added 8 brings negative remainders into 0..7: -90 degrees rounds to -2 and becomes 6,
    // the same octant as 270. 100 degrees rounds to octant 2 and is treated as 90.
    const int nOctant = ((WLIB_RoundF(m_Facing.GetDegrees() / 45.0f) % 8) + 8) % 8;
    if (nOctant % 2 != 0 || nNumber < 11 || nNumber > 23)
        return;
    const int q = nOctant / 2; // 0, 90, 180, 270 degrees
    const int W = m_pField != nullptr ? m_pField->GetWidth() : 0;
    const int H = m_pField != nullptr ? m_pField->GetHeight() : 0;
    struct SPlace
    {
        int x, y, deg;
    };
    // One row per number 11..23, one entry per facing 0, 90, 180, 270.
    const SPlace table[13][4] = {
        {{-600, 4 * H / 5, 90}, {W / 5, -600, 180}, {W + 600, H / 5, 270}, {4 * W / 5, H + 600, 0}},
        {{W / 4, H + 600, 0}, {-600, H / 4, 90}, {3 * W / 4, -600, 180}, {W + 600, 3 * H / 4, 270}},
        {{W / 2, H + 600, 0}, {-600, H / 2, 90}, {W / 2, -600, 180}, {W + 600, H / 2, 270}},
        {{3 * W / 4, H + 600, 0}, {-600, 3 * H / 4, 90}, {W / 4, -600, 180}, {W + 600, H / 4, 270}},
        {{W + 600, 4 * H / 5, 270}, {W / 5, H + 600, 0}, {-600, H / 5, 90}, {4 * W / 5, -600, 180}},
        {{-600, H / 5 - 250, 90},
         {4 * W / 5 + 250, -600, 180},
         {W + 600, 4 * H / 5 + 250, 270},
         {W / 5 - 250, H + 600, 0}},
        {{-600, H / 5, 90}, {4 * W / 5, -600, 180}, {W + 600, 4 * H / 5, 270}, {W / 5, H + 600, 0}},
        {{-600, H / 5 + 250, 90},
         {4 * W / 5 - 250, -600, 180},
         {W + 600, 4 * H / 5 - 250, 270},
         {W / 5 + 250, H + 600, 0}},
        {{W + 600, H / 5 - 250, 270},
         {4 * W / 5 + 250, H + 600, 0},
         {-600, 4 * H / 5 + 250, 90},
         {W / 5 - 250, -600, 180}},
        {{W + 600, H / 5, 270}, {4 * W / 5, H + 600, 0}, {-600, 4 * H / 5, 90}, {W / 5, -600, 180}},
        {{W + 600, H / 5 + 250, 270},
         {4 * W / 5 - 250, H + 600, 0},
         {-600, 4 * H / 5 - 250, 90},
         {W / 5 + 250, -600, 180}},
        {{-600, H / 2, 0}, {W / 2, -600, 90}, {W + 600, H / 2, 180}, {W / 2, H + 600, 270}},
        {{W + 600, H / 2, 0}, {W / 2, H + 600, 90}, {-600, H / 2, 180}, {W / 2, -600, 270}},
    };
    // For number 12 at facing 90 on a field 8000 high, row 1 and entry 1 give (-600, 2000) with
    // facing 90: a point 600 outside the edge at x = 0.
    const SPlace& p = table[nNumber - 11][q];
    position = CPt2i(p.x, p.y);
    facing.SetDegrees(static_cast<float>(p.deg));
}

CDivision* CArmy::FindDivision(int nNumber) const
{
    for (CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr && pDivision->GetNumber() == nNumber)
            return pDivision;
    return nullptr;
}

CUnit* CArmy::GetGeneralUnit() const
{
    const CDivision* pDivision = FindDivision(0);
    if (pDivision == nullptr || pDivision->GetBattalions().IsEmpty())
        return nullptr;
    for (const CBattalion* pBattalion : pDivision->GetBattalions())
    {
        if (pBattalion == nullptr || pBattalion->GetIndex() != 0 || pBattalion->GetUnits().IsEmpty())
            continue;
        CUnit* pUnit = pBattalion->GetUnits().GetAt(0);
        // The search ends at the first battalion of index 0 that has figures. If its figure 0 is
        // inactive or lost the answer is null, and no other figure stands in for it.
        return pUnit != nullptr && pUnit->IsActive() && !pUnit->IsLost() ? pUnit : nullptr;
    }
    return nullptr;
}

double CArmy::GetGeneralAggressiveness() const
{
    if (m_pGeneral == nullptr || !m_pGeneral->IsActiveAdult())
        return 0.5;
    return m_pGeneral->GetAggressiveness();
}

// Unlike the aggressiveness, this does not ask whether the general is an active adult.
int CArmy::GetGeneralLeadership() const
{
    return m_pGeneral != nullptr ? m_pGeneral->GetLeadership() : 0;
}

bool CArmy::AreFlagsIntact() const
{
    // A flag that was never set does not count against the army, so an army without flags passes
    // as intact.
    for (const CFlag* pFlag : m_apFlags)
        if (pFlag != nullptr && (pFlag->GetTargetState() == 3 || pFlag->GetTargetState() == 4))
            return false;
    return true;
}

int CArmy::GetAverageMorale() const
{
    // The divisions' mean ratings (morale base + morale), weighted by their live present figures;
    // divisions out of battle do not count.
    int64_t nSum = 0, nCount = 0;
    for (const CDivision* pDivision : m_Divisions)
    {
        if (pDivision == nullptr || pDivision->IsOutOfBattle())
            continue;
        const int64_t n = pDivision->GetUnitCount(true, true);
        // Weighting by figures lets large divisions dominate: 100 figures rated 600 and 300 rated
        // 400 give 180000 / 400 = 450, not 500. The sums are 64-bit so the products have room.
        nSum += n * pDivision->GetMeanRating();
        nCount += n;
    }
    return nCount == 0 ? 0 : static_cast<int>(nSum / nCount);
}

// While flags and general stand, the base is computed afresh and ignores its old value. Afterwards
// each call builds on the previous result, so the number of calls matters.
void CArmy::UpdateMoraleBase()
{
    const double dShare1200 = static_cast<double>(m_fForceShare) * 1200.0;
    if (AreFlagsIntact() && GetGeneralUnit() != nullptr)
    {
        // With share 0.5 and weight 1.0 this gives 600 * 1.5 = 900.
        m_dMoraleBase = dShare1200 * (m_dMoraleWeight + 0.5);
        return;
    }
    const double dCap = static_cast<double>(static_cast<float>(dShare1200));
    const double dDecayed = (m_dMoraleWeight + 0.5) * m_dMoraleBase * 0.97;
    // The result never exceeds share * 1200. At share 0.5 the cap is 600: with weight 0.5 a base
    // of 500 becomes 485, while with weight 1.0 a base of 900 gives 1309.5 and is cut to 600.
    m_dMoraleBase = dCap < dDecayed ? dCap : dDecayed;
}

int CArmy::UseMoraleDrum()
{
    // The drum is beaten before the human test, so a computer army gets the same effect and
    // result, just without a popup.
    const int r = m_MoraleDrum.Use();
    if (!m_bHuman)
        return r;
    int nMessage = -1;
    // The bounds are exclusive: 701 gives message 6, 700 gives 7 and 300 gives 8. A result
    // matching no branch leaves -1 and queues nothing.
    if (r > 700)
        nMessage = 6;
    else if (r > 300)
        nMessage = 7;
    else if (r > 0)
        nMessage = 8;
    else if (r == 0)
        nMessage = 9;
    else if (r == CMoraleDrum::USES_SPENT)
        nMessage = 10;
    else if (r == CMoraleDrum::USE_REFUSED)
        nMessage = 11;
    if (nMessage != -1)
        AddPopupMessage(nMessage, -2, 0);
    return r;
}

CArmy::~CArmy()
{
    m_Divisions.Clear(true);
}

// Neither checks that the number is free nor raises the division count; with a repeated number
// FindDivision returns the earlier entry in the list.
CDivision* CArmy::CreateDivision(int nNumber)
{
    auto* pDivision = new CDivision(this, nNumber);
    m_Divisions.Add(pDivision);
    return pDivision;
}

int CArmy::GetRelation(int nPlayer) const
{
    if (nPlayer < 0 || nPlayer >= 4)
        return 0;
    return m_anRelation[nPlayer];
}

void CArmy::SetRelation(int nPlayer, int nRelation)
{
    if (nPlayer >= 0 && nPlayer < 4)
        m_anRelation[nPlayer] = nRelation;
}

// The army's own index is normally in this set, as the constructor makes it its own ally. An index
// with relation 0 is in neither this set nor the enemy one.
CPlayerSet CArmy::GetAlliedPlayerSet() const
{
    CPlayerSet set;
    for (int j = 0; j < 4; ++j)
        if (m_anRelation[j] == RELATION_ALLIED)
            set.insert(j);
    return set;
}

CPlayerSet CArmy::GetEnemyPlayerSet() const
{
    CPlayerSet set;
    for (int j = 0; j < 4; ++j)
        if (m_anRelation[j] == RELATION_ENEMY)
            set.insert(j);
    return set;
}

void CArmy::ChangeMorale(int nDelta, bool bIncludeLate)
{
    for (CDivision* pDivision : m_Divisions)
        if (pDivision != nullptr && (bIncludeLate || pDivision->HasArrived()))
            pDivision->AdjustMorale(nDelta);
}

void CArmy::ChangeEnemyMorale(int nDelta)
{
    if (m_pField == nullptr)
        return;
    // Only this army's own view of the relation counts, not the other's. Passing false leaves out
    // enemy divisions that have not arrived.
    for (CArmy* pArmy : m_pField->GetArmies())
        if (pArmy != nullptr && pArmy != this && GetRelation(pArmy->GetArmyId()) == RELATION_ENEMY)
            pArmy->ChangeMorale(nDelta, false);
}

void CArmy::AddPopupMessage(int nMessage, int nValue, int nDivision)
{
    if (nDivision != -1)
    {
        const CDivision* pDivision = FindDivision(nDivision);
        const CBattalion* pFirst = pDivision != nullptr && !pDivision->GetBattalions().IsEmpty()
                                       ? pDivision->GetBattalions().GetAt(0)
                                       : nullptr;
        const bool bLeader =
            pFirst != nullptr && !pFirst->GetUnits().IsEmpty() && pFirst->GetUnits().GetAt(0)->IsActive();
        // The general's id replaces whatever value the caller passed, provided the first figure of
        // the division's first battalion is active.
        if (bLeader && pDivision->GetGeneral() != nullptr)
            nValue = pDivision->GetGeneral()->GetId();
    }
    // Tested after the general's id was tried, so -2 works as a fallback: the side is shown only
    // when no id replaced it.
    if (nValue == -2)
        nValue = m_nArmyId == 0 ? -3 : -4;
    m_PopupMessages.Add(new CPopupMessageData(nMessage, nValue, 0, -1));
}

CFlag* CArmy::FindNearestEnemyFlag(const CPt2i& pt) const
{
    if (m_pField == nullptr)
        return nullptr;
    CFlag* pBest = nullptr;
    int64_t nBest = 0;
    for (const CArmy* pArmy : m_pField->GetArmies())
    {
        // Any army that is not an ally is considered, including one whose relation is 0, which is
        // wider than the enemy test in ChangeEnemyMorale.
        if (pArmy == nullptr || pArmy == this || IsAlliedWith(pArmy->GetArmyId()))
            continue;
        for (int i = 0; i < 2; ++i)
        {
            CFlag* pFlag = pArmy->GetFlag(i);
            if (pFlag == nullptr || pFlag->GetState() == 3 || pFlag->GetState() == 4)
                continue;
            // Widened before subtracting and squaring: a distance of 50000 squares to 2500000000,
            // which a 32-bit int cannot hold.
            const int64_t dx = static_cast<int64_t>(pFlag->GetPosition().x) - pt.x;
            const int64_t dy = static_cast<int64_t>(pFlag->GetPosition().y) - pt.y;
            const int64_t n = dx * dx + dy * dy;
            if (pBest == nullptr || n < nBest)
            {
                pBest = pFlag;
                nBest = n;
            }
        }
    }
    return pBest;
}
