/*
 * Works out where the battalions of a division stand and picks division formations from a list.
 * Slots are stored unrotated, relative to the division, and the getters turn them to its facing on
 * request. Reading and writing both go through the VisitRecord templates, so one field order
 * serves both directions.
 */
#include "command/DivFormation.h"

#include "base/MyFile.h"
#include "base/RecordFields.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"

#include <cstdio>

namespace
{
constexpr double DEG_TO_RAD = 3.141592653589793 / 180.0;

CDivFormation* PickRandom(const std::vector<CDivFormation*>& list)
{
    if (list.empty())
        return nullptr;
    // Three formations draw from 0 to 2. An empty list has to leave earlier, since its upper bound
    // would be -1.
    const int k = WLIB_RandomInt(0, static_cast<int>(list.size()) - 1, 0, __FILE__, __LINE__);
    return list[static_cast<std::size_t>(k)];
}
} // namespace

CDivFormation::CDivFormation(int32_t nId) : CFormation(nId)
{
    // Integer division gives the distance and parity the side: i = 3 gives 4 / 2 = 2, times -1,
    // times 100, so x = -200.
    for (int i = 0; i < DIV_FORMATION_SLOTS; ++i)
        m_aSlots[i] = CPt2i(((i + 1) / 2) * (i % 2 == 0 ? 1 : -1) * 100, 0);
    char szName[FORMATION_NAME_SIZE];
    std::snprintf(szName, sizeof szName, "Formation %d", nId);
    SetName(szName);
}

CPt2i CDivFormation::GetSlotPosition(int nSlot, const COrientation& facing, float fScale) const
{
    if (nSlot < 0 || nSlot >= DIV_FORMATION_SLOTS)
        return CPt2i(0, 0);
    // Rotates a copy, so the stored offset stays unrotated. The result is still relative;
    // CreateBattalions adds the division's position.
    CPt2i pt = m_aSlots[nSlot];
    pt.Rotate(static_cast<double>(facing.GetDegrees()) * DEG_TO_RAD, false);
    return pt * fScale;
}

COrientation CDivFormation::GetSlotOrientation(int nSlot, const COrientation& facing) const
{
    if (nSlot < 0 || nSlot >= DIV_FORMATION_SLOTS)
        return facing;
    return facing + m_aSlotFacings[nSlot];
}

int32_t CDivFormation::GetSlotFormationId(int nSlot) const
{
    if (nSlot < 0 || nSlot >= DIV_FORMATION_SLOTS)
        return 1;
    return m_anSlotFormationIds[nSlot];
}

void CDivFormation::SetSlot(int nSlot, const CPt2i& offset, const COrientation& facing, int32_t nFormationId)
{
    if (nSlot < 0 || nSlot >= DIV_FORMATION_SLOTS)
        return;
    m_aSlots[nSlot] = offset;
    m_aSlotFacings[nSlot] = facing;
    m_anSlotFormationIds[nSlot] = nFormationId;
}

bool CDivFormation::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CDivFormation::Read(CMyFile& file, EFormationNames eNames)
{
    return RECORD_Read(*this, file, static_cast<int32_t>(eNames));
}

bool CDivFormationlist::Read(CMyFile& file, EFormationNames eNames)
{
    return RECORD_Read(*this, file, static_cast<int32_t>(eNames));
}

bool CDivFormationlist::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

void CDivFormationlist::Clear(bool bDelete)
{
    if (bDelete)
        for (CDivFormation* p : m_List)
            delete p;
    m_List.clear();
}

CDivFormation* CDivFormationlist::GetRandom() const
{
    return PickRandom(m_List);
}

CDivFormation* CDivFormationlist::GetRandomInCategory(uint32_t nMask) const
{
    std::vector<CDivFormation*> found;
    for (CDivFormation* p : m_List)
        if (p->IsInCategory(nMask))
            found.push_back(p);
    // Tested here because PickRandom returns null for an empty selection, which would bypass the
    // fallback to the first formation.
    if (!found.empty())
        return PickRandom(found);
    return m_List.empty() ? nullptr : m_List.front();
}

int32_t CDivFormationlist::GetNextId(int32_t nId) const
{
    if (m_List.empty())
        return 0;
    // The last entry is left out, so it wraps to the front just as an unknown id does. With ids 3,
    // 5, 9: 5 gives 9, while 9 and 4 both give 3.
    for (std::size_t i = 0; i + 1 < m_List.size(); ++i)
        if (m_List[i]->GetId() == nId)
            return m_List[i + 1]->GetId();
    return m_List.front()->GetId();
}

int32_t CDivFormationlist::GetPreviousId(int32_t nId) const
{
    if (m_List.empty())
        return 0;
    // The mirror walk stops at index 1, so the first id and an unknown one both give the last id.
    for (std::size_t i = m_List.size() - 1; i > 0; --i)
        if (m_List[i]->GetId() == nId)
            return m_List[i - 1]->GetId();
    return m_List.back()->GetId();
}
