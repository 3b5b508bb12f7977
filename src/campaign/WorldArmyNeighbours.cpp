// The armies standing at a spot beside an army: its enemies and its allies there.
#include "base/PathMapInformation.h"
#include "campaign/CampaignData.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"

namespace
{

// Whether the other army stands on the point's spot: the same cell of the army's path map, or the
// same point without one.
bool StandsAt(const CWorldArmy& self, const CWorldArmy& other, const CPt2i& pt)
{
    if (self.m_pPathMap)
    {
        const CPathMapInformation& map = *self.m_pPathMap;
        const CPt2i a = map.WorldToCell(pt);
        const CPt2i b = map.WorldToCell(other.GetPosition());
        return a.x == b.x && a.y == b.y;
    }
    return other.GetPosition().x == pt.x && other.GetPosition().y == pt.y;
}

bool FindAt(const CWorldArmy& self, const CPt2i& pt, int32_t nMask, CWorldArmyList& out)
{
    if (!self.m_pCampaign || !self.GetNation())
        return false;
    const bool bSea = self.IsAtSea();
    const int nBefore = out.GetCount();
    for (CWorldArmy* pOther : self.m_pCampaign->GetWorldArmies())
    {
        if (!pOther || pOther == &self || !StandsAt(self, *pOther, pt))
            continue;
        const CNation* pNation = pOther->GetNation();
        int32_t nFlags = 0;
        if (!pNation || !self.GetRelationFlags(pNation, nMask, nFlags) || pOther->IsAtSea() != bSea)
            continue;
        out.AddTail(pOther);
    }
    return out.GetCount() > nBefore;
}

} // namespace

bool CWorldArmy::FindEnemiesAt(const CPt2i& pt, CWorldArmyList& out) const
{
    return FindAt(*this, pt, 1 << NATION_RELATION_WAR, out);
}

bool CWorldArmy::FindAlliesAt(const CPt2i& pt, CWorldArmyList& out) const
{
    return FindAt(*this, pt, (1 << NATION_RELATION_MILITARY_TREATY) | (1 << NATION_RELATION_SELF), out);
}
