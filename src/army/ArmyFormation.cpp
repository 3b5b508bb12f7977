/*
 * Builds, copies and stores army formations and picks one from a list by id, by neighbour, at
 * random, by root type or by battle phase. Formations are tied together by base ids: GetType
 * follows them to the root, and the type and phase lookups rest on its answer. Random picks all
 * end in DrawNonOpening, which uses counted draws, so a lookup that meets the id -2 also moves the
 * random sequence on. The list holds plain pointers and its destructor frees nothing; formations
 * are destroyed only through Clear(true).
 */
#include "army/ArmyFormation.h"

#include "base/MyFile.h"
#include "base/RecordFields.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr double DEG_TO_RAD = 3.141592653589793 / 180.0;

// Tests the formation's own id, not its root type: a formation with id 140 and base id 133 does
// not count as opening here.
bool IsOpening(const CArmyFormation* p)
{
    return p->GetId() == ARMY_FORMATION_OPENING_A || p->GetId() == ARMY_FORMATION_OPENING_B;
}

bool InSlot(int nSlot)
{
    return nSlot >= 0 && nSlot < ARMY_FORMATION_SLOTS;
}
} // namespace

CArmyFormation::CArmyFormation(int32_t nId) : CFormation(nId)
{
    for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
    {
        // The integer division pairs the slots up: i = 3 gives 4 / 2 = 2 and the odd sign, so
        // -200; i = 4 gives 5 / 2 = 2 and +200.
        m_aSlots[i] = CPt2i((i % 2 == 0 ? 1 : -1) * ((i + 1) / 2) * 100, 0);
        m_anSlotDivFormationIds[i] = 1;
        m_anSlotOrderTypes[i] = 512;
    }
    char szName[FORMATION_NAME_SIZE];
    std::snprintf(szName, sizeof szName, "Formation %d", nId);
    SetName(szName);
    SetReadyFraction(1.0f);
    SetPhase(0);
}

CPt2i CArmyFormation::GetSlotPosition(int nSlot, const COrientation& facing, float fScale) const
{
    if (!InSlot(nSlot))
        return CPt2i(0, 0);
    CPt2i pt = m_aSlots[nSlot];
    // The rotation works on the local copy, so the stored offset stays that of an army facing 0
    // degrees. The result is still relative to the army's position.
    pt.Rotate(static_cast<double>(facing.GetDegrees()) * DEG_TO_RAD, false);
    return pt * fScale;
}

COrientation CArmyFormation::GetSlotOrientation(int nSlot, const COrientation& facing) const
{
    return InSlot(nSlot) ? facing + m_aSlotFacings[nSlot] : facing;
}

void CArmyFormation::CopyWholeFrom(const CArmyFormation& source)
{
    if (&source == this)
        return;
    // The base copy comes first and the fields it leaves out are set after it. A member added to
    // the class must be added here too, or whole copies will lose it.
    CopyFrom(source);
    SetName(source.GetName());
    SetBaseId(source.GetBaseId());
    GetValues() = source.GetValues();
    for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
    {
        for (int k = 0; k < 4; ++k)
            m_anSlotValues[i][k] = source.m_anSlotValues[i][k];
        m_anSlotTags[i] = source.m_anSlotTags[i];
        m_aSlots[i] = source.m_aSlots[i];
        m_aSlotFacings[i] = source.m_aSlotFacings[i];
        m_anSlotDivFormationIds[i] = source.m_anSlotDivFormationIds[i];
        m_anSlotOrderTypes[i] = source.m_anSlotOrderTypes[i];
    }
    m_nExtraValue = source.m_nExtraValue;
}

void CArmyFormation::SetSlotOffset(int nSlot, const CPt2i& offset)
{
    // A slot outside 0..11 is ignored without any sign to the caller, as in the other setters.
    if (InSlot(nSlot))
        m_aSlots[nSlot] = offset;
}

void CArmyFormation::SetSlotOrientation(int nSlot, const COrientation& facing)
{
    if (InSlot(nSlot))
        m_aSlotFacings[nSlot] = facing;
}

int32_t CArmyFormation::GetSlotDivFormationId(int nSlot) const
{
    return InSlot(nSlot) ? m_anSlotDivFormationIds[nSlot] : 1;
}

void CArmyFormation::SetSlotDivFormationId(int nSlot, int32_t nId)
{
    if (InSlot(nSlot))
        m_anSlotDivFormationIds[nSlot] = nId;
}

int32_t CArmyFormation::GetSlotOrderType(int nSlot) const
{
    return InSlot(nSlot) ? m_anSlotOrderTypes[nSlot] : 512;
}

