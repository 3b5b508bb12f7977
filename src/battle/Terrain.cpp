/*
 * Runs battlefield terrain objects as small state machines: each state owns a set of rectangles
 * and a frame range, and the object moves between states by playing frames. SetState only records
 * a request; Action, called repeatedly, plays towards it and commits the change on the last frame,
 * when the field's cells are updated too. Constructors and Read set identity and place only, so
 * Init has to follow to supply states and hit points. Damage that uses up the hit points requests
 * the destroying state, and flags also report to the armies and change morale. The list stores raw
 * pointers and frees them only when told to.
 */
#include "battle/Terrain.h"

#include "army/Army.h"
#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/Battlefield.h"
#include "battle/TerrainRectDB.h"
#include "battle/Unit.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>

namespace
{
// Lets GetStateRects return a reference even when the state is absent.
const CRectList g_NoRects;
} // namespace

// ---- CTerrain -------------------------------------------------------------------------------------

CTerrain::CTerrain()
{
    m_nKindFlags |= KIND_TERRAIN;
    m_Position = CPt2i(-1000, -1000);
    m_PreviousPosition = m_Position;
    Reset();
}

CTerrain::CTerrain(int nTypeId, int nObjectId, const COrientation& facing, const CPt2i& position,
                   const CPt2i& approachPoint)
{
    m_nKindFlags |= KIND_TERRAIN;
    // Has to run before the assignments below, because Reset clears the facing and the directional
    // mark.
    Reset();
    m_nTypeId = nTypeId;
    m_nObjectId = nObjectId;
    m_Facing = facing;
    m_Position = position;
    m_PreviousPosition = position;
    m_ApproachPoint = approachPoint;
    m_bDirectional = true;
}

// Passes (-1000, -1000) as approach point, which GetApproachPoint takes as "not set" and replaces
// with a computed one. A kind outside 1 to 5 sets no kind flag.
CTerrain::CTerrain(int nTypeId, int nKind, const CPt2i& position, const COrientation& facing)
    : CTerrain(nTypeId, 0, facing, position, CPt2i(-1000, -1000))
{
    static constexpr int32_t kindBits[6] = {0, FLAG_KIND_1, FLAG_KIND_2, FLAG_KIND_3, FLAG_KIND_4, FLAG_KIND_5};
    if (nKind >= 1 && nKind <= 5)
        m_nFlags |= kindBits[nKind];
    // Set after the delegated constructor, whose Reset has just cleared it.
    m_bBlocking = true;
}

CTerrain::~CTerrain()
{
    Reset();
}

// Drops all states and returns to the values before Init. Position, ids and the field pointer are
// kept. Hit points of -1 make TakeDamage ignore the object until Init gives it real ones.
void CTerrain::Reset()
{
    m_bAttackable = false;
    m_bBlocking = false;
    m_nFrame = 0;
    m_nState = 0;
    m_nTargetState = 0;
    m_bAnimated = false;
    m_nFlags = 0;
    m_nHitPoints = -1;
    m_nMoraleValue = -1;
    m_nOwnerArmyId = -1;
    m_nVersion = -1;
    m_Facing = COrientation();
    m_bDirectional = false;
    for (auto& pState : m_States)
        pState.reset();
}

// Goes by the requested state, not the current one, so the priority falls to 0 as soon as
// destruction is requested, even if the switch itself is still waiting.
int CTerrain::GetTargetPriority() const
{
    return m_nTargetState == STATE_DESTROYING || m_nTargetState == STATE_DESTROYED ? 0 : 50;
}

