/*
 * Keeps a battalion's slot offsets and turns them into places on the field. Offsets are stored as
 * for a facing of 0 degrees; GetSlotPosition rotates one by the battalion's facing, then scales
 * it. The result is still relative to the battalion, so callers add its position themselves. Width
 * and depth are stored values that UpdateExtents derives from the slots.
 */
#include "command/BattFormation.h"

#include "base/MyFile.h"
#include "base/RecordFields.h"
#include "base/DetMath.h"
#include "base/wlib_math.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr double DEG_TO_RAD = 3.141592653589793 / 180.0;
} // namespace

CBattFormation::CBattFormation(int32_t nId) : CFormation(nId)
{
    m_aSlots[0] = CPt2i(0, -30);
    // Even slots go toward positive x and odd ones toward negative x: slot 1 at 0, slot 2 at 30,
    // slot 3 at -30, up to 270 and -270 for slots 18 and 19.
    for (int i = 1; i < BATT_FORMATION_SLOTS; ++i)
        m_aSlots[i] = CPt2i((i / 2) * (i % 2 == 0 ? 1 : -1) * 30, 30);
    UpdateExtents();
    char szName[FORMATION_NAME_SIZE];
    std::snprintf(szName, sizeof szName, "Formation %d", nId);
    SetName(szName);
}

void CBattFormation::UpdateExtents()
{
    int nMaxX = -1, nMaxY = -1, nMinX = 1000000, nMinY = 1000000;
    for (const CPt2i& pt : m_aSlots)
    {
        nMaxX = std::max(nMaxX, pt.x);
        nMinX = std::min(nMinX, pt.x);
        nMaxY = std::max(nMaxY, pt.y);
        nMinY = std::min(nMinY, pt.y);
    }
    m_nDepth = nMaxY - nMinY + 10;
    m_nWidth = nMaxX - nMinX + 10;
}

void CBattFormation::SetSlot(int nSlot, const CPt2i& offset, const COrientation& facing)
{
    if (nSlot < 0 || nSlot >= BATT_FORMATION_SLOTS)
        return;
    // Width and depth keep their old values here, so call UpdateExtents once the last slot is set.
    m_aSlots[nSlot] = offset;
    m_aSlotFacings[nSlot] = facing;
}

CPt2i CBattFormation::GetSlotPosition(int nSlot, const COrientation& facing, float fScale) const
{
    return GetSlotPosition(nSlot, GetSlotTurn(facing), fScale);
}

CBattFormation::STurn CBattFormation::GetSlotTurn(const COrientation& facing)
{
    const double dRadians = static_cast<double>(facing.GetDegrees()) * DEG_TO_RAD;
    return STurn{detmath::Cos(dRadians), detmath::Sin(dRadians)};
}

CPt2i CBattFormation::GetSlotPosition(int nSlot, const STurn& turn, float fScale) const
{
    if (nSlot < 0 || nSlot >= BATT_FORMATION_SLOTS)
        return CPt2i(0, 0);
    // CPt2i::Rotate(angle, false) with the angle's cosine and sine given.
    const CPt2i slot = m_aSlots[nSlot];
    const double dX = slot.x;
    const double dY = slot.y;
    // Rounding comes before the scale. The default leader slot (0, -30) at 90 degrees has cosine 0
    // and sine 1, which gives (30, 0).
    const CPt2i pt(WLIB_Round(dX * turn.dCos - dY * turn.dSin), WLIB_Round(dY * turn.dCos + dX * turn.dSin));
    return pt * fScale;
}

COrientation CBattFormation::GetSlotOrientation(int nSlot, const COrientation& facing) const
{
    if (nSlot < 0 || nSlot >= BATT_FORMATION_SLOTS)
        return facing;
    return facing + m_aSlotFacings[nSlot];
}

bool CBattFormation::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CBattFormation::Read(CMyFile& file, EFormationNames eNames)
{
    return RECORD_Read(*this, file, static_cast<int32_t>(eNames));
}

void CBattFormationList::Clear(bool bDelete)
{
    if (bDelete)
        for (CBattFormation* p : m_List)
            delete p;
    m_List.clear();
}

bool CBattFormationList::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CBattFormationList::Read(CMyFile& file, EFormationNames eNames)
{
    return RECORD_Read(*this, file, static_cast<int32_t>(eNames));
}