// Tags start at 0, so a search for 0 in a formation without tags finds slot 0, not -1.
int CArmyFormation::FindSlotByTag(uint8_t nTag) const
{
    for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
        if (m_anSlotTags[i] == nTag)
            return i;
    return -1;
}

void CArmyFormation::SetSlotTag(int nSlot, uint8_t nTag)
{
    if (InSlot(nSlot))
        m_anSlotTags[nSlot] = nTag;
}

bool CArmyFormation::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CArmyFormation::Read(CMyFile& file, EFormationNames eNames)
{
    return RECORD_Read(*this, file, static_cast<int32_t>(eNames));
}

// ---------------------------------------------------------------------------------------------------

bool CArmyFormationList::Read(CMyFile& file, EFormationNames eNames)
{
    return RECORD_Read(*this, file, static_cast<int32_t>(eNames));
}

bool CArmyFormationList::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

void CArmyFormationList::Clear(bool bDelete)
{
    // Pass true only for the list that owns the formations. CopyMatching puts the same pointers
    // into a second list, and deleting through both would free them twice.
    if (bDelete)
        for (CArmyFormation* p : m_List)
            delete p;
    m_List.clear();
}

void CArmyFormationList::Remove(const CArmyFormation* pFormation)
{
    m_List.erase(std::remove(m_List.begin(), m_List.end(), pFormation), m_List.end());
}

int32_t CArmyFormationList::GetMaxID() const
{
    int32_t nMax = 0;
    for (const CArmyFormation* p : m_List)
        nMax = std::max(nMax, p->GetId());
    return nMax;
}

CArmyFormation* CArmyFormationList::FindByID(int32_t nId) const
{
    // Two calls with -2 can return different formations, and each may use draws.
    if (nId == -2)
        return GetRandom();
    return FORMATION_FindById(m_List, nId);
}

CArmyFormation* CArmyFormationList::DrawNonOpening(const List& list)
{
    if (list.empty())
        return nullptr;
    // Finding one usable formation beforehand spares the draws when there is none, and gives the
    // fallback for the end. With two opening plans among four formations, an even draw misses four
    // times in a row once in 16.
    const auto itFirst =
        std::find_if(list.begin(), list.end(), [](const CArmyFormation* p) { return !IsOpening(p); });
    if (itFirst == list.end())
        return nullptr;
    // A full pass of tries that met only opening plans ends the drawing.
    for (std::size_t nTry = 0; nTry < list.size(); ++nTry)
    {
        const int k = WLIB_RandomInt(0, static_cast<int>(list.size()) - 1, 0, __FILE__, __LINE__);
        CArmyFormation* p = list[static_cast<std::size_t>(k)];
        if (!IsOpening(p))
            return p;
    }
    return *itFirst;
}

CArmyFormation* CArmyFormationList::GetRandom() const
{
    return DrawNonOpening(m_List);
}

CArmyFormation* CArmyFormationList::GetRandomOfCategory(uint32_t nMask) const
{
    List found;
    for (CArmyFormation* p : m_List)
        if (p->GetBaseId() == -1 && p->IsInCategory(nMask) && !IsOpening(p))
            found.push_back(p);
    // The collected list has no opening plans, so its first draw succeeds. The fallback ignores
    // the category and may also return a formation that is not a root.
    return found.empty() ? GetRandom() : DrawNonOpening(found);
}

// Only root formations are considered (and with nMode != -1 no opening plan). The first considered
// formation after the one with the id; the formation itself when it is the last; the last considered
// one when none has the id; null when none is considered.
CArmyFormation* CArmyFormationList::GetNext(int32_t nId, int nMode) const
{
    CArmyFormation* pLast = nullptr;
    bool bFound = false;
    for (CArmyFormation* p : m_List)
    {
        if (p->GetBaseId() != -1 || (nMode != -1 && IsOpening(p)))
            continue;
        if (bFound)
            return p;
        if (p->GetId() == nId)
            bFound = true;
        pLast = p;
    }
    return pLast;
}

// GetNext walked from the back. For roots 1, 5, 9 the id 5 gives 1, while 1 itself and an unknown
// 7 also give 1.
CArmyFormation* CArmyFormationList::GetPrevious(int32_t nId, int nMode) const
{
    CArmyFormation* pLast = nullptr;
    bool bFound = false;
    for (auto it = m_List.rbegin(); it != m_List.rend(); ++it)
    {
        CArmyFormation* p = *it;
        if (p->GetBaseId() != -1 || (nMode != -1 && IsOpening(p)))
            continue;
        if (bFound)
            return p;
        if (p->GetId() == nId)
            bFound = true;
        pLast = p;
    }
    return pLast;
}