// The states are built from m_Position, so the position must be final before this call. Without a
// field, width and height count as 0 and the check area shrinks to -400..400. A rectangle outside
// the area is only logged; its state is kept.
void CTerrain::Init(const CTerrainRectRecord& record, CBattlefield* pField)
{
    const int nWidth = pField != nullptr ? pField->GetWidth() : 0;
    const int nHeight = pField != nullptr ? pField->GetHeight() : 0;
    const CRect extended(-400, -400, nWidth + 400, nHeight + 400);
    for (int i = 0; i < STATE_COUNT; ++i)
    {
        m_States[i].reset();
        if (!record.m_States[i].m_bPresent)
            continue;
        m_States[i] = std::make_unique<CTerrainState>(i, m_Position, record);
        for (const CRect& r : m_States[i]->m_Rects)
            if (r.left < extended.left || r.top < extended.top || r.right > extended.right ||
                r.bottom > extended.bottom)
                WLIB_Log(75, "Error loading in terrain state for terrain of type %d\n", m_nTypeId);
    }
    m_bAttackable = record.m_bAttackable;
    m_bBlocking = record.m_bBlocking;
    // The bit is added to the flags already there, so a kind set by the constructor stays set.
    switch (record.m_nKind)
    {
    case 1: m_nFlags |= FLAG_KIND_1; break;
    case 2: m_nFlags |= FLAG_KIND_2; break;
    case 3: m_nFlags |= FLAG_KIND_3; break;
    case 4: m_nFlags |= FLAG_KIND_4; break;
    case 5: m_nFlags |= FLAG_KIND_5; break;
    default: break;
    }
    m_nState = 0;
    m_nTargetState = 0;
    // Starting on the last frame puts the object at rest in state 0 instead of playing that
    // state's frames first.
    m_nFrame = GetFrames(0).nEnd;
    m_RecordPoint = record.m_Origin;
    m_nHitPoints = record.m_nHitPoints;
    m_nMoraleValue = record.m_nMoraleValue;
    // Decides whether Action does anything at all. An attackable object counts even with a single
    // still state, since its destruction has to be played.
    m_bAnimated = HasState(1) || HasState(2) || m_bAttackable || (HasState(0) && m_States[0]->m_bAnimated);
    m_pField = pField;
}

// Replaces one state with bare rectangles built from an empty record. The block chance is kept in
// m_nValueD, where GetBlockChance reads it. Any state but 0 also turns animation on, as Action is
// what carries the object there.
void CTerrain::SetStateRects(int nState, const CRectList& rects, int nBlockChance)
{
    if (nState < 0 || nState >= STATE_COUNT)
        return;
    CTerrainRectRecord none;
    auto pState = std::make_unique<CTerrainState>(nState, m_Position, none);
    pState->m_Rects = rects;
    pState->m_nValueD = nBlockChance;
    m_States[nState] = std::move(pState);
    if (nState != 0)
        m_bAnimated = true;
}

bool CTerrain::HasState(int nState) const
{
    return nState >= 0 && nState < STATE_COUNT && m_States[nState] != nullptr;
}

const CTerrainState* CTerrain::GetStateObject(int nState) const
{
    return HasState(nState) ? m_States[nState].get() : nullptr;
}

// A missing state gives the default SFrames, so callers need no null check.
CTerrain::SFrames CTerrain::GetFrames(int nState) const
{
    SFrames f;
    if (const CTerrainState* p = GetStateObject(nState))
    {
        f.nStart = p->m_nStartFrame;
        f.nEnd = p->m_nEndFrame;
        f.bLoop = p->m_bLoop;
    }
    return f;
}

// Records the wish only; m_nState changes later, in SwitchToTargetState. An out-of-range state is
// ignored.
void CTerrain::SetState(int nState)
{
    if (nState < 0 || nState >= STATE_COUNT)
        return;
    // Once destruction is requested, only the destroyed state may follow, so a closing request
    // from UpdateOccupancy can't cancel it.
    if (m_nTargetState == STATE_DESTROYING && nState != STATE_DESTROYED)
        return;
    // A state the object lacks would have no frames and no rectangles to move to: stay as it is.
    if (!HasState(nState))
    {
        WLIB_Log(75, "CTerrain::SetState - object %d of type %d has no state %d\n", m_nObjectId, m_nTypeId, nState);
        return;
    }
    m_nTargetState = nState;
}

// A negative state means the current one. The reference is valid only until that state is replaced
// or reset.
const CRectList& CTerrain::GetStateRects(int nState) const
{
    if (nState < 0)
        nState = m_nState;
    const CTerrainState* p = GetStateObject(nState);
    return p != nullptr ? p->m_Rects : g_NoRects;
}

// For kind 2, state 0 is the closed shape and state 1 the open one, whichever is current. Other
// kinds have no such pair and give their current rectangles for both.
const CRectList& CTerrain::GetClosedRects() const
{
    return GetStateRects(IsKind2() ? 0 : -1);
}

const CRectList& CTerrain::GetOpenRects() const
{
    return GetStateRects(IsKind2() ? 1 : -1);
}

// Stays at 0, 0, 0, 0 when the chosen state is missing or has no rectangles.
CRect CTerrain::GetBoundingRect(bool bUseClosedForKind2) const
{
    CRect bounds(0, 0, 0, 0);
    for (const CRect& rect : GetStateRects(bUseClosedForKind2 && IsKind2() ? 0 : -1))
        bounds.Union(bounds, rect);
    return bounds;
}

int CTerrain::GetBlockChance() const
{
    const CTerrainState* p = GetStateObject(m_nState);
    return p != nullptr ? p->m_nValueD : 0;
}

// Without an explicit point, one about 10 units from the position is taken in the nearest of eight
// directions. A facing of 90 degrees gives index 2 and offset (-10, 0); 350 degrees rounds to 8,
// which wraps to 0 and gives (0, 10).
CPt2i CTerrain::GetApproachPoint() const
{
    if (m_ApproachPoint != CPt2i(-1000, -1000))
        return m_ApproachPoint;
    static constexpr int offsets[8][2] = {{0, 10}, {-7, 7}, {-10, 0}, {-7, -7},
                                         {0, -10}, {7, -7}, {10, 0}, {7, 7}};
    // The second modulo brings negative angles into 0..7: -45 degrees gives -1, then 7.
    const int d = ((WLIB_RoundF(m_Facing.GetDegrees() / 45.0f) % 8) + 8) % 8;
    return m_Position + CPt2i(offsets[d][0], offsets[d][1]);
}

// Units of either side block, so how the field splits them between the two lists doesn't matter
// here. Without a field nothing blocks.
bool CTerrain::IsTargetStateBlocked() const
{
    if (m_pField == nullptr)
        return false;
    for (const CRect& rect : GetStateRects(m_nTargetState))
    {
        CUnitList allied;
        CUnitList other;
        m_pField->CollectUnitsInRect(rect, allied, other, 0);
        if (!allied.IsEmpty() || !other.IsEmpty())
            return true;
    }
    return false;
}

// The field needs both the old and the new rectangles, so m_nState may change only after the call.
void CTerrain::SwitchToTargetState()
{
    if (m_pField != nullptr)
        m_pField->UpdateTerrainCells(GetStateRects(m_nState), GetStateRects(m_nTargetState), this);
    m_nState = m_nTargetState;
}

// Advances by one frame per call. With the current state ending at frame 5 and a target of 6..8,
// the frame goes 5, 6, 7, 8, and the state switches on reaching 8. A current range that is only
// partly played is finished first.
void CTerrain::Action()
{
    // This also skips the occupancy count, so a kind 2 object must be animated to open or close by
    // itself.
    if (!m_bAnimated)
        return;
    const SFrames c = GetFrames(m_nState);
    if (m_nState == m_nTargetState)
    {
        // At the end of its range a state loops or holds its last frame; the destroying state
        // instead asks for the destroyed one.
        if (m_nFrame == c.nEnd)
        {
            if (m_nState == STATE_DESTROYING)
                SetState(STATE_DESTROYED);
            else if (c.bLoop)
                m_nFrame = c.nStart;
        }
        else if (c.nEnd > c.nStart && m_nFrame >= c.nStart && m_nFrame < c.nEnd)
            ++m_nFrame;
        else
            m_nFrame = c.nStart;
    }
    else if (!IsTargetStateBlocked())
    {
        // The block test runs before each step, so a unit entering the target rectangles midway
        // freezes the frame until it leaves.
        const SFrames t = GetFrames(m_nTargetState);
        int n;
        if (m_nFrame == t.nEnd)
            n = t.bLoop ? t.nStart : t.nEnd;
        else if (t.nEnd > t.nStart && m_nFrame >= t.nStart && m_nFrame < t.nEnd)
            n = m_nFrame + 1;
        else if (m_nFrame == c.nEnd)
            n = t.nStart;
        else if (c.nEnd > c.nStart && m_nFrame >= c.nStart && m_nFrame < c.nEnd)
            n = m_nFrame + 1;
        else
            n = t.nStart;
        // The switch waits for the target's last frame, so until then the field's cells keep the
        // old shape.
        if (n == t.nEnd)
            SwitchToTargetState();
        m_nFrame = n;
    }
    if (IsKind2())
        UpdateOccupancy();
}