int32_t CArmyFormationList::GetNextID(int32_t nId) const
{
    if (m_List.empty())
        return -1;
    // Unlike GetNext this counts every formation, not just roots, and wraps round: with ids 3, 7,
    // 8 the id 7 gives 8, and both 8 and an absent 5 give 3.
    for (std::size_t i = 0; i + 1 < m_List.size(); ++i)
        if (m_List[i]->GetId() == nId)
            return m_List[i + 1]->GetId();
    return m_List.front()->GetId();
}

int32_t CArmyFormationList::GetType(const CArmyFormation* pFormation) const
{
    const CArmyFormation* p = pFormation;
    // Every step moves to another formation of the list; more steps than formations means a loop.
    for (std::size_t nStep = 0; p != nullptr && nStep <= m_List.size(); ++nStep)
    {
        const int32_t nBase = p->GetBaseId();
        if (nBase == -1)
            return p->GetId();
        // A base id of -2 continues from a random formation, so the type found can differ from
        // call to call. An unknown base id gives null, which ends the loop with -1.
        p = nBase == -2 ? GetRandom() : FORMATION_FindById(m_List, nBase);
    }
    return -1;
}

CArmyFormation* CArmyFormationList::GetTypeFormation(CArmyFormation* pFormation) const
{
    const int32_t nType = GetType(pFormation);
    // A formation without a type is returned as it is. A root that is not in the list itself gives
    // null unless a listed formation has its id.
    return nType == -1 ? pFormation : FindByID(nType);
}

CArmyFormation* CArmyFormationList::GetNextPhaseFormation(const CArmyFormation* pCurrent,
                                                          uint32_t nMask) const
{
    if (pCurrent == nullptr)
        return nullptr;
    const int32_t nType = GetType(pCurrent);
    const int nPhase = pCurrent->GetPhase();
    if (nPhase > 4)
        return nullptr;
    const bool bGeneral = (nMask & 0x63800000u) != 0;
    // The mask must equal the current formation's masked category exactly; one bit more or less
    // makes this false.
    const bool bSame = nMask == (pCurrent->GetCategoryMask() & 0x63fff000u);
    // The bGeneral case is tested first and wins over bSame. In the bSame case the phase moves on:
    // 0 or 1 looks for 2, 2 for 3, 3 for 4 or more, and 4 stays at 4.
    auto wanted = [&](int nCandidate)
    {
        if (bGeneral)
            return nPhase <= 2 ? nCandidate == 1 : nCandidate <= 1;
        if (bSame)
        {
            if (nPhase <= 1)
                return nCandidate == 2;
            if (nPhase == 2)
                return nCandidate == 3;
            return nPhase == 3 ? nCandidate >= 4 : nCandidate == 4;
        }
        // For any other mask, phases 2 to 4 keep their number, so the current formation itself can
        // be the answer if it is in the category.
        return nPhase <= 1 ? nCandidate == 2 : nCandidate == nPhase;
    };
    // The first match in list order wins, so the order of the list decides between equal
    // candidates.
    for (CArmyFormation* p : m_List)
        if (GetType(p) == nType && p->IsInCategory(nMask) && wanted(p->GetPhase()))
            return p;
    return nullptr;
}

void CArmyFormationList::CopyMatching(uint32_t nMask, CArmyFormationList& out) const
{
    // A mask of 0 matches every formation. `out` must be another list, since adding to the one
    // being walked would invalidate the loop.
    for (CArmyFormation* p : m_List)
        if ((p->GetSecondCategoryMask() & nMask) == nMask)
            out.Add(p);
}

void CArmyFormationList::InsertSorted(CArmyFormation* pFormation)
{
    const auto nId = static_cast<uint32_t>(pFormation->GetId());
    // The place is right only if the list is already sorted. Compared unsigned, an id of -1
    // becomes the largest value and goes to the end; an equal id goes before the existing one, so
    // FindByID then finds the new formation.
    auto it =
        std::find_if(m_List.begin(), m_List.end(),
                     [nId](const CArmyFormation* p) { return static_cast<uint32_t>(p->GetId()) >= nId; });
    m_List.insert(it, pFormation);
}

bool CArmyFormationList::InsertAfterID(int32_t nId, CArmyFormation* pFormation)
{
    for (auto it = m_List.begin(); it != m_List.end(); ++it)
        if ((*it)->GetId() == nId)
        {
            // After the last formation, it + 1 is the end of the list and the insert appends.
            // Returning at once matters because the insert invalidates the iterator. On false
            // nothing was linked, and the formation stays with the caller.
            m_List.insert(it + 1, pFormation);
            return true;
        }
    return false;
}