// Counts figures within 150 units of the current shape and derives the closing request and two
// flags. The crowded flag is sticky: with 10 defence points, 16 friends set it and 15 don't, but
// once set it stays while any enemy is near, even if friends drop to 12.
void CTerrain::UpdateOccupancy()
{
    if (m_pField == nullptr)
        return;
    CRect r = GetBoundingRect(false);
    r.Inflate(150, 150);
    CUnitList friends;
    CUnitList others;
    // With no owner (-1) no army regards the owner as an ally: every figure counts as another's.
    m_pField->CollectUnitsInRect(r, friends, others, m_nOwnerArmyId);
    m_nFriendCount = friends.GetCount(true, false);
    m_nEnemyCount = others.GetCount(true, false);
    if (m_nState == 1 && m_nHitPoints > 0)
    {
        // A hold counter of 3 keeps the object open for three calls; the fourth may close it. It
        // then closes when no friend is near or any enemy is.
        if (m_nHoldCounter > 0)
            --m_nHoldCounter;
        else if ((m_nFriendCount == 0 || m_nEnemyCount > 0) && m_nTargetState != STATE_DESTROYING)
            SetState(0);
    }
    // Compared in doubles: 1.5 x the defence points.
    if (static_cast<double>(m_nFriendCount) > 1.5 * static_cast<double>(m_DefensePoints.GetCount()))
        m_nFlags |= FLAG_CROWDED;
    else if (m_nEnemyCount == 0)
        m_nFlags &= ~FLAG_CROWDED;
    if (m_nEnemyCount > 0)
        m_nFlags |= FLAG_ENEMIES_NEAR;
    else
        m_nFlags &= ~FLAG_ENEMIES_NEAR;
}

// Damage equal to the remaining points destroys: at 30 points, 29 leaves 1 and 30 leaves 0. Later
// hits stop at the first test, so the morale change is applied once.
void CTerrain::TakeDamage(int nDamage, CUnit* pAttacker)
{
    if (!m_bAttackable || m_nHitPoints <= 0)
        return;
    if (nDamage < m_nHitPoints)
    {
        m_nHitPoints -= nDamage;
        return;
    }
    m_nHitPoints = 0;
    if (m_nTargetState != STATE_DESTROYING)
        SetState(STATE_DESTROYING);
    ReleaseAttackers();
    // The value is passed negated: a morale value of 200 reaches the attacker's army as a change
    // of -200 for its enemies.
    if (IsKind2() && pAttacker != nullptr && pAttacker->GetArmy() != nullptr)
        pAttacker->GetArmy()->ChangeEnemyMorale(-m_nMoraleValue);
}

// Read expects exactly this order. The facing is stored as one of eight directions, so finer
// angles are lost: 100 degrees is written as 2. State and hit points aren't saved.
bool CTerrain::Write(CMyFile& file) const
{
    const int32_t nDirection = ((WLIB_RoundF(m_Facing.GetDegrees() * (1.0f / 45.0f)) % 8) + 8) % 8;
    return file.Write(RECORD_VERSION) && file.Write(m_nTypeId) && file.Write(m_nObjectId) &&
           file.Write(static_cast<int32_t>(m_Position.x)) && file.Write(static_cast<int32_t>(m_Position.y)) &&
           file.Write(nDirection);
}

// Reads everything into locals first, so a short or unknown record leaves the object unchanged.
// Versions 7 to 9 are all read with the same layout.
bool CTerrain::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
        return false;
    if (nVersion < 7 || nVersion > 9)
    {
        WLIB_Log(75, "CTerrain::Read - Unknown version of terrain file used\n");
        return false;
    }
    int32_t nType = 0;
    int32_t nObject = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t nDirection = 0;
    if (!file.Read(nType) || !file.Read(nObject) || !file.Read(x) || !file.Read(y) || !file.Read(nDirection))
        return false;
    m_nVersion = nVersion;
    m_nTypeId = nType;
    m_nObjectId = nObject;
    m_Position = CPt2i(x, y);
    m_PreviousPosition = m_Position;
    // Any direction a file holds is taken modulo 8 (in 64 bits: no overflow).
    m_Facing = COrientation(8, static_cast<int>(((int64_t(nDirection) % 8) + 8) % 8));
    return true;
}

// ---- CFlag ----------------------------------------------------------------------------------------

CFlag::CFlag(int nTypeId, int nObjectId, const CPt2i& position, CArmy* pOwner)
    : CTerrain(nTypeId, nObjectId, COrientation(), position, CPt2i(-1000, -1000)), m_pOwner(pOwner)
{
}

// True for 100 frames after the last hit, until destruction is requested. The difference is taken
// in 64 bits so it can't overflow.
bool CFlag::IsUnderAttack() const
{
    const int nFrame = m_pField != nullptr ? m_pField->GetBattleFrame() : 0;
    return int64_t(nFrame) - m_nLastHitFrame <= 100 && m_nTargetState != STATE_DESTROYING &&
           m_nTargetState != STATE_DESTROYED;
}

// Needs the last two hits to be close together as well. Hits at 400 and 480 count at frame 560, as
// both gaps are 80; a first hit at frame 50 doesn't, because the earlier hit frame is still -1000.
bool CFlag::IsUnderSustainedAttack() const
{
    return IsUnderAttack() && int64_t(m_nLastHitFrame) - m_nPreviousHitFrame <= 100;
}

// Replaces the base handling: the hit is recorded before the hit points are tested, so even a
// fallen flag updates its hit frames.
void CFlag::TakeDamage(int nDamage, CUnit* pAttacker)
{
    CArmy* pLocal = m_pField != nullptr ? m_pField->GetLocalArmy() : nullptr;
    CArmy* pOwner = m_pOwner;
    CBattalion* pBattalion = pAttacker != nullptr ? pAttacker->GetBattalion() : nullptr;
    // The message kind by how the local army sees the owner: itself, an ally, another army.
    auto tell = [&](int nOwn, int nAllied, int nOther)
    {
        if (pLocal == nullptr || pOwner == nullptr)
            return;
        const int nType = pLocal == pOwner ? nOwn
                          : pLocal->GetRelation(pOwner->GetArmyId()) == CArmy::RELATION_ALLIED ? nAllied
                                                                                               : nOther;
        // The division number is given only if the attacker's battalion belongs to the local army;
        // otherwise -1 is sent.
        const int nDivision = pBattalion != nullptr && pBattalion->GetArmy() == pLocal &&
                                      pBattalion->GetDivision() != nullptr
                                  ? pBattalion->GetDivision()->GetNumber()
                                  : -1;
        pLocal->AddPopupMessage(nType, -2, nDivision);
    };
    if (pOwner != nullptr)
    {
        // Looks at both of the owner's flags, so only the first hit on either one is announced. It
        // must come before the hit frames below are updated, or this hit would count as an earlier
        // one.
        bool bHitBefore = false;
        for (int i = 0; i < 2; ++i)
            if (const CFlag* pFlag = pOwner->GetFlag(i))
                bHitBefore = bHitBefore || pFlag->m_nLastHitFrame != -1000;
        if (!bHitBefore)
            tell(4, 3, 5);
    }
    // The old value has to be saved before the next line overwrites it; IsUnderSustainedAttack
    // compares the two.
    m_nPreviousHitFrame = m_nLastHitFrame;
    m_nLastHitFrame = m_pField != nullptr ? m_pField->GetBattleFrame() : 0;
    if (m_nHitPoints <= 0)
        return;
    if (nDamage < m_nHitPoints)
    {
        m_nHitPoints -= nDamage;
        return;
    }
    m_nHitPoints = 0;
    SetState(STATE_DESTROYING);
    ReleaseAttackers();
    if (pBattalion != nullptr)
    {
        pBattalion->AdjustMorale(300);
        pBattalion->CountFlagTaken();
    }
    // Cleared further down, this state makes the army-wide loss happen only once.
    if (pOwner == nullptr || !pOwner->AreFlagsUp())
        return;
    // This flag already stands at 0 here. A standing flag or an empty slot ends the method, so the
    // penalty needs both flags present and fallen.
    for (int i = 0; i < 2; ++i)
    {
        const CFlag* pFlag = pOwner->GetFlag(i);
        if (pFlag == nullptr || pFlag->m_nHitPoints > 0)
            return;
    }
    pOwner->SetFlagsUp(false);
    pOwner->ChangeMorale(-1100, true);
    tell(1, 0, 2);
}

// ---- CTerrainList ---------------------------------------------------------------------------------

bool CTerrainList::AddUnique(CTerrain* pTerrain)
{
    if (Contains(pTerrain))
        return false;
    m_List.push_back(pTerrain);
    return true;
}

// Membership is checked before erasing, as the pointer can't be found afterwards. An object that
// wasn't in the list is not deleted, even with bDelete set.
void CTerrainList::Remove(CTerrain* pTerrain, bool bDelete)
{
    const bool bFound = Contains(pTerrain);
    m_List.erase(std::remove(m_List.begin(), m_List.end(), pTerrain), m_List.end());
    if (bDelete && bFound)
        delete pTerrain;
}

bool CTerrainList::Contains(const CTerrain* pTerrain) const
{
    return std::find(m_List.begin(), m_List.end(), pTerrain) != m_List.end();
}

// Deleting relies on each pointer being listed once, which AddUnique ensures. Without bDelete the
// objects live on and belong to someone else.
void CTerrainList::Clear(bool bDelete)
{
    if (bDelete)
        for (CTerrain* pTerrain : m_List)
            delete pTerrain;
    m_List.clear();
}

// nLimit is a squared distance and is itself excluded: with 10000, an object offset by (60, 80) is
// rejected. On a tie the earlier entry wins. An object with any bit of the mask is skipped, and
// null means none qualified.
CTerrain* CTerrainList::FindNearest(const CPt2i& pt, int64_t nLimit, int32_t nExcludeMask) const
{
    CTerrain* pBest = nullptr;
    int64_t nBest = 0;
    for (CTerrain* p : m_List)
    {
        if ((p->GetFlags() & nExcludeMask) != 0)
            continue;
        // Widened before subtracting, so neither the difference nor the squares are computed in 32
        // bits.
        const int64_t dx = int64_t(p->GetPosition().x) - pt.x;
        const int64_t dy = int64_t(p->GetPosition().y) - pt.y;
        const int64_t d = dx * dx + dy * dy;
        if (d < nLimit && (pBest == nullptr || d < nBest))
        {
            pBest = p;
            nBest = d;
        }
    }
    return pBest;
}

// Same search and limits as FindNearest, restricted to kind 2 objects.
CTerrain* CTerrainList::FindNearestKind2(const CPt2i& pt, int64_t nLimit, int32_t nExcludeMask) const
{
    CTerrain* pBest = nullptr;
    int64_t nBest = 0;
    for (CTerrain* p : m_List)
    {
        if (!p->IsKind2() || (p->GetFlags() & nExcludeMask) != 0)
            continue;
        const int64_t dx = int64_t(p->GetPosition().x) - pt.x;
        const int64_t dy = int64_t(p->GetPosition().y) - pt.y;
        const int64_t d = dx * dx + dy * dy;
        if (d < nLimit && (pBest == nullptr || d < nBest))
        {
            pBest = p;
            nBest = d;
        }
    }
    return pBest;
}

int CTerrainList::CountInRect(const CRect& rect) const
{
    int n = 0;
    for (const CTerrain* p : m_List)
        if (rect.Contains(p->GetPosition()))
            ++n;
    return n;
}

// Adds up defence points inside the rectangle, wherever the objects owning them stand.
int CTerrainList::CountObjectsInRect(const CRect& rect) const
{
    int n = 0;
    for (const CTerrain* p : m_List)
        n += p->GetDefensePoints().CountInRect(rect);
    return n;
}

// Clears this one bit and keeps the rest. Objects left marked would be skipped by a search that
// passes the bit in nExcludeMask.
void CTerrainList::ClearMarks()
{
    for (CTerrain* p : m_List)
        p->SetFlags(p->GetFlags() & ~CTerrain::FLAG_SEARCH_MARK);
}

void CTerrainList::Action()
{
    for (CTerrain* p : m_List)
        p->Action();
}

bool CTerrainList::Write(CMyFile& file) const
{
    if (!file.Write(int32_t(1)) || !file.Write(static_cast<int32_t>(m_List.size())))
        return false;
    for (const CTerrain* p : m_List)
        if (!p->Write(file))
            return false;
    return true;
}

// Appends to what the list already holds. If a record fails, the objects read before it stay in
// the list, so the caller still has to clear them. Loaded objects need Init before they have any
// state.
bool CTerrainList::Read(CMyFile& file)
{
    int32_t nVersion = 0;
    int32_t nCount = 0;
    if (!file.Read(nVersion) || !file.Read(nCount))
        return false;
    // Checked before the loop, so a damaged count can't start a huge run of allocations.
    if (nCount < 0 || nCount > CTerrain::MAX_LIST_COUNT)
    {
        WLIB_Log(100, "CTerrainList::Read - bad object count %d\n", nCount);
        return false;
    }
    for (int32_t i = 0; i < nCount; ++i)
    {
        auto* p = new CTerrain();
        if (!p->Read(file))
        {
            // Not yet in the list, so nothing else would free it.
            delete p;
            return false;
        }
        m_List.push_back(p);
    }
    return true;
}
